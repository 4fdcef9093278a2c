// Device services: the screen, vibration, the local date, platform identity and frame rate.
#pragma once

#include <string>

namespace engine {

class Screen {
public:
  static inline int width = 1080; // logical screen, pixels
  static inline int height = 1920;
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

  static std::string Platform(); // "Linux", "Android", ...
  static inline int targetFrameRate = 60;

  static void ResetForTests();
};

} // namespace engine
