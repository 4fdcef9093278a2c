// Whether this build may start threads. The browser build runs without them: work meant for a
// worker (making pictures and sounds ahead) is done on the main thread between frames instead,
// a little each frame (Engine::Frame calls the WarmStep functions).
#pragma once

namespace engine {

class Threads {
public:
  static bool Available();
  /// Lets the desktop tests run the browser's way.
  static void SetAvailableForTests(bool available);

  /// Main-thread time a frame may spend on work made ahead, seconds.
  static constexpr double WarmBudgetSeconds = 0.004;
};

} // namespace engine
