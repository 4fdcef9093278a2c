// One exception policy: a callback that throws is stopped alone, one error line names its object
// and component, and the rest of the frame (and every later frame) goes on.
#include "engine/audio.h"
#include "engine/engine.h"
#include "engine/host_bridge.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/physics.h"
#include "engine/routine.h"
#include "engine/texture.h"
#include "engine/tween.h"
#include "engine/ui.h"
#include "engine/ui_input.h"
#include "tests/support/error_lines.h"

#include <gtest/gtest.h>
#include <stdexcept>

using namespace engine;

namespace {

// Where the throw happens in one run of the policy test. Thrower itself acts on these values
// except Click and EndEdit, which the test's own listeners on the button and the input field
// check.
enum class At {
  Awake,
  OnEnable,
  Start,
  Update,
  LateUpdate,
  OnDisable,
  OnDestroy,
  Trigger,
  Collision,
  Invoke,
  Routine,
  Click,
  Tween,
  Message,
  WaitCondition,
  EndEdit
};

// The text "boom" is part of what is tested: each line in the case table, and the allowed error
// pattern, ends in "(boom)".
void ThrowIf(bool yes) {
  if (yes) throw std::runtime_error("boom");
}

struct Thrower : Component {
  At at = At::Update;
  void Awake() override { ThrowIf(at == At::Awake); }
  void OnEnable() override { ThrowIf(at == At::OnEnable); }
  // Four cases are only armed here. Start then returns normally and the throw comes from the
  // timer, the routine, its wait condition or the tween. The name given to Invoke, "Later", is
  // what the error line shows as the callback.
  void Start() override {
    if (at == At::Invoke) Invoke("Later", 0, [] { ThrowIf(true); });
    if (at == At::Routine) StartCoroutine(ThrowAfterAFrame());
    if (at == At::WaitCondition) StartCoroutine(WaitOnAThrowingCondition());
    // A time of 0.01 is shorter than one frame of 1/60 (about 0.0167), so completion falls well
    // within the five frames. The link supplies the object for the error line, which names no
    // component in this case.
    if (at == At::Tween)
      TweenFloat([] { return 0.0f; }, [](float) {}, 1, 0.01f)->SetLink(gameObject()).OnComplete([] {
        ThrowIf(true);
      });
    ThrowIf(at == At::Start);
  }
  void Update() override { ThrowIf(at == At::Update); }
  void LateUpdate() override { ThrowIf(at == At::LateUpdate); }
  void OnDisable() override { ThrowIf(at == At::OnDisable); }
  void OnDestroy() override { ThrowIf(at == At::OnDestroy); }
  void OnTriggerEnter2D(Collider2D&) override { ThrowIf(at == At::Trigger); }
  void OnCollisionEnter2D(Collision2D&) override { ThrowIf(at == At::Collision); }
  // Returns true for any method name, so the Ping sent in every case counts as handled and only
  // the Message case logs an error for it.
  bool OnMessage(std::string_view, const std::string&) override {
    ThrowIf(at == At::Message);
    return true;
  }
  // The await puts the throw in a resumed routine, outside the Start call that launched it.
  Routine ThrowAfterAFrame() {
    co_await NextFrame();
    ThrowIf(true);
  }
  // Here the condition throws, not the routine's body, and that has an error line of its own. The
  // return is never reached, but it gives the lambda its bool type.
  Routine WaitOnAThrowingCondition() {
    co_await WaitUntil([] {
      ThrowIf(true);
      return false;
    });
  }
};

// Made after the thrower, so it runs after it in every walk of the frame.
struct Witness : Component {
  int updates = 0, lateUpdates = 0;
  void Update() override { ++updates; }
  void LateUpdate() override { ++lateUpdates; }
};

// Each case boots a fresh engine with the same scene, runs five frames and lets one callback
// throw. The witness and the second click listener show that the rest went on, and the log shows
// that the right callback was named.
TEST(ExceptionPolicy, AThrowingCallbackStopsAloneAndTheFrameGoesOn) {
  struct Case {
    At at;
    const char* line; // what the error line says
  } cases[] = {
      {At::Awake, "Awake of Thrower/Thrower threw (boom)"},
      {At::OnEnable, "OnEnable of Thrower/Thrower threw (boom)"},
      {At::Start, "Start of Thrower/Thrower threw (boom)"},
      {At::Update, "Update of Thrower/Thrower threw (boom)"},
      {At::LateUpdate, "LateUpdate of Thrower/Thrower threw (boom)"},
      {At::OnDisable, "OnDisable of Thrower/Thrower threw (boom)"},
      {At::OnDestroy, "OnDestroy of Thrower/Thrower threw (boom)"},
      {At::Trigger, "OnTriggerEnter2D of Thrower/Thrower threw (boom)"},
      {At::Collision, "OnCollisionEnter2D of Thrower/Thrower threw (boom)"},
      {At::Invoke, "Later of Thrower/Thrower threw (boom)"},
      {At::Routine, "A routine of Thrower/Thrower threw (boom)"},
      {At::Click, "onClick of Thrower/Button threw (boom)"},
      {At::Tween, "A tween callback of Thrower threw (boom)"},
      {At::Message, "Ping of Thrower/Thrower threw (boom)"},
      {At::WaitCondition, "A routine's wait condition of Thrower/Thrower threw (boom)"},
      {At::EndEdit, "onEndEdit of Thrower/InputField threw (boom)"},
  };
  testing_support::AllowErrorLines({"threw (boom)"});
  for (const Case& c : cases) {
    Engine::Boot({});
    // The error count below is exact, so lines from an earlier case must not be in it.
    Debug::Clear();
    // With no pull the circle cannot fall away and touch the floor again, which would add a second
    // enter callback.
    Physics2D::SetGravity({0, 0});
    GameObject* floor = GameObject::Create("Floor");
    // The floor is 0.1 high and centred at -0.05, so its top lies at 0. The circle around the
    // origin reaches down to -0.06.
    floor->transform().SetPosition({0, -0.05f, 0});
    auto* box = floor->AddComponent<BoxCollider2D>();
    box->size = {1, 0.1f};
    box->isTrigger = c.at == At::Trigger;
    GameObject* o = GameObject::Create("Thrower");
    o->AddComponent<Rigidbody2D>();
    o->AddComponent<CircleCollider2D>()->radius = 0.06f; // overlaps the floor: contact at once
    // The value is set after AddComponent returns, so the Awake and OnEnable cases rely on those
    // callbacks running later than that.
    o->AddComponent<Thrower>()->at = c.at;
    int clicks = 0;
    auto* button = o->AddComponent<Button>();
    // The throwing listener is added before the counting one, so a count of 1 proves that the
    // throw did not end the list.
    button->AddListener([&] { ThrowIf(c.at == At::Click); });
    button->AddListener([&] { ++clicks; });
    auto* field = o->AddComponent<InputField>();
    field->AddEndEditListener([&](const std::string&) { ThrowIf(c.at == At::EndEdit); });
    auto* witness = GameObject::Create("Witness")->AddComponent<Witness>();

    for (int frame = 0; frame < 5; ++frame) {
      // Done in every case, once the objects have had two frames to start. The Ping is only queued
      // here and is delivered at the start of the coming frame.
      if (frame == 2) {
        button->Click();
        HostBridge::SendCallback("Thrower", "Ping", "");
        field->Focus();
        field->Unfocus();
      }
      // Done before frame 3 so that the callback runs, and is logged, ahead of the checks;
      // Shutdown comes after them.
      if (frame == 3 && c.at == At::OnDisable) o->SetActive(false);
      if (frame == 3 && c.at == At::OnDestroy) GameObject::Destroy(o);
      Engine::Frame(1.0f / 60.0f);
    }
    EXPECT_EQ(witness->updates, 5) << c.line;
    EXPECT_EQ(witness->lateUpdates, 5) << c.line;
    EXPECT_EQ(clicks, 1) << "the button's other handlers still run: " << c.line;
    EXPECT_TRUE(Debug::Contains(c.line)) << c.line;
    // Update and LateUpdate throw in every frame; every other callback runs once.
    const bool everyFrame = c.at == At::Update || c.at == At::LateUpdate;
    EXPECT_EQ(Debug::ErrorCount(), everyFrame ? 5 : 1) << c.line;
    Engine::Shutdown();
  }
}

// Pictures and sounds are made on worker threads: a maker that throws must not end the process.
TEST(ExceptionPolicy, AMakerThatThrowsGivesAnEmptyPictureOrASilentClip) {
  testing_support::AllowErrorLines({"threw (no pixels)", "threw (no samples)"});
  // The return type must be written out: a body that only throws would otherwise be deduced as
  // void.
  Sprites::Register("test/throwing", []() -> Image { throw std::runtime_error("no pixels"); });
  Clips::Register("test/throwing", []() -> AudioClip { throw std::runtime_error("no samples"); });
  SpritePtr sprite = Sprites::Get("test/throwing");
  ASSERT_NE(sprite, nullptr);
  EXPECT_EQ(sprite->width(), 0);
  const AudioClip* clip = Clips::Get("test/throwing");
  ASSERT_NE(clip, nullptr);
  // Ensure comes before the samples are read, because a clip returned by Get need not be made yet.
  Clips::Ensure(clip);
  EXPECT_TRUE(clip->samples.empty());
  EXPECT_TRUE(Debug::Contains("Making of the picture test/throwing threw (no pixels)"));
  EXPECT_TRUE(Debug::Contains("Making of the sound test/throwing threw (no samples)"));
}

} // namespace
