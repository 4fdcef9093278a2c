// The frame. A platform (window, headless runner, test harness) polls its input into Input,
// calls Engine::Frame with the real time that passed, and draws when it wants a picture:
//
//   1. host callbacks are delivered (input was polled by the platform just before);
//   2. a pending scene activation happens; new objects get Awake/OnEnable; due Starts run;
//   3. physics runs its fixed steps of scaled time and dispatches each step's contacts;
//   4. the UI routes the pointer to buttons; Update of every active, enabled component;
//   5. the scheduler: due calls by name, then routines whose wait is over;
//   6. tweens advance;
//   7. LateUpdate; deferred destroys. (Drawing is the platform's, through SceneRenderer.)
#pragma once

#include <cstdint>

namespace engine {

struct EngineConfig {
  int width = 1080; // the output, pixels (the play area is fitted into it)
  int height = 1920;
  uint64_t seed = 1;
};

class Engine {
public:
  /// Resets time, seeds the generator and sets the screen. Scenes are registered by the game.
  static void Boot(const EngineConfig& config);
  /// Runs one frame of `realDeltaTime` seconds (capped at Time::MaxFrameStep).
  static void Frame(float realDeltaTime);
  /// Destroys every object, scheduled call and tween (tests, shutdown).
  static void Shutdown();
};

} // namespace engine
