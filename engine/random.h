// The engine-wide random generator, seeded once (by --seed or the clock). Helpers say what they
// mean about their ends, so each draw of the game can use the one that matches it literally.
#pragma once

#include <array>
#include <cstdint>

namespace engine {

class Random {
public:
  static void Seed(uint64_t seed);
  static uint64_t CurrentSeed();

  /// Integer from a to b, both ends included.
  static int Int(int a, int b);
  /// Integer in [a, b): b excluded. Returns a when b <= a.
  static int IntExclusive(int a, int b);
  /// Float from a to b, both ends included.
  static float Float(float a, float b);
  /// Raw 64 random bits.
  static uint64_t Next();
  /// The generator's whole state, so a determinism check can see every draw made so far.
  static std::array<uint64_t, 4> State();
};

} // namespace engine
