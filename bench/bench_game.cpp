// The cost of a frame of a running single game, against the bare physics it stands on, and the
// cost of drawing it (offscreen and in a window) and of booting to it.
#include "app/app.h"
#include "app/scenario.h"
#include "engine/audio.h"
#include "engine/engine.h"
#include "engine/physics.h"
#include "engine/render.h"
#include "engine/render_sdl.h"
#include "engine/texture.h"
#include "engine/time.h"
#include "shooting/bola_ai.h"
#include "shooting/bot.h"
#include "shooting/gm.h"

#include <SDL.h>
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>
#include <filesystem>
#include <string>

using namespace engine;

namespace {

std::string BenchDataDir() {
  static std::string dir = [] {
    char tmpl[] = "/tmp/hoophop-bench-XXXXXX";
    return std::string(mkdtemp(tmpl));
  }();
  return dir;
}

// A game a few seconds in, the scenario's: played by the bot, its clocks kept from running out.
struct RunningGame {
  app::ScenarioPlayer player;
  explicit RunningGame(bool battle = false)
      : player(app::Scenario{.seed = 5, .battle = battle, .endlessClocks = true}) {
    app::Options o = app::BootOptions({.seed = 5, .battle = battle});
    o.dataDir = BenchDataDir();
    app::Boot(o);
    for (int i = 0; i < 180; ++i)
      Frame();
  }
  ~RunningGame() {
    Clips::WaitForWarm(); // the clip worker must not build into what Shutdown clears
    Engine::Shutdown();
  }
  void Frame() { player.Frame(); }
};

void BM_GameFrame(benchmark::State& state) {
  RunningGame game;
  for (auto _ : state)
    game.Frame();
}
BENCHMARK(BM_GameFrame);

// The same bodies straight in Box2D: a copy of every live body of the running game (the same
// ground, hoops, rims, ring sensors and balls, at the game's metre scale), with the game's
// layer rules as Box2D filter bits, and none of the engine around it.
struct BareCourt {
  b2World world{{0, 0}};
  std::vector<b2Body*> balls;

  explicit BareCourt(bool battle) {
    RunningGame game(battle);
    b2World* from = Physics2D::World();
    world.SetGravity(from->GetGravity());
    for (b2Body* src = from->GetBodyList(); src; src = src->GetNext()) {
      if (!src->IsEnabled()) continue; // an inactive hoop
      b2BodyDef def;
      def.type = src->GetType();
      def.position = src->GetPosition();
      def.angle = src->GetAngle();
      def.linearVelocity = src->GetLinearVelocity();
      def.angularVelocity = src->GetAngularVelocity();
      def.linearDamping = src->GetLinearDamping();
      def.angularDamping = src->GetAngularDamping();
      def.gravityScale = src->GetGravityScale();
      def.fixedRotation = src->IsFixedRotation();
      def.bullet = src->IsBullet();
      b2Body* body = world.CreateBody(&def);
      for (b2Fixture* f = src->GetFixtureList(); f; f = f->GetNext()) {
        b2FixtureDef fd;
        fd.shape = f->GetShape();
        fd.density = f->GetDensity();
        fd.friction = f->GetFriction();
        fd.restitution = f->GetRestitution();
        fd.isSensor = f->IsSensor();
        fd.filter = LayerFilter(reinterpret_cast<const Collider2D*>(f->GetUserData().pointer));
        body->CreateFixture(&fd);
      }
      b2MassData mass;
      src->GetMassData(&mass);
      body->SetMassData(&mass);
      if (def.type == b2_dynamicBody) balls.push_back(body);
    }
  }
  static b2Filter LayerFilter(const Collider2D* c) {
    b2Filter filter;
    if (!c) return filter;
    const int layer = c->gameObject()->layer & 15;
    filter.categoryBits = uint16_t(1u << layer);
    filter.maskBits = 0;
    for (int other = 0; other < 16; ++other)
      if (!Physics2D::GetIgnoreLayerCollision(layer, other))
        filter.maskBits = uint16_t(filter.maskBits | (1u << other));
    return filter;
  }
  void Step(int n) {
    const float s = Physics2D::MetresPerUnit;
    if (n % 30 == 0) // hops, as the bots make them
      for (b2Body* b : balls)
        b->SetLinearVelocity({-0.4f * s, 2.6f * s});
    world.Step(Time::fixedDeltaTime, 8, 3);
  }
};

void BM_BareBox2DStep(benchmark::State& state) {
  BareCourt court(false);
  int n = 0;
  for (auto _ : state)
    court.Step(++n);
}
BENCHMARK(BM_BareBox2DStep);

void BM_BareBox2DStepBattle(benchmark::State& state) {
  BareCourt court(true);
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
  Sprites::MakeAhead(true);
  SceneRenderer::Render(*device); // uploads the textures once, as the first shown frame does
  for (auto _ : state) {
    game.Frame();
    SceneRenderer::Render(*device);
  }
  state.counters["drawCalls"] = device->DrawCalls();
  state.counters["prescaled"] = device->PrescaledDraws();
}
BENCHMARK(BM_RenderGameFrame)->Unit(benchmark::kMillisecond);

// The running game drawn and shown in a real window of its size, as a player sees it: the
// accelerated renderer, or SDL's software one under SDL_RENDER_DRIVER=software. Needs a display.
void BM_WindowFrame(benchmark::State& state) {
  constexpr int Width = 1080, Height = 1920;
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    state.SkipWithError("skipped: no display to open a window on");
    return;
  }
  const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
  SDL_Window* window = driver == "dummy" || driver == "offscreen"
                           ? nullptr
                           : SDL_CreateWindow("Hoop Hop bench", 0, 0, Width, Height, 0);
  auto device = window ? CreateWindowRenderDevice(window, Width, Height) : nullptr;
  if (device) {
    RunningGame game;
    Sprites::MakeAhead(true);
    SceneRenderer::Render(*device); // the first shown frame uploads the pictures
    for (auto _ : state) {
      game.Frame();
      SceneRenderer::Render(*device);
    }
    state.counters["drawCalls"] = device->DrawCalls();
  } else {
    state.SkipWithError("skipped: no display to open a window on");
  }
  device.reset();
  if (window) SDL_DestroyWindow(window);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}
BENCHMARK(BM_WindowFrame)->Unit(benchmark::kMillisecond);

void BM_BootToFirstFrame(benchmark::State& state) {
  for (auto _ : state) {
    app::Options o = app::BootOptions({.seed = 5});
    o.dataDir = BenchDataDir();
    app::Boot(o);
    Engine::Frame(1.0f / 60.0f);
    state.PauseTiming();
    Clips::WaitForWarm();
    Engine::Shutdown();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_BootToFirstFrame)->Unit(benchmark::kMillisecond);

} // namespace
