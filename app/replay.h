// Record and replay of a whole run (the file is described in replay_file.h). Every run records
// into memory from its start; --record writes it out, and a run that fails (a script's
// expectation, an engine error line, a sanitizer's report) keeps it in the data folder's
// replays/. --replay plays a file again on fixed 1/60 s frames and checks the world's hash
// wherever the recording took one.
#pragma once

#include "app/app.h"
#include "app/replay_file.h"

#include <string>
#include <utility>
#include <vector>

namespace app {

class ReplayRecorder {
public:
  /// Starts the recording once the data folder is claimed and before the boot reads it: the
  /// options as the run plays them, the starting save, the script. From here the input layer
  /// and the network hand every event to the recording. A run not asked to record (no
  /// --record) keeps at most UnaskedBytes, in case it fails: a window's own clock adds a line
  /// every frame, which would otherwise grow for as long as the game is played.
  static constexpr size_t UnaskedBytes = size_t(2) << 20;
  void Begin(const Options& options);
  /// The frame about to run; its length is kept when it is not 1/60 s (a window's own clock).
  void BeforeFrame(float dt);
  /// The world's hash after every 60th frame.
  void AfterFrame();
  /// The last line, and the hooks let go.
  void End(int status, bool closed, const std::string& reason, const nlohmann::json& summary);
  const std::string& Text() const { return text_; }
  /// The recording so far with an end line for this moment, as a replay taken mid-run.
  std::string TextEndingNow(const nlohmann::json& summary) const;

private:
  void Add(const std::string& line, bool endLine = false);
  std::string text_;
  size_t limit_ = replay::MaxFileBytes;
  bool full_ = false;
};

class ReplayPlayer {
public:
  /// Reads the file; false with a one-line message when it cannot be used.
  bool Load(const std::string& path, std::string& error);
  /// The run's options: the recorded ones in place of the command line's, on a data folder of
  /// its own (`dataDir`, which the caller removes at the end) that gets the starting save.
  bool Prepare(Options& options, const std::string& dataDir, std::string& error);
  /// Once the engine and the window are up: the recorded pointer, recorded answers only.
  void Begin();
  /// The length of the frame about to run.
  float FrameDt() const;
  /// Feeds the frame's recorded input.
  void Feed();
  /// After the frame: false with a message at the first hash that differs.
  bool AfterFrame(std::string& message);
  /// The recorded run ended with this frame (or the file has no more to play).
  bool Over() const;
  /// The recorded run was closed by its player (so the same save on close happens).
  bool ClosedByPlayer() const { return replay_.end && replay_.end->closed; }
  /// At the end: the last hash and the summary against the recorded ones; false with a message.
  bool CheckEnd(const nlohmann::json& summary, std::string& message) const;
  /// What the recorded run reported when it ended (empty when it ended well).
  std::string RecordedEnding() const;
  int hashesChecked() const { return checked_; }
  /// Lets go of the hooks.
  void End();

private:
  replay::Replay replay_;
  size_t next_ = 0;                                    // the next event to play
  std::vector<std::pair<long long, uint64_t>> hashes_; // frame, hash
  size_t nextHash_ = 0;
  std::vector<const replay::Event*> answers_; // the host's, in order
  size_t nextAnswer_ = 0;
  std::string answerDiffers_; // the first answer of the host that was not as recorded
  int checked_ = 0;
  long long lastFrame_ = 0;
};

/// The summary as a replay compares it: without the measures of this machine's time.
nlohmann::json ComparableSummary(nlohmann::json summary);

/// Writes the recording into the data folder's replays/ (the last five kept) and returns its
/// path; empty when it could not be written.
std::string KeepFailureReplay(const std::string& text);

/// A sanitizer that stops the process writes the run's replay first (clang and GCC builds
/// with a sanitizer; nothing elsewhere). `text` is read at that moment.
void KeepReplayOnSanitizerDeath(const std::string* text);

} // namespace app
