// The automation script: one command a line, run in order, one command per frame (waits span
// frames). Used by end-to-end tests and demos.
#pragma once

#include "engine/object.h"
#include "engine/vec.h"

#include <string>
#include <vector>

namespace engine {
class Button;
}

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
  struct Verb; // a command's name, its argument check and what it does
  static const Verb* FindVerb(const std::string& name);
  // What each verb does when its line comes up; `out` receives a message and a screenshot path.
  struct Out {
    std::string& message;
    std::string& screenshotPath;
  };
  Step Wait(const ScriptCommand& cmd, Out& out);
  Step Tap(const ScriptCommand& cmd, Out& out);
  Step Drag(const ScriptCommand& cmd, Out& out);
  Step Click(const ScriptCommand& cmd, Out& out);
  Step Key(const ScriptCommand& cmd, Out& out);
  Step Type(const ScriptCommand& cmd, Out& out);
  Step Screenshot(const ScriptCommand& cmd, Out& out);
  Step Expect(const ScriptCommand& cmd, Out& out);
  Step Quit(const ScriptCommand& cmd, Out& out);
  void Press(engine::Vec2 fromTop);

  std::vector<ScriptCommand> commands_;
  size_t next_ = 0;
  float waitLeft_ = 0;
  bool releasePending_ = false;
  engine::Vec2 release_{};              // where the pointer goes up, screen pixels from the top
  static constexpr int DragFrames = 12; // a drag takes this many frames, then one to let go
  int dragFrame_ = 0;                   // 0: no drag under way
  // The button a click pressed, until the frame after its release asks whether it took it.
  engine::Ref<engine::Button> clicked_;
  int clicksBefore_ = 0;
  std::string clickedPath_;
  int clickedLine_ = 0;
  engine::Vec2 dragFrom_{}, dragTo_{};
};

} // namespace platform
