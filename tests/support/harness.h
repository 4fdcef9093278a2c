// A headless game for tests: the engine booted with a recording host and recording audio, a
// fixed seed and a fresh data directory; scenes are loaded and frames stepped by hand.
// Like every test, one that uses it fails on an engine error line it did not name with
// testing_support::AllowErrorLines (tests/support/error_lines.h).
#pragma once

#include "app/scenario.h"
#include "engine/audio_backend.h"
#include "engine/host_bridge.h"
#include "engine/input.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace testing_support {

class Harness {
public:
  /// Boots with the game's scenes registered; does not load a scene. With `keptDataDir` the
  /// game runs on that directory's files and leaves them there (a later start of the game).
  explicit Harness(uint64_t seed = 7, int width = 1080, int height = 1920,
                   const std::string& keptDataDir = {});
  /// Boots straight into the scenario's game; every Step plays it as the scenario says. With
  /// `keptDataDir`, on that directory's files, as above.
  explicit Harness(const app::Scenario& scenario, const std::string& keptDataDir = {});
  ~Harness();
  Harness(const Harness&) = delete;

  /// Loads the scene by index and runs its first frame.
  void Load(int sceneIndex);
  /// Runs frames of 1/60 s.
  void Step(int frames = 1);
  void StepSeconds(float seconds);
  /// A tap at screen pixels, origin top-left, during the next frame.
  void Tap(float x, float yFromTop);
  /// Text typed, and a key pressed, during the next frame.
  void Type(const std::string& utf8) { pendingText_ += utf8; }
  void Press(engine::KeyCode key) { pendingKeys_.push_back(key); }

  engine::RecordingHost& host() { return *host_; }
  engine::RecordingAudio& audio() { return *audio_; }
  /// How many times a clip was started (since the last audio().ClearCalls()).
  int Played(std::string_view clip) const;
  const std::string& dataDir() const { return dataDir_; }

private:
  void Boot(app::Options options);

  std::optional<app::ScenarioPlayer> player_;
  engine::RecordingHost* host_ = nullptr;
  engine::RecordingAudio* audio_ = nullptr;
  std::string dataDir_;
  bool keepDataDir_ = false;
  bool releasePending_ = false, pendingTap_ = false;
  float rx_ = 0, ry_ = 0, tx_ = 0, ty_ = 0;
  std::string pendingText_;
  std::vector<engine::KeyCode> pendingKeys_;
};

} // namespace testing_support
