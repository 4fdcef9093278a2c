// Standard-library gaps of the browser build's older libc++, filled so shared code reads the same
// on every build: coroutines live in std::experimental there, and floating-point to_chars and
// from_chars are missing. Where the standard library has them (the desktop), they are used as
// they stand, so the desktop's text of every number stays exactly what it always was.
#pragma once

#include <charconv>
#include <system_error>
#include <type_traits>
#include <version>

#if __has_include(<coroutine>)
#include <coroutine>
namespace engine::coro {
using std::coroutine_handle;
using std::suspend_always;
using std::suspend_never;
} // namespace engine::coro
#else
#include <experimental/coroutine>
namespace engine::coro {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
} // namespace engine::coro
#endif

namespace engine {

namespace compat {
// Shortest text that reads back to the same value, in the form std::to_chars gives it: fixed or
// scientific, whichever is shorter (fixed on a tie); "inf", "-inf", "nan", "-nan" for the rest.
std::to_chars_result ShortestToChars(char* first, char* last, double value);
std::to_chars_result ShortestToChars(char* first, char* last, float value);
// Reads a decimal number as std::from_chars does: no leading space or '+', "inf", "infinity"
// and "nan(...)" taken, a value out of range reported and left unstored.
std::from_chars_result DecimalFromChars(const char* first, const char* last, double& value);
std::from_chars_result DecimalFromChars(const char* first, const char* last, float& value);
} // namespace compat

#if defined(__cpp_lib_to_chars) || defined(__GLIBCXX__)
inline constexpr bool kStandardFloatChars = true;
#else
inline constexpr bool kStandardFloatChars = false;
#endif

/// std::to_chars for any number; floating point gives the shortest round-trip text.
template <class N> std::to_chars_result ToChars(char* first, char* last, N value) {
  if constexpr (std::is_floating_point_v<N> && !kStandardFloatChars)
    return compat::ShortestToChars(first, last, value);
  else
    return std::to_chars(first, last, value);
}

/// std::from_chars for any number.
template <class N> std::from_chars_result FromChars(const char* first, const char* last, N& value) {
  if constexpr (std::is_floating_point_v<N> && !kStandardFloatChars)
    return compat::DecimalFromChars(first, last, value);
  else
    return std::from_chars(first, last, value);
}

} // namespace engine
