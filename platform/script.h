// The automation script: one command a line, run in order, one command per frame (waits span
// frames). Used by end-to-end tests and demos.
#pragma once

#include "engine/vec.h"

#include <string>
#include <vector>

namespace platform {

struct ScriptCommand {
  std::string verb; // wait, tap, drag, click, key, type, screenshot, expect, quit
  std::vector<std::string> args;
  int line = 0;
};

class Script {
public:
  /// Reads and checks the file; false with a one-line message for a file or command error.
  bool Load(const std::string& path, std::string& error);
  bool Parse(const std::string& text, std::string& error);

  enum class Step { Running, Done, Quit, ExpectFailed, Error };
  /// Runs what is due this frame. `realDt` is the frame's real time. A screenshot command asks
  /// the caller through `screenshotPath`.
  Step Tick(float realDt, std::string& message, std::string& screenshotPath);
  bool Finished() const { return next_ >= commands_.size(); }

private:
  std::vector<ScriptCommand> commands_;
  size_t next_ = 0;
  float waitLeft_ = 0;
  bool releasePending_ = false;
  float releaseX_ = 0, releaseY_ = 0;
  static constexpr int DragFrames = 12; // a drag takes this many frames, then one to let go
  int dragFrame_ = 0;                   // 0: no drag under way
  engine::Vec2 dragFrom_{}, dragTo_{};
};

} // namespace platform
