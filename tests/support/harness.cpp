#include "tests/support/harness.h"

#include "app/app.h"
#include "core/global_variable.h"
#include "engine/audio.h"
#include "engine/device.h"
#include "engine/engine.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/preferences.h"
#include "engine/reachability.h"
#include "engine/scene.h"
#include "engine/time.h"
#include "persistence/game_data.h"

#include <cstdlib>
#include <filesystem>

using namespace engine;

namespace testing_support {

Harness::Harness(uint64_t seed, int width, int height, const std::string& keptDataDir) {
  Debug::SetEcho(false);
  Debug::Clear();
  char tmpl[] = "/tmp/hoophop-test-XXXXXX";
  keepDataDir_ = !keptDataDir.empty();
  dataDir_ = keepDataDir_ ? keptDataDir : std::string(mkdtemp(tmpl));
  GlobalVariable::ResetForTests();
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
  app::Options o;
  o.headless = true;
  o.width = width;
  o.height = height;
  o.seed = seed;
  o.dataDir = dataDir_;
  o.startScene = -1; // tests load the scene they want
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
    Engine::Frame(1.0f / 60.0f);
  }
}

void Harness::StepSeconds(float seconds) { Step(int(seconds * 60.0f + 0.5f)); }

void Harness::Tap(float x, float yFromTop) {
  pendingTap_ = true;
  tx_ = x;
  ty_ = yFromTop;
}

} // namespace testing_support
