// The cost of a frame of a running challenge line level with moving, tilted hoops, against the
// bare physics of the same bodies.
#include "app/app.h"
#include "app/scenario.h"
#include "engine/engine.h"
#include "engine/physics.h"
#include "engine/scene.h"

#include <benchmark/benchmark.h>
#include <box2d/box2d.h>
#include <cmath>
#include <cstdlib>

using namespace engine;

namespace {

// Level 20, the scenario's: a line level whose hoops move and tilt and whose view is turned
// over. The bot releases the balls; the scenario keeps lives full and counts at zero, so the
// level never ends while it is measured.
struct RunningChallenge {
  app::ScenarioPlayer player{app::Scenario{.seed = 5, .endlessClocks = true, .challengeLevel = 20}};
  RunningChallenge() {
    char tmpl[] = "/tmp/hoophop-bench-challenge-XXXXXX";
    app::Options o = app::BootOptions({.seed = 5, .challengeLevel = 20});
    o.dataDir = mkdtemp(tmpl);
    app::Boot(o);
    for (int i = 0; i < 180; ++i)
      Frame();
  }
  ~RunningChallenge() { Engine::Shutdown(); }
  void Frame() { player.Frame(); }
};

void BM_ChallengeFrame(benchmark::State& state) {
  RunningChallenge level;
  for (auto _ : state)
    level.Frame();
  // Shows that the level was still being played when the measuring ended.
  state.counters["inChallenge"] = SceneManager::ActiveSceneName() == "challenge";
}
BENCHMARK(BM_ChallengeFrame);

// The same bodies straight in Box2D at the game's metre scale: the ground, the hoop in play
// (board, two rim ends, ring sensor) moved and turned every step as it wanders and tilts, the
// ball hanging from the swinging line (kinematic, moved every step) and a released ball.
struct BareLineCourt {
  const float s = Physics2D::MetresPerUnit;
  b2World world{{0, -17.6f * Physics2D::MetresPerUnit}};
  b2Body* hoop = nullptr;
  b2Body* hanging = nullptr;
  b2Body* ball = nullptr;
  int step = 0;

  BareLineCourt() {
    b2BodyDef groundDef;
    groundDef.position = {0, -2.35f * s};
    b2PolygonShape groundBox;
    groundBox.SetAsBox(6 * s, 0.5f * s);
    world.CreateBody(&groundDef)->CreateFixture(&groundBox, 0);

    b2BodyDef hoopDef;
    hoopDef.position = {1.1f * s, 0.6f * s};
    hoop = world.CreateBody(&hoopDef);
    b2PolygonShape board;
    board.SetAsBox(0.024f * s, 0.33f * s, {0.0f, 0.24f * s}, 0);
    hoop->CreateFixture(&board, 0);
    for (float x : {-0.54f, -0.1f}) {
      b2CircleShape rim;
      rim.m_radius = 0.026f * s;
      rim.m_p = {x * s, 0};
      hoop->CreateFixture(&rim, 0);
    }
    b2PolygonShape ring;
    ring.SetAsBox(0.13f * s, 0.022f * s, {-0.32f * s, -0.077f * s}, 0);
    b2FixtureDef sensor;
    sensor.shape = &ring;
    sensor.isSensor = true;
    hoop->CreateFixture(&sensor);

    hanging = Ball(b2_kinematicBody, {0, 1.35f});
    ball = Ball(b2_dynamicBody, {0.3f, 1.3f});
  }
  b2Body* Ball(b2BodyType type, b2Vec2 at) {
    b2BodyDef def;
    def.type = type;
    def.bullet = type == b2_dynamicBody;
    def.position = {at.x * s, at.y * s};
    b2Body* b = world.CreateBody(&def);
    b2CircleShape circle;
    circle.m_radius = 0.136f * s;
    b2FixtureDef f;
    f.shape = &circle;
    f.density = 1;
    f.restitution = 0.45f;
    b->CreateFixture(&f);
    return b;
  }
  void Step() {
    const float t = float(++step) * 0.02f;
    const float swing = 0.785f * std::sin(t * 3.14159f); // ±45° a second each way
    hanging->SetTransform({0.9f * std::sin(swing) * s, (2.25f - 0.9f * std::cos(swing)) * s}, 0);
    hoop->SetTransform({(1.0f + 0.2f * std::sin(t)) * s, (0.3f + 0.7f * std::sin(t * 0.7f)) * s},
                       0.3f * std::sin(t * 0.5f));
    if (step % 60 == 0) { // a new release from the line
      ball->SetTransform(hanging->GetPosition(), 0);
      ball->SetLinearVelocity({1.26f * s, 0});
    }
    world.Step(0.02f, 8, 3);
  }
};

void BM_BareBox2DStepChallenge(benchmark::State& state) {
  BareLineCourt court;
  for (auto _ : state)
    court.Step();
}
BENCHMARK(BM_BareBox2DStepChallenge);

} // namespace
