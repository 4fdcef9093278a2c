/*
 * Turns an output size into the portrait play area and keeps the vibration count, shake countdown
 * and date override in one shared state. Vibrate restarts the countdown, which AdvanceShake runs
 * down to 0. A date accepted by SetDate is stored as a day number and answers DayOfYear until
 * ClearDate or ResetForTests, while ClockDate still reads the clock.
 */
#include "engine/device.h"

#include "engine/system.h"

#include <cmath>
#include <cstdio>
#include <ctime>

namespace engine {

void Screen::PlayAreaFor(int outputW, int outputH, int& w, int& h) {
  constexpr double WidestPortrait = 3.0 / 4.0, LandscapeShape = 9.0 / 16.0;
  w = outputW;
  h = outputH;
  // 1920x1080 has ratio 1.78, so w becomes 607.5 rounded to 608; exactly 3:4 keeps its full width.
  if (outputH > 0 && double(outputW) / double(outputH) > WidestPortrait)
    w = int(std::lround(outputH * LandscapeShape));
}
namespace {

constexpr float ShakeSeconds = 0.18f;

struct DeviceState {
  int vibrations = 0;
  float shake = 0;
  int overrideDay = 0; // 0: use the clock
} d;

bool IsLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

std::tm LocalNow() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
#if defined(_WIN32)
  localtime_s(&local, &now);
#else
  localtime_r(&now, &local);
#endif
  return local;
}

} // namespace

void Device::Vibrate() {
  ++d.vibrations;
  d.shake = ShakeSeconds;
  system::RumbleGamepads(); // a connected gamepad rumbles too
}

int Device::VibrateCount() { return d.vibrations; }
float Device::ShakeTimeLeft() { return d.shake; }
void Device::AdvanceShake(float s) { d.shake = d.shake > s ? d.shake - s : 0; }

int Device::DayOfYear() {
  if (d.overrideDay > 0) return d.overrideDay;
  const std::tm local = LocalNow();
  return local.tm_yday + 1;
}

bool Device::SetDate(const std::string& text) {
  int y = 0, m = 0, day = 0;
  char tail = 0;
  // The fourth conversion catches leftovers: "2024-1-123" has ten characters, but its 3 lands in
  // tail, sscanf returns 4 and the text is refused.
  if (text.size() != 10 || std::sscanf(text.c_str(), "%4d-%2d-%2d%c", &y, &m, &day, &tail) != 3)
    return false;
  static const int monthDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (y < 1 || m < 1 || m > 12 || day < 1) return false;
  const int inMonth = monthDays[m - 1] + (m == 2 && IsLeap(y) ? 1 : 0);
  if (day > inMonth) return false;
  int yday = day;
  // 2024-03-01 gives 1 + 31 + 29 = 61, counted from 1 like tm_yday + 1.
  for (int i = 0; i < m - 1; ++i)
    yday += monthDays[i] + (i == 1 && IsLeap(y) ? 1 : 0);
  d.overrideDay = yday;
  return true;
}

void Device::ClearDate() { d.overrideDay = 0; }

std::string Device::ClockDate() {
  const std::tm local = LocalNow();
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", (local.tm_year + 1900) % 10000,
                (local.tm_mon + 1) % 100, local.tm_mday % 100);
  return text;
}

std::string Device::Platform() { return system::PlatformName(); }

void Device::ResetForTests() { d = DeviceState{}; }

} // namespace engine
