#include "engine/random.h"

namespace engine {
namespace {

// xoshiro256** seeded through splitmix64: small, fast, and the same sequence on every
// platform and standard library (std:: distributions are not).
struct State {
  uint64_t s[4] = {0x9E3779B97F4A7C15ull, 0xBF58476D1CE4E5B9ull, 0x94D049BB133111EBull, 1};
  uint64_t seed = 0;
} state;

uint64_t SplitMix(uint64_t& x) {
  uint64_t z = (x += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

uint64_t Rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

// Uniform integer in [0, n) without modulo bias.
uint64_t Below(uint64_t n) {
  if (n <= 1) return 0;
  uint64_t limit = UINT64_MAX - UINT64_MAX % n;
  uint64_t r;
  do
    r = Random::Next();
  while (r >= limit);
  return r % n;
}

} // namespace

void Random::Seed(uint64_t seed) {
  state.seed = seed;
  uint64_t x = seed;
  for (uint64_t& word : state.s)
    word = SplitMix(x);
}

uint64_t Random::CurrentSeed() { return state.seed; }

std::array<uint64_t, 4> Random::State() { return {state.s[0], state.s[1], state.s[2], state.s[3]}; }

uint64_t Random::Next() {
  uint64_t* s = state.s;
  const uint64_t result = Rotl(s[1] * 5, 7) * 9;
  const uint64_t t = s[1] << 17;
  s[2] ^= s[0];
  s[3] ^= s[1];
  s[1] ^= s[2];
  s[0] ^= s[3];
  s[2] ^= t;
  s[3] = Rotl(s[3], 45);
  return result;
}

int Random::Int(int a, int b) {
  if (b < a) return a;
  return int(int64_t(a) + int64_t(Below(uint64_t(int64_t(b) - int64_t(a)) + 1)));
}

int Random::IntExclusive(int a, int b) {
  if (b <= a) return a;
  return int(int64_t(a) + int64_t(Below(uint64_t(int64_t(b) - int64_t(a)))));
}

float Random::Float(float a, float b) {
  // 24 random bits over 2^24 steps, so both a and b can come out.
  const float u = float(Next() >> 40) / float((1u << 24) - 1);
  return a + (b - a) * u;
}

} // namespace engine
