/*
 * Checks the number-to-text and text-to-number fallbacks of engine/compat.h against the standard
 * library's own std::to_chars and std::from_chars. One pair of helpers turns the same value into
 * text by each route, and the first two tests compare the results as strings, so a different
 * digit, sign or notation fails. The parsing tests compare value, end pointer and error code
 * together, since a caller needs all three to carry on from where a number ended.
 */
#include "engine/compat.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <gtest/gtest.h>
#include <limits>
#include <random>
#include <string>

namespace {

// The browser build's fallback must write every number exactly as the desktop's standard
// library does: saved files written in one are read in the other.
template <class F> std::string Standard(F v) {
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  // to_chars writes no terminating null, so the string must be cut at the returned end pointer.
  return std::string(buf, r.ptr);
}
template <class F> std::string Fallback(F v) {
  char buf[64];
  auto r = engine::compat::ShortestToChars(buf, buf + sizeof buf, v);
  // EXPECT and not ASSERT, because ASSERT can only be used in a function that returns void.
  EXPECT_EQ(r.ec, std::errc());
  return std::string(buf, r.ptr);
}

TEST(CompatToChars, MatchesTheStandardTextOnAwkwardValues) {
  // Several of these sit where the shorter notation changes: 1e6 is written "1e+06" and not
  // "1000000", while 0.00012 takes seven characters either way and the tie goes to plain notation.
  const float floats[] = {0.f,
                          -0.f,
                          1.f,
                          0.1f,
                          -2.5f,
                          100.f,
                          1e6f,
                          123456.f,
                          1234567.f,
                          12345678848.f,
                          16777216.f,
                          3.4028235e38f,
                          1e-45f,
                          1.17549435e-38f,
                          0.3f,
                          1e-5f,
                          0.00012f,
                          std::numeric_limits<float>::infinity(),
                          -std::numeric_limits<float>::infinity()};
  for (float f : floats) {
    EXPECT_EQ(Fallback(f), Standard(f)) << "float";
    // Widening changes the shortest text: 0.1f prints as 0.1, but as a double it needs
    // 0.10000000149011612.
    EXPECT_EQ(Fallback(double(f)), Standard(double(f))) << "double";
  }
  const double doubles[] = {0.1 + 0.2,
                            1e23,
                            9007199254740993.0,
                            5e-324,
                            1.7976931348623157e308,
                            123456789012345680000.0,
                            0.000001,
                            1e21,
                            1e22};
  for (double d : doubles)
    EXPECT_EQ(Fallback(d), Standard(d));
  EXPECT_EQ(Fallback(std::nan("")), "nan");
  EXPECT_EQ(Fallback(-std::nanf("")), "-nan");
}

TEST(CompatToChars, MatchesTheStandardTextOnPowersOfTwoAndRandomBits) {
  // Beside a power of two the interval that reads back is lopsided: the likeliest place to be a
  // digit longer than the standard.
  for (int e = -149; e < 128; ++e)
    for (float f : {std::ldexp(1.0f, e), std::nextafter(std::ldexp(1.0f, e), 0.f)})
      ASSERT_EQ(Fallback(f), Standard(f)) << e;
  for (int e = -1074; e < 1024; ++e)
    for (double d : {std::ldexp(1.0, e), std::nextafter(std::ldexp(1.0, e), 0.)})
      ASSERT_EQ(Fallback(d), Standard(d)) << e;
  // The fixed seed gives the same bit patterns on each run, so a failure can be repeated.
  std::mt19937_64 rng(13);
  for (int i = 0; i < 20000; ++i) {
    const uint64_t bits = rng();
    float f;
    double d;
    const uint32_t low = uint32_t(bits);
    std::memcpy(&f, &low, sizeof f);
    std::memcpy(&d, &bits, sizeof d);
    if (std::isfinite(f)) {
      ASSERT_EQ(Fallback(f), Standard(f));
    }
    if (std::isfinite(d)) {
      ASSERT_EQ(Fallback(d), Standard(d));
    }
    const float price = float(rng() % 1000000) / 100.f; // the game's everyday values
    ASSERT_EQ(Fallback(price), Standard(price));
  }
}

// "0.125" needs five characters and the buffer holds four. As with to_chars, the error comes with
// the end of the buffer as its pointer.
TEST(CompatToChars, ReportsATooSmallBuffer) {
  char buf[4];
  auto r = engine::compat::ShortestToChars(buf, buf + sizeof buf, 0.125);
  EXPECT_EQ(r.ec, std::errc::value_too_large);
  EXPECT_EQ(r.ptr, buf + sizeof buf);
}

TEST(CompatFromChars, AgreesWithTheStandardOnValueEndAndError) {
  const char* inputs[] = {"1.5",   "-0.25x",    "1e5",         "1e",     "1e+",      ".5",
                          "5.",    "",          "+1",          " 1",     "-",        ".",
                          "inf",   "-Infinity", "infx",        "nan",    "nan(1)",   "nan(",
                          "0x1p3", "1e999",     "-1e999",      "1e-999", "4.9e-324", "1e-40",
                          "12abc", "e5",        "3.4028236e38"};
  for (const char* in : inputs) {
    const char* end = in + std::strlen(in);
    // No input spells 7, so if just one of the two parsers writes its output on an error, the
    // values differ.
    double want = 7, got = 7;
    auto a = std::from_chars(in, end, want);
    auto b = engine::compat::DecimalFromChars(in, end, got);
    EXPECT_EQ(b.ec, a.ec) << in;
    EXPECT_EQ(b.ptr - in, a.ptr - in) << in;
    // NaN is unequal even to itself, so for NaN only the error and the end are compared.
    if (!std::isnan(want)) {
      EXPECT_EQ(got, want) << in;
    }
    // Floats need their own pass because their limits differ: "3.4028236e38" and "4.9e-324" fit a
    // double but are out of range for a float.
    float wantF = 7, gotF = 7;
    auto c = std::from_chars(in, end, wantF);
    auto d = engine::compat::DecimalFromChars(in, end, gotF);
    EXPECT_EQ(d.ec, c.ec) << in << " (float)";
    EXPECT_EQ(d.ptr - in, c.ptr - in) << in << " (float)";
    if (!std::isnan(wantF)) {
      EXPECT_EQ(gotF, wantF) << in << " (float)";
    }
  }
}

TEST(CompatFromChars, StopsAtTheEndOfTheRangeNotAtTheEndOfTheString) {
  const char text[] = "12345";
  float f = 0;
  auto r = engine::compat::DecimalFromChars(text, text + 2, f);
  EXPECT_EQ(r.ec, std::errc());
  EXPECT_EQ(r.ptr, text + 2);
  EXPECT_EQ(f, 12.f);
}

} // namespace
