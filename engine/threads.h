// Work off the main thread. The browser build runs without threads: work meant for a worker
// (making pictures and sounds ahead) is done on the main thread between frames instead, a little
// each frame (Engine::Frame calls the WarmStep functions), and a posted job runs at once.
#pragma once

#include <functional>

namespace engine {

class Threads {
public:
  static bool Available();
  /// Lets the desktop tests run the browser's way.
  static void SetAvailableForTests(bool available);

  /// Runs `job` on one of a few long-lived worker threads, in the order posted; at once, on
  /// this thread, where no thread can be started. A job must be safe to run on any thread and
  /// must not throw.
  static void Post(std::function<void()> job);
  /// Waits until every job posted so far has run (before shutting down what jobs use).
  static void WaitIdle();

  /// Main-thread time a frame may spend on work made ahead, seconds.
  static constexpr double WarmBudgetSeconds = 0.004;
};

} // namespace engine
