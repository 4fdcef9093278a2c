// The object lifecycle, the scheduler and routines, and the physics facts the game relies on.
#include "engine/engine.h"
#include "engine/object.h"
#include "engine/physics.h"
#include "engine/portable_trig.h"
#include "engine/random.h"
#include "engine/routine.h"
#include "engine/scene.h"
#include "engine/scheduler.h"
#include "engine/time.h"
#include "engine/world.h"
#include "tests/support/error_lines.h"

#include <cmath>
#include <gtest/gtest.h>

using namespace engine;

namespace {

// Writes each lifecycle call into a list owned by the test. `log` has to be set before the object
// wakes, since Awake already writes through it. Update is only counted, so the list doesn't grow
// with the number of frames.
struct Probe : Component {
  std::vector<std::string>* log = nullptr;
  int updates = 0;
  void Awake() override { log->push_back("Awake"); }
  void OnEnable() override { log->push_back("OnEnable"); }
  void Start() override { log->push_back("Start"); }
  void Update() override { ++updates; }
  void OnDisable() override { log->push_back("OnDisable"); }
  void OnDestroy() override { log->push_back("OnDestroy"); }
};

class EngineTest : public ::testing::Test {
protected:
  void SetUp() override { Engine::Boot({}); }
  void TearDown() override { Engine::Shutdown(); }
  // Shorter than the 0.02 s physics step, so some frames run no step at all; tests that wait for
  // physics have to allow for that.
  static void Frame() { Engine::Frame(1.0f / 60.0f); }
  std::vector<std::string> log; // outlives the objects, which log until Shutdown
};

TEST_F(EngineTest, LifecycleRunsInOrderAndDestroyIsDeferred) {
  GameObject* o = GameObject::Create("probe");
  auto* p = o->AddComponent<Probe>();
  p->log = &log;
  EXPECT_TRUE(log.empty()); // fields can still be set before it wakes
  Frame();
  EXPECT_EQ(log, (std::vector<std::string>{"Awake", "OnEnable", "Start"}));
  EXPECT_EQ(p->updates, 1);
  o->SetActive(false);
  o->SetActive(true);
  Ref<Probe> ref(p);
  GameObject::Destroy(o);
  EXPECT_FALSE(ref); // reads as gone at once
  Frame();
  // Start appears once: switching the object off and on repeats only OnDisable and OnEnable.
  // Destruction disables the component before it calls OnDestroy.
  EXPECT_EQ(log, (std::vector<std::string>{"Awake", "OnEnable", "Start", "OnDisable", "OnEnable",
                                           "OnDisable", "OnDestroy"}));
}

TEST_F(EngineTest, InactiveObjectWakesWhenFirstActivated) {
  GameObject* o = GameObject::Create("probe");
  o->AddComponent<Probe>()->log = &log;
  o->SetActive(false);
  Frame();
  EXPECT_TRUE(log.empty());
  o->SetActive(true);
  // Awake and OnEnable run inside SetActive itself, while Start is left for the next frame.
  EXPECT_EQ(log, (std::vector<std::string>{"Awake", "OnEnable"}));
  Frame();
  EXPECT_EQ(log.back(), "Start");
}

// Reports how far it has come through `stage`, which must stay alive for as long as the routine
// can still resume.
Routine WaitZero(int* stage) {
  *stage = 1;
  co_await WaitForSeconds(0);
  *stage = 2;
  co_await WaitForSeconds(0.5f);
  *stage = 3;
}

TEST_F(EngineTest, WaitOfZeroResumesOnTheNextFrameAndWaitsFollowScaledTime) {
  GameObject* o = GameObject::Create("r");
  auto* c = o->AddComponent<Probe>();
  c->log = &log;
  Frame();
  int stage = 0;
  c->StartCoroutine(WaitZero(&stage));
  EXPECT_EQ(stage, 1); // runs synchronously to its first wait
  Frame();
  EXPECT_EQ(stage, 2);
  Time::timeScale = 0;
  // Sixty frames are one second of real time, twice the wait, so a wait that ignored timeScale
  // would have ended here.
  for (int i = 0; i < 60; ++i)
    Frame();
  EXPECT_EQ(stage, 2); // paused: no scaled time passes
  Time::timeScale = 1;
  // Half a second is 30 frames of 1/60 s. After 29 of them the routine must still wait, and the
  // next one resumes it; the paused frames count for nothing.
  for (int i = 0; i < 29; ++i)
    Frame();
  EXPECT_EQ(stage, 2);
  Frame();
  EXPECT_EQ(stage, 3);
}

Routine LongWait(int* stage) {
  *stage = 1;
  co_await WaitForSeconds(5);
  *stage = 2;
}

TEST_F(EngineTest, InvokesByNameRunCancelAndDieWithTheirObject) {
  GameObject* o = GameObject::Create("r");
  auto* c = o->AddComponent<Probe>();
  c->log = &log;
  Frame();
  int calls = 0, repeats = 0;
  c->Invoke("Once", 0.1f, [&] { ++calls; });
  // With a first delay of 0 and a period of 1 s, the first call comes on the next frame and the
  // second about 60 frames later, which makes two by the end of the loop below.
  c->InvokeRepeating("Tick", 0, 1, [&] { ++repeats; });
  EXPECT_TRUE(c->IsInvoking("Once"));
  Frame();
  EXPECT_EQ(repeats, 1); // a first delay of 0 runs at the next pass
  for (int i = 0; i < 60; ++i)
    Frame();
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(repeats, 2);
  c->CancelInvoke("Tick");
  // Seventy frames are longer than the one-second period, so a repeat that was still alive would
  // show.
  for (int i = 0; i < 70; ++i)
    Frame();
  EXPECT_EQ(repeats, 2);
  // The first call would be due at the next pass, but the object is destroyed before any frame
  // runs, so the count must stay at 2.
  c->InvokeRepeating("Tick", 0, 1, [&] { ++repeats; });
  GameObject::Destroy(o);
  for (int i = 0; i < 70; ++i)
    Frame();
  EXPECT_EQ(repeats, 2) << "calls die with their component";
}

// Deactivation stops a routine in the middle of its wait: it does not come back when the object
// does, and it is not merely waiting for the object to return.
TEST_F(EngineTest, RoutinesStopWhenTheirObjectIsDeactivatedOrDestroyedDuringALongWait) {
  GameObject* o = GameObject::Create("r");
  auto* c = o->AddComponent<Probe>();
  c->log = &log;
  Frame();
  int stage = 0;
  c->StartCoroutine(LongWait(&stage));
  Frame();
  ASSERT_EQ(Scheduler::PendingRoutines(), 1u);
  o->SetActive(false);
  o->SetActive(true); // back within the same frame, before the scheduler ran
  EXPECT_EQ(Scheduler::PendingRoutines(), 0u);
  // Six seconds, longer than the five-second wait, so a routine that was merely suspended would
  // have reached stage 2 by now.
  for (int i = 0; i < 6 * 60; ++i)
    Frame();
  EXPECT_EQ(stage, 1) << "a deactivated object's routine never resumes";

  int second = 0;
  c->StartCoroutine(LongWait(&second));
  GameObject::Destroy(o);
  // Destruction is deferred, so a frame has to pass before the routine is gone.
  Frame();
  EXPECT_EQ(Scheduler::PendingRoutines(), 0u) << "routines die with their object";
}

TEST_F(EngineTest, RandomHelpersKeepTheirEnds) {
  Random::Seed(3);
  bool sawA = false, sawB = false;
  // Int includes its upper end and IntExclusive leaves it out, so both calls can give only 0 or 1.
  // With 2000 draws, missing one of the two values by chance is practically impossible.
  for (int i = 0; i < 2000; ++i) {
    const int v = Random::Int(0, 1);
    const int e = Random::IntExclusive(0, 2);
    ASSERT_TRUE(v == 0 || v == 1);
    ASSERT_TRUE(e == 0 || e == 1);
    sawA |= v == 0;
    sawB |= v == 1;
    const float f = Random::Float(-0.3f, 0.31f);
    ASSERT_GE(f, -0.3f);
    ASSERT_LE(f, 0.31f);
  }
  EXPECT_TRUE(sawA && sawB);
  Random::Seed(3);
  const int first = Random::Int(0, 1000);
  Random::Seed(3);
  EXPECT_EQ(Random::Int(0, 1000), first);
}

struct ContactLog : Component {
  int triggers = 0, collisions = 0;
  // Each collision overwrites this, so the test reads the value of the last one. It starts at 99,
  // a speed the ball doesn't reach, and means something only once `collisions` is above zero.
  float vyAtCollision = 99;
  void OnTriggerEnter2D(Collider2D&) override { ++triggers; }
  void OnCollisionEnter2D(Collision2D& c) override {
    ++collisions;
    (void)c;
    vyAtCollision = gameObject()->GetComponent<Rigidbody2D>()->velocity().y;
  }
};

// The ground's top is at -1 + 0.1 = -0.9, so a ball of radius 0.06 rests with its centre at -0.84.
// On its way down from the origin it crosses the thin sensor at -0.5. A bounce at half the speed
// regains about a quarter of the 0.84 fall, or 0.21, which leaves the ball's top near -0.57, below
// the sensor's lower edge at -0.51; hence exactly one trigger.
TEST_F(EngineTest, SmallBallsBounceThenSleepWithVelocityExactlyZero) {
  Physics2D::SetGravity({0, -8});
  GameObject* ground = GameObject::Create("Ground");
  ground->transform().SetPosition({0, -1, 0});
  ground->AddComponent<BoxCollider2D>()->size = {4, 0.2f};
  GameObject* sensor = GameObject::Create("Sensor");
  sensor->transform().SetPosition({0, -0.5f, 0});
  auto* s = sensor->AddComponent<BoxCollider2D>();
  s->isTrigger = true;
  s->size = {1, 0.02f};
  GameObject* ball = GameObject::Create("Ball");
  auto* rb = ball->AddComponent<Rigidbody2D>();
  rb->angularDrag = 2;
  auto* circle = ball->AddComponent<CircleCollider2D>();
  circle->radius = 0.06f;
  circle->material.bounciness = 0.5f;
  auto* contacts = ball->AddComponent<ContactLog>();
  int framesToRest = 0;
  // Stops at the first frame on which the body sleeps, or gives up after 600 frames, ten seconds.
  // The count is checked below to tell the two apart.
  for (; framesToRest < 600 && !rb->IsSleeping(); ++framesToRest)
    Frame();
  EXPECT_EQ(contacts->triggers, 1);
  EXPECT_GE(contacts->collisions, 2) << "a ball of game size bounces";
  EXPECT_GT(contacts->vyAtCollision, 0) << "handlers read the velocity after the step";
  EXPECT_LT(framesToRest, 600) << "the ball comes to rest and sleeps";
  EXPECT_EQ(rb->velocity(), (Vec2{0, 0})) << "a sleeping body reads exactly zero";
  EXPECT_NEAR(ball->transform().position().y, -0.84f, 0.01f);
}

TEST_F(EngineTest, ForceActsDuringOneStepAndTeleportsMoveTheBody) {
  Physics2D::SetGravity({0, 0});
  GameObject* ball = GameObject::Create("Ball");
  auto* rb = ball->AddComponent<Rigidbody2D>();
  ball->AddComponent<CircleCollider2D>()->radius = 0.06f;
  Frame();
  Frame();
  rb->AddForce({0, 10});
  for (int i = 0; i < 3 && rb->velocity().y == 0; ++i) // the next frame with a step
    Frame();
  ASSERT_NE(rb->velocity().y, 0) << "the force never acted";
  EXPECT_NEAR(rb->velocity().y, 10 * 0.02f, 1e-4f); // mass 1, one step of 0.02 s
  const float v = rb->velocity().y;
  // Six frames are 0.1 s, about five physics steps. A force that stayed on would add 0.2 to the
  // speed at each of them.
  for (int i = 0; i < 6; ++i)
    Frame();
  EXPECT_FLOAT_EQ(rb->velocity().y, v);
  // Moves the transform, not the body; the next frame has to carry the new position over to the
  // body.
  ball->transform().SetPosition({0.5f, 0, 0});
  Frame();
  EXPECT_NEAR(rb->position().x, 0.5f, 1e-4f);
}

TEST_F(EngineTest, DrawingBetweenStepsShowsTheBodyBetweenItsLastTwoPositionsOnly) {
  Physics2D::SetGravity({0, 0});
  GameObject* ball = GameObject::Create("Ball");
  auto* rb = ball->AddComponent<Rigidbody2D>();
  ball->AddComponent<CircleCollider2D>()->radius = 0.06f;
  Frame();
  rb->SetVelocity({1, 0});
  // Frames of 1/60 s against steps of 1/50 s leave part of a step over after most frames.
  for (int i = 0; i < 7; ++i)
    Frame();
  const float real = ball->transform().position().x;
  Physics2D::BeginInterpolatedView();
  // Between Begin and End the same transform call gives the drawn position, so the pair must
  // enclose only drawing, and game code must read positions outside it.
  const float shown = ball->transform().position().x;
  Physics2D::EndInterpolatedView();
  EXPECT_LE(shown, real);
  // At speed 1 a step of 0.02 s moves the body 0.02, so the drawn position may lag by that much at
  // most; the 1e-5 allows for rounding.
  EXPECT_GT(shown, real - 1.0f * Time::fixedDeltaTime - 1e-5f);
  EXPECT_EQ(ball->transform().position().x, real) << "game code sees the body where physics put it";
  ball->transform().SetPosition({0.3f, 0, 0}); // a teleport is shown where it was put
  // If the view still blended from the old position, the ball would be drawn somewhere on the way
  // to 0.3 instead of at it.
  Physics2D::BeginInterpolatedView();
  EXPECT_FLOAT_EQ(ball->transform().position().x, 0.3f);
  Physics2D::EndInterpolatedView();
}

// Has no behaviour; it gives the scene tests a component to hold a Ref to, apart from the Ref to
// its object.
struct Marker : Component {};

// Scenes of their own, so the test says exactly what each load should leave behind.
void RegisterTestScenes() {
  SceneManager::Register(100, "first",
                         [] { GameObject::Create("FirstThing")->AddComponent<Marker>(); });
  SceneManager::Register(101, "second", [] { GameObject::Create("SecondThing"); });
}

TEST_F(EngineTest, ASceneLoadEmptiesRefsAndKeepsWhatIsKeptOnLoad) {
  RegisterTestScenes();
  // Takes effect at once, unlike LoadScene, so FirstThing can be looked up below without running a
  // frame.
  SceneManager::ActivateNow(100);
  GameObject* kept = GameObject::Create("Service");
  GameObject::Create("Part", kept)->AddComponent<Marker>();
  // Only the parent is marked; the Marker on its child shows that the whole tree is kept.
  GameObject::DontDestroyOnLoad(kept);
  Ref<GameObject> thing(GameObject::FindByName("FirstThing"));
  Ref<Marker> marker(thing->GetComponent<Marker>());
  Ref<Marker> keptMarker(kept->Find("Part")->GetComponent<Marker>());
  SceneManager::LoadScene("second");
  EXPECT_TRUE(thing) << "a load happens at the start of the next frame";
  Frame();
  EXPECT_EQ(SceneManager::ActiveSceneName(), "second");
  EXPECT_FALSE(thing);
  EXPECT_FALSE(marker);
  EXPECT_EQ(thing.get(), nullptr);
  EXPECT_EQ(GameObject::FindByName("FirstThing"), nullptr);
  ASSERT_TRUE(keptMarker) << "an object kept on load survives with its children";
  EXPECT_NE(GameObject::FindByName("SecondThing"), nullptr);
  // Loads by number this time, where the load above went by name.
  SceneManager::LoadScene(100);
  Frame();
  EXPECT_TRUE(keptMarker) << "and survives every later load too";
  SceneManager::Reset();
}

TEST_F(EngineTest, AsyncLoadWaitsAtNinetyPercentUntilActivationIsAllowed) {
  // The load of scene 999 at the end of this test is meant to log this line.
  testing_support::AllowErrorLines({"No scene with index 999"});
  RegisterTestScenes();
  SceneManager::ActivateNow(100);
  auto op = SceneManager::LoadSceneAsync(101);
  // Has to be cleared before the next frame, or the load could activate the scene before the test
  // has seen it held.
  op->allowSceneActivation = false;
  float last = op->progress;
  for (int i = 0; i < 30; ++i) {
    Frame();
    EXPECT_GE(op->progress, last);
    last = op->progress;
  }
  // Progress stops at 0.9 while activation is held back and reaches 1 only with the switch itself,
  // so a caller that holds a load must wait for 0.9 and not for isDone.
  EXPECT_FLOAT_EQ(op->progress, 0.9f);
  EXPECT_FALSE(op->isDone);
  EXPECT_EQ(SceneManager::ActiveSceneName(), "first") << "held: the old scene stays";
  op->allowSceneActivation = true;
  Frame();
  EXPECT_TRUE(op->isDone);
  EXPECT_FLOAT_EQ(op->progress, 1.0f);
  EXPECT_EQ(SceneManager::ActiveSceneName(), "second");

  // An unknown index still gives back an operation, already done, so code that waits on it doesn't
  // hang, and the active scene stays as it was.
  auto missing = SceneManager::LoadSceneAsync(999);
  EXPECT_TRUE(missing->isDone) << "an unknown scene ends the wait at once";
  Frame();
  EXPECT_EQ(SceneManager::ActiveSceneName(), "second");
  SceneManager::Reset();
}

// The physics side's own sine and cosine: near the library's everywhere, exact on the quarter
// turns, and no value at all from an angle that is none.
TEST(PortableSinCos, AgreesWithTheLibraryAndIsExactOnQuarterTurns) {
  // Three full turns each way, in steps that mostly fall between the quarter turns. The reference
  // is worked out in double, so its own rounding is far below the tolerance, which is about one
  // float step at 1.
  for (float deg = -1080; deg <= 1080; deg += 0.37f) {
    const SinCos r = PortableSinCosDegrees(deg);
    const double rad = double(deg) * 3.14159265358979323846 / 180.0;
    EXPECT_NEAR(r.sin, std::sin(rad), 1.2e-7) << deg;
    EXPECT_NEAR(r.cos, std::cos(rad), 1.2e-7) << deg;
  }
  struct Case {
    float degrees, sin, cos;
  };
  // The comparison is exact because the library route isn't: the cosine of 90 degrees turned into
  // radians comes out near 6e-17, not 0. 450 and -360 check that whole turns are taken off without
  // loss.
  for (const Case c : {Case{0, 0, 1}, Case{90, 1, 0}, Case{180, 0, -1}, Case{-90, -1, 0},
                       Case{270, -1, 0}, Case{450, 1, 0}, Case{-360, 0, 1}}) {
    const SinCos r = PortableSinCosDegrees(c.degrees);
    EXPECT_EQ(r.sin, c.sin) << c.degrees;
    EXPECT_EQ(r.cos, c.cos) << c.degrees;
  }
  for (const float none : {INFINITY, -INFINITY, NAN})
    EXPECT_TRUE(std::isnan(PortableSinCosDegrees(none).sin));
}

} // namespace
