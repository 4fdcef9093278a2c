// What the rest of the game may ask of a running challenge before the challenge scene exists
// in full: whether its manager is alive, and its continue after a video.
#pragma once

#include <functional>

class ChallengeHooks {
public:
  static bool IsAlive() { return bool(saveMe); }
  static void SaveMeCallBack() {
    if (saveMe) saveMe();
  }
  /// Set by the challenge manager while it lives; cleared when it goes.
  static inline std::function<void()> saveMe;
};
