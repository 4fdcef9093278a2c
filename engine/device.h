// Device services: the screen, vibration, the local date, platform identity and frame rate.
#pragma once

#include <string>

namespace engine {

class Screen {
public:
  static inline int width = 1080; // the game's logical screen (the portrait play area), pixels
  static inline int height = 1920;
  /// The whole output the play area sits in (window or screenshot), pixels; the same as the
  /// play area unless the output is wider than a portrait screen.
  static inline int outputWidth = 1080;
  static inline int outputHeight = 1920;

  /// The play area for an output of this size: the output itself when it is portrait (up to
  /// 3:4), else a 9:16 area of its full height, centred between side bars.
  static void PlayAreaFor(int outputW, int outputH, int& w, int& h);
};

class Device {
public:
  /// One short vibration. On desktop: a brief screen shake (and a gamepad rumble when one is
  /// connected). Counted, so tests can ask.
  static void Vibrate();
  static int VibrateCount();
  /// Seconds of screen shake still to show (the renderer offsets the view while above 0).
  static float ShakeTimeLeft();
  static void AdvanceShake(float realSeconds);

  /// Day of the year, 1 to 366, of the local date (or of the date set by SetDate).
  static int DayOfYear();
  /// Overrides the local date (--date); false for a text that is not YYYY-MM-DD.
  static bool SetDate(const std::string& yyyyMmDd);
  static void ClearDate();
  /// The local date of the clock as YYYY-MM-DD (a recording keeps it, so its replay sees it).
  static std::string ClockDate();

  static std::string Platform(); // "Linux", "Android", ...
  static inline int targetFrameRate = 60;

  static void ResetForTests();
};

} // namespace engine
