#include "engine/engine.h"

#include "engine/audio.h"
#include "engine/device.h"
#include "engine/guard.h"
#include "engine/host_bridge.h"
#include "engine/http.h"
#include "engine/input.h"
#include "engine/physics.h"
#include "engine/random.h"
#include "engine/render.h"
#include "engine/scene.h"
#include "engine/scheduler.h"
#include "engine/texture.h"
#include "engine/threads.h"
#include "engine/time.h"
#include "engine/tween.h"
#include "engine/ui.h"
#include "engine/world.h"

#include <algorithm>

namespace engine {

void Engine::Boot(const EngineConfig& config) {
  Time::Reset();
  Random::Seed(config.seed);
  // A landscape output shows the portrait game between side bars: the game sees only its area.
  Screen::outputWidth = config.width;
  Screen::outputHeight = config.height;
  Screen::PlayAreaFor(config.width, config.height, Screen::width, Screen::height);
  Input::SetScreenHeight(Screen::height);
  SceneRenderer::drawCanvases = &UI::DrawCanvases;
}

void Engine::Frame(float realDeltaTime) {
  const float real = std::clamp(realDeltaTime, 0.0f, Time::MaxFrameStep);
  Time::unscaledDeltaTime = real;
  Time::deltaTime = real * std::max(0.0f, Time::timeScale);
  Time::unscaledTime += real;
  Time::time += Time::deltaTime;
  ++Time::frameCount;

  HostBridge::DeliverCallbacks();
  Guarded("Update", "the host", [real] { HostBridge::Host().Update(real); });

  SceneManager::ProcessPendingLoad();
  World::RunLifecyclePoint();

  Physics2D::Simulate(Time::deltaTime);

  UI::ProcessPointer();
  World::RunUpdate();

  Scheduler::Run();
  Tweens::Update(Time::deltaTime, Time::unscaledDeltaTime);

  World::RunLateUpdate();
  World::FlushDestroyed();

  Audio::Backend().Advance(real);
  Clips::StartWaiting();
  Device::AdvanceShake(real);

  // Without worker threads the pictures and sounds made ahead are made here, a few a frame.
  Sprites::WarmStep(Threads::WarmBudgetSeconds);
  Clips::WarmStep(Threads::WarmBudgetSeconds);
}

void Engine::Shutdown() {
  Http::Shutdown();       // a request still running must not outlive what it reports to
  Sprites::WaitForWarm(); // no worker may still be making a picture once the engine is down
  Tweens::KillAll();
  World::Clear();
  Physics2D::Reset();
  SceneManager::Reset();
}

} // namespace engine
