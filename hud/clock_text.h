// The clock's text, as every scene writes it.
#pragma once

#include <string>

/// Rounds to the nearest whole number, a half going to the even neighbour, and writes it
/// without decimals (the clock's text).
std::string ClockText(float seconds);
/// The shortest text that reads back as the same float (20, 7.5).
std::string ShortestText(float value);
