// The shop's first opening in a lobby: making an entry per ball, waking and filling them, and
// the frame that first draws them (their meshes and texts, on a device that keeps no pixels,
// so the figure is the game's own work and not the software blit). Beside it, a plain lobby
// frame drawn the same way.
#include "app/app.h"
#include "engine/engine.h"
#include "engine/object.h"
#include "engine/render.h"
#include "engine/render_device.h"
#include "engine/scene.h"
#include "engine/ui.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <string>

using namespace engine;

namespace {

// Takes the draws and forgets them.
class CountingDevice : public RenderDevice {
public:
  int Width() const override { return 1080; }
  int Height() const override { return 1920; }
  void Begin(Color32) override { draws_ = 0; }
  void Draw(const Texture*, const Vertex*, int, const int*, int) override { ++draws_; }
  void End() override {}
  bool ReadPixels(Image&) override { return false; }
  int DrawCalls() const override { return draws_; }

private:
  int draws_ = 0;
};

struct Lobby {
  CountingDevice device;
  Lobby() {
    char tmpl[] = "/tmp/hoophop-bench-shop-XXXXXX";
    app::Options o;
    o.headless = true;
    o.seed = 5;
    o.dataDir = mkdtemp(tmpl);
    o.startScene = 0;
    app::Boot(o);
    Reload();
  }
  ~Lobby() { Engine::Shutdown(); }
  // A fresh lobby, a second in, drawn once: its own pictures and texts are ready.
  void Reload() {
    SceneManager::ActivateNow(0);
    for (int i = 0; i < 60; ++i)
      Engine::Frame(1.0f / 60.0f);
    SceneRenderer::Render(device);
  }
  void Frame() {
    Engine::Frame(1.0f / 60.0f);
    SceneRenderer::Render(device);
  }
};

void BM_OpenShop(benchmark::State& state) {
  Lobby lobby;
  int entries = 0;
  for (auto _ : state) {
    state.PauseTiming();
    lobby.Reload();
    auto* shop = GameObject::FindByName("ShowShop")->GetComponent<Button>();
    state.ResumeTiming();
    shop->Click();
    lobby.Frame();
    state.PauseTiming();
    entries = int(GameObject::FindByName("shopContent")->children().size());
    state.ResumeTiming();
  }
  state.counters["entries"] = entries;
  state.counters["drawCalls"] = lobby.device.DrawCalls();
}
BENCHMARK(BM_OpenShop)->Unit(benchmark::kMillisecond)->Iterations(30);

void BM_LobbyFrame(benchmark::State& state) {
  Lobby lobby;
  for (auto _ : state)
    lobby.Frame();
  state.counters["drawCalls"] = lobby.device.DrawCalls();
}
BENCHMARK(BM_LobbyFrame)->Unit(benchmark::kMicrosecond);

} // namespace
