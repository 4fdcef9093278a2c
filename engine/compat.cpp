#include "engine/compat.h"

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace engine::compat {
namespace {

template <class F> F ReadBack(const char* text) {
  if constexpr (std::is_same_v<F, float>)
    return std::strtof(text, nullptr);
  else
    return std::strtod(text, nullptr);
}

template <class F> bool ReadsBackAs(uint64_t digits, int unitExponent, F value) {
  char text[48];
  std::snprintf(text, sizeof text, "%llue%d", static_cast<unsigned long long>(digits),
                unitExponent);
  return ReadBack<F>(text) == value;
}

// The fewest significant digits that read back to |value|: digits as a whole number and the
// power of ten of its last digit. The correctly rounded candidate is tried first (it is the
// closest); beside a power of two the interval that reads back is lopsided, so the neighbour one
// unit up or down can read back when the rounded one does not.
template <class F> void ShortestDigits(F value, uint64_t& digits, int& unitExponent) {
  const int most = std::is_same_v<F, float> ? 9 : 17;
  for (int count = 1; count <= most; ++count) {
    char text[48];
    std::snprintf(text, sizeof text, "%.*e", count - 1, static_cast<double>(value));
    const char* e = std::strchr(text, 'e');
    uint64_t d = 0;
    for (const char* c = text; c != e; ++c)
      if (*c >= '0' && *c <= '9') d = d * 10 + uint64_t(*c - '0');
    const int unit = std::atoi(e + 1) - (count - 1);
    for (uint64_t candidate : {d, d + 1, d - 1}) {
      if (candidate == 0 || !ReadsBackAs<F>(candidate, unit, value)) continue;
      digits = candidate;
      unitExponent = unit;
      while (digits % 10 == 0)
        digits /= 10, ++unitExponent;
      return;
    }
  }
  // Seventeen digits always read back; this is never reached for a finite value.
  digits = 0;
  unitExponent = 0;
}

std::to_chars_result Put(char* first, char* last, const std::string& text) {
  if (last - first < static_cast<std::ptrdiff_t>(text.size()))
    return {last, std::errc::value_too_large};
  std::memcpy(first, text.data(), text.size());
  return {first + text.size(), std::errc()};
}

template <class F> std::to_chars_result Shortest(char* first, char* last, F value) {
  const std::string sign = std::signbit(value) ? "-" : "";
  if (std::isnan(value)) return Put(first, last, sign + "nan");
  if (std::isinf(value)) return Put(first, last, sign + "inf");
  if (value == 0) return Put(first, last, sign + "0");

  uint64_t digits = 0;
  int unit = 0;
  ShortestDigits(std::fabs(value), digits, unit);
  const std::string s = std::to_string(digits);
  const int count = int(s.size());
  const int exponent = unit + count - 1; // power of ten of the first digit

  char expText[16];
  std::snprintf(expText, sizeof expText, "e%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
  const std::string scientific = s.substr(0, 1) + (count > 1 ? '.' + s.substr(1) : "") + expText;

  std::string fixed;
  if (unit >= 0) {
    // A whole number: written exactly, as the standard one does (the closest text of that length).
    char whole[400];
    std::snprintf(whole, sizeof whole, "%.0f", std::fabs(static_cast<double>(value)));
    fixed = whole;
  } else if (exponent >= 0) {
    fixed = s.substr(0, size_t(exponent + 1)) + "." + s.substr(size_t(exponent + 1));
  } else {
    fixed = "0." + std::string(size_t(-exponent - 1), '0') + s;
  }
  return Put(first, last, sign + (fixed.size() <= scientific.size() ? fixed : scientific));
}

bool StartsWithNoCase(const char* first, const char* last, const char* word) {
  for (; *word; ++word, ++first)
    if (first == last || (*first | 0x20) != *word) return false;
  return true;
}

// The length of the number at the start of [first, last), as std::from_chars would take it;
// 0 when there is none.
size_t PatternLength(const char* first, const char* last) {
  const char* p = first;
  if (p != last && *p == '-') ++p;
  if (StartsWithNoCase(p, last, "infinity")) return size_t(p + 8 - first);
  if (StartsWithNoCase(p, last, "inf")) return size_t(p + 3 - first);
  if (StartsWithNoCase(p, last, "nan")) {
    p += 3;
    const char* q = p;
    if (q != last && *q == '(') {
      ++q;
      while (q != last && (std::isalnum(static_cast<unsigned char>(*q)) || *q == '_'))
        ++q;
      if (q != last && *q == ')') p = q + 1;
    }
    return size_t(p - first);
  }
  auto isDigit = [&](const char* c) { return c != last && *c >= '0' && *c <= '9'; };
  size_t mantissaDigits = 0;
  while (isDigit(p))
    ++p, ++mantissaDigits;
  if (p != last && *p == '.') {
    ++p;
    while (isDigit(p))
      ++p, ++mantissaDigits;
  }
  if (mantissaDigits == 0) return 0;
  if (p != last && (*p == 'e' || *p == 'E')) {
    const char* q = p + 1;
    if (q != last && (*q == '+' || *q == '-')) ++q;
    if (isDigit(q)) {
      while (isDigit(q))
        ++q;
      p = q;
    }
  }
  return size_t(p - first);
}

template <class F> std::from_chars_result Decimal(const char* first, const char* last, F& value) {
  const size_t length = PatternLength(first, last);
  if (length == 0) return {first, std::errc::invalid_argument};
  // The pattern alone, ended, so strtod sees neither what follows nor a hex prefix.
  const std::string text(first, length);
  errno = 0;
  char* end = nullptr;
  const F read = std::is_same_v<F, float> ? F(std::strtof(text.c_str(), &end))
                                          : F(std::strtod(text.c_str(), &end));
  const char* stop = first + (end - text.c_str());
  if (errno == ERANGE && (std::isinf(read) || read == 0))
    return {stop, std::errc::result_out_of_range};
  value = read;
  return {stop, std::errc()};
}

} // namespace

std::to_chars_result ShortestToChars(char* first, char* last, double value) {
  return Shortest(first, last, value);
}
std::to_chars_result ShortestToChars(char* first, char* last, float value) {
  return Shortest(first, last, value);
}
std::from_chars_result DecimalFromChars(const char* first, const char* last, double& value) {
  return Decimal(first, last, value);
}
std::from_chars_result DecimalFromChars(const char* first, const char* last, float& value) {
  return Decimal(first, last, value);
}

} // namespace engine::compat
