// The cost of a frame of a running single game, against the bare physics it stands on, and the
// cost of drawing it and of booting to it.
#include "app/app.h"
#include "engine/engine.h"
#include "engine/input.h"
#include "engine/physics.h"
#include "engine/reachability.h"
#include "engine/render.h"
#include "engine/time.h"
#include "shooting/bola_ai.h"
#include "shooting/bot.h"
#include "shooting/gm.h"

#include <benchmark/benchmark.h>
#include <box2d/box2d.h>
#include <filesystem>

using namespace engine;

namespace {

std::string BenchDataDir() {
  static std::string dir = [] {
    char tmpl[] = "/tmp/hoophop-bench-XXXXXX";
    return std::string(mkdtemp(tmpl));
  }();
  return dir;
}

// A single game a few seconds in, played by the bot, its clock kept from running out.
struct RunningGame {
  platform::Bot bot;
  BolaAI* rival = nullptr;
  explicit RunningGame(bool battle = false) {
    app::Options o;
    o.headless = true;
    o.seed = 5;
    o.startScene = 1;
    o.battle = battle;
    o.dataDir = BenchDataDir();
    Reachability::SetOverride(true); // a lost network would stop the battle being measured
    app::Boot(o);
    if (GameObject* r = GameObject::FindByName("RivalBall")) rival = r->GetComponent<BolaAI>();
    for (int i = 0; i < 180; ++i)
      Frame();
  }
  ~RunningGame() { Engine::Shutdown(); }
  void Frame() {
    Input::BeginFrame();
    bot.Tick(1.0f / 60.0f);
    if (GM::gm) GM::gm->time = GM::gm->maxTime;
    if (rival) rival->gameTime = rival->maxTime;
    Engine::Frame(1.0f / 60.0f);
  }
};

void BM_GameFrame(benchmark::State& state) {
  RunningGame game;
  for (auto _ : state)
    game.Frame();
}
BENCHMARK(BM_GameFrame);

// The bodies of the game scene, straight in Box2D at the game's metre scale: the ground, one
// active hoop a side (board, two rim ends, ring sensor) and a ball a side.
struct BareCourt {
  const float s = Physics2D::MetresPerUnit;
  b2World world{{0, -8 * Physics2D::MetresPerUnit}};
  std::vector<b2Body*> balls;

  explicit BareCourt(int sides) {
    StaticBox(0, -1.12f, 3, 0.3f, false);
    for (int side = 0; side < sides; ++side) {
      const float x = side == 0 ? -0.346f : 0.346f, m = side == 0 ? -1.0f : 1.0f;
      StaticBox(x + m * 0.135f, 0.11f, 0.011f, 0.15f, false);
      StaticCircle(x - m * 0.1f, 0, 0.012f);
      StaticCircle(x + m * 0.1f, 0, 0.012f);
      StaticBox(x, -0.035f, 0.06f, 0.01f, true);
      b2BodyDef def;
      def.type = b2_dynamicBody;
      def.bullet = true;
      def.position = {side * 0.1f * s, -0.4f * s};
      b2Body* ball = world.CreateBody(&def);
      b2CircleShape circle;
      circle.m_radius = 0.062f * s;
      b2FixtureDef f;
      f.shape = &circle;
      f.density = 1;
      f.restitution = 0.45f;
      f.filter.groupIndex = -1; // the balls pass through each other, as in the game
      ball->CreateFixture(&f);
      balls.push_back(ball);
    }
  }
  void StaticBox(float x, float y, float hw, float hh, bool sensor) {
    b2BodyDef def;
    def.position = {x * s, y * s};
    b2Body* b = world.CreateBody(&def);
    b2PolygonShape shape;
    shape.SetAsBox(hw * s, hh * s);
    b2FixtureDef f;
    f.shape = &shape;
    f.isSensor = sensor;
    b->CreateFixture(&f);
  }
  void StaticCircle(float x, float y, float r) {
    b2BodyDef def;
    def.position = {x * s, y * s};
    b2Body* b = world.CreateBody(&def);
    b2CircleShape shape;
    shape.m_radius = r * s;
    b->CreateFixture(&shape, 1);
  }
  void Step(int n) {
    if (n % 30 == 0) // hops, as the bots make them
      for (b2Body* b : balls)
        b->SetLinearVelocity({-0.4f * s, 2.6f * s});
    world.Step(0.02f, 8, 3);
  }
};

void BM_BareBox2DStep(benchmark::State& state) {
  BareCourt court(1);
  int n = 0;
  for (auto _ : state)
    court.Step(++n);
}
BENCHMARK(BM_BareBox2DStep);

void BM_BareBox2DStepBattle(benchmark::State& state) {
  BareCourt court(2);
  int n = 0;
  for (auto _ : state)
    court.Step(++n);
}
BENCHMARK(BM_BareBox2DStepBattle);

// A battle a few seconds in, both balls played by the bot rule, both clocks kept running.
void BM_BattleFrame(benchmark::State& state) {
  RunningGame game(true);
  for (auto _ : state)
    game.Frame();
}
BENCHMARK(BM_BattleFrame);

void BM_RenderGameFrame(benchmark::State& state) {
  RunningGame game;
  auto device = CreateOffscreenRenderDevice(1080, 1920);
  SceneRenderer::Render(*device); // uploads the textures once, as the first shown frame does
  for (auto _ : state) {
    game.Frame();
    SceneRenderer::Render(*device);
  }
  state.counters["drawCalls"] = device->DrawCalls();
}
BENCHMARK(BM_RenderGameFrame)->Unit(benchmark::kMillisecond);

void BM_BootToFirstFrame(benchmark::State& state) {
  for (auto _ : state) {
    app::Options o;
    o.headless = true;
    o.seed = 5;
    o.startScene = 1;
    o.dataDir = BenchDataDir();
    app::Boot(o);
    Engine::Frame(1.0f / 60.0f);
    state.PauseTiming();
    Engine::Shutdown();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_BootToFirstFrame)->Unit(benchmark::kMillisecond);

} // namespace
