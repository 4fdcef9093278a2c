// Prints the text of many numbers as engine::ToChars writes them, and how engine::FromChars
// reads a set of awkward texts. The desktop's standard library and the browser build's fallback
// must print the same lines: a save written in one is read in the other (scripts/compat_web
// compares the two).
#include "engine/compat.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>

namespace {

template <class F> void PrintText(F value) {
  char buf[64];
  auto r = engine::ToChars(buf, buf + sizeof buf, value);
  std::printf("%s %.*s\n", sizeof(F) == 4 ? "f" : "d", int(r.ptr - buf), buf);
}

// The value read is printed as its bits: C libraries write subnormals differently with %a.
template <class F> void PrintRead(const char* text) {
  F value = 7;
  const char* end = text + std::strlen(text);
  auto r = engine::FromChars(text, end, value);
  const bool ok = r.ec == std::errc();
  const bool range = r.ec == std::errc::result_out_of_range;
  uint64_t bits = 0;
  if (!std::isnan(value)) std::memcpy(&bits, &value, sizeof value);
  std::printf("read%s \"%s\" %s %d %llx\n", sizeof(F) == 4 ? "f" : "d", text,
              ok      ? "ok"
              : range ? "range"
                      : "invalid",
              int(r.ptr - text), static_cast<unsigned long long>(bits));
}

} // namespace

int main() {
  for (int e = -149; e < 128; ++e) {
    PrintText(std::ldexp(1.0f, e));
    PrintText(std::nextafter(std::ldexp(1.0f, e), 0.0f));
  }
  for (int e = -1074; e < 1024; ++e) {
    PrintText(std::ldexp(1.0, e));
    PrintText(std::nextafter(std::ldexp(1.0, e), 0.0));
  }
  std::mt19937_64 bits(13); // the same sequence on every standard library
  for (int i = 0; i < 20000; ++i) {
    const uint64_t b = bits();
    const uint32_t low = uint32_t(b);
    float f;
    double d;
    std::memcpy(&f, &low, sizeof f);
    std::memcpy(&d, &b, sizeof d);
    if (std::isfinite(f)) PrintText(f);
    if (std::isfinite(d)) PrintText(d);
    PrintText(float(b % 1000000) / 100.0f);
    PrintText(double(b % 100000000) / 1000.0);
  }
  for (double d : {0.0, -0.0, 0.1 + 0.2, 1e23, 5e-324, 1.7976931348623157e308, 1e21, 1e22,
                   double(INFINITY), -double(INFINITY)})
    PrintText(d);
  const char* texts[] = {
      "1.5",    "-0.25x",   "1e5",    "1e",    "1e+",   ".5",           "5.",
      "",       "+1",       " 1",     "-",     ".",     "inf",          "-Infinity",
      "infx",   "nan",      "nan(1)", "nan(",  "0x1p3", "1e999",        "-1e999",
      "1e-999", "4.9e-324", "1e-40",  "12abc", "e5",    "3.4028236e38", "0.30000000000000004"};
  for (const char* t : texts) {
    PrintRead<double>(t);
    PrintRead<float>(t);
  }
  return 0;
}
