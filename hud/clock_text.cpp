/*
 * Formats floats for display; under the default rounding mode ClockText turns 2.5 into "2" and 3.5
 * into "4".
 */
#include "hud/clock_text.h"

#include "engine/compat.h"

#include <charconv>
#include <cmath>

std::string ClockText(float seconds) { return std::to_string(int(std::nearbyint(seconds))); }

std::string ShortestText(float value) {
  char buf[32];
  auto [end, ec] = engine::ToChars(buf, buf + sizeof buf, value);
  return ec == std::errc() ? std::string(buf, end) : std::to_string(value);
}
