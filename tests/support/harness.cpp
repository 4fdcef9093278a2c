#include "tests/support/harness.h"

#include "app/app.h"
#include "core/global_variable.h"
#include "core/product_config.h"
#include "engine/audio.h"
#include "engine/device.h"
#include "engine/engine.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/preferences.h"
#include "engine/reachability.h"
#include "engine/scene.h"
#include "engine/threads.h"
#include "engine/time.h"
#include "persistence/game_data.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <stdexcept>

using namespace engine;

namespace testing_support {

Harness::Harness(uint64_t seed, int width, int height, const std::string& keptDataDir) {
  app::Options o;
  o.headless = true;
  o.width = width;
  o.height = height;
  o.seed = seed;
  o.startScene = -1; // tests load the scene they want
  keepDataDir_ = !keptDataDir.empty();
  if (keepDataDir_) dataDir_ = keptDataDir;
  Boot(o);
}

Harness::Harness(const app::Scenario& scenario, const std::string& keptDataDir) {
  player_.emplace(scenario);
  keepDataDir_ = !keptDataDir.empty();
  if (keepDataDir_) dataDir_ = keptDataDir;
  Boot(app::BootOptions(scenario));
}

void Harness::Boot(app::Options o) {
  Debug::SetEcho(false);
  Debug::Clear();
  if (!keepDataDir_) {
    char tmpl[] = "/tmp/hoophop-test-XXXXXX";
    const char* made = mkdtemp(tmpl);
    // Without its own directory a test would read and write another test's (or a player's) save.
    if (!made)
      throw std::runtime_error(std::string("Harness: mkdtemp failed: ") + std::strerror(errno));
    dataDir_ = made;
  }
  GlobalVariable::ResetForTests();
  // The catalogue's lists outlive scenes; a fresh boot makes its catalogue object again.
  ProductConfig::balls.reset();
  ProductConfig::challengeList.reset();
  GameData::ResetForTests();
  GameData::SetDataDirForTests(dataDir_);
  PlayerPrefs::ResetForTests();
  Device::ResetForTests();
  Time::timeScale = 1;
  auto host = std::make_unique<RecordingHost>();
  host_ = host.get();
  HostBridge::SetHost(std::move(host));
  auto audio = std::make_unique<RecordingAudio>();
  audio_ = audio.get();
  Audio::SetBackend(std::move(audio));
  o.dataDir = dataDir_;
  app::Boot(o);
}

Harness::~Harness() {
  // The clip worker must not outlive the test run's statics.
  Clips::WaitForWarm();
  Engine::Shutdown();
  HostBridge::SetHost(nullptr);
  Audio::SetBackend(nullptr);
  Reachability::SetOverride(std::nullopt);
  std::error_code ec;
  if (!keepDataDir_) std::filesystem::remove_all(dataDir_, ec);
}

void Harness::Load(int sceneIndex) {
  SceneManager::ActivateNow(sceneIndex);
  Step(1);
}

void Harness::Step(int frames) {
  for (int i = 0; i < frames; ++i) {
    Input::BeginFrame();
    if (releasePending_) {
      Input::InjectPointerUp(rx_, ry_);
      releasePending_ = false;
    }
    if (pendingTap_) {
      Input::InjectPointerDown(tx_, ty_);
      pendingTap_ = false;
      releasePending_ = true;
      rx_ = tx_;
      ry_ = ty_;
    }
    if (!pendingText_.empty()) Input::InjectText(pendingText_);
    for (KeyCode k : pendingKeys_)
      Input::InjectKey(k);
    pendingText_.clear();
    pendingKeys_.clear();
    if (player_) player_->BeforeFrame(1.0f / 60.0f);
    // Work handed to the workers (a music loop) is done by the next frame, as a frame in real
    // time would see it: tests step far faster, and their sounds start on the same frame each run.
    Threads::WaitIdle();
    Engine::Frame(1.0f / 60.0f);
  }
}

int Harness::Played(std::string_view clip) const {
  int n = 0;
  for (const RecordingAudio::Call& c : audio_->Calls())
    n += c.op == "Play" && c.clip == clip;
  return n;
}

void Harness::StepSeconds(float seconds) { Step(int(seconds * 60.0f + 0.5f)); }

void Harness::Tap(float x, float yFromTop) {
  pendingTap_ = true;
  tx_ = x;
  ty_ = yFromTop;
}

} // namespace testing_support
