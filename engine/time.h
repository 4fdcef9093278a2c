// Frame time. The engine sets these at the start of every frame; game code only reads them
// (apart from timeScale, which pauses and resumes the game).
#pragma once

namespace engine {

struct Time {
  static inline float timeScale = 1.0f; // 0 pauses clocks, physics, waits and scaled tweens
  static inline float deltaTime = 0.0f; // this frame's step in seconds, scaled
  static inline float unscaledDeltaTime = 0.0f;
  static inline double time = 0.0;            // scaled seconds since boot
  static inline double unscaledTime = 0.0;    // real seconds since boot
  static inline float fixedDeltaTime = 0.02f; // physics step
  static inline long long frameCount = 0;     // frames run since boot

  /// Longest real frame step taken into account, so a stall does not tunnel the ball.
  static constexpr float MaxFrameStep = 0.1f;

  static void Reset() {
    timeScale = 1.0f;
    deltaTime = unscaledDeltaTime = 0.0f;
    time = unscaledTime = 0.0;
    frameCount = 0;
  }
};

} // namespace engine
