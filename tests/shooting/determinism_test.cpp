// A seeded game is one game: the same world after the same frames, run after run, and the game
// recorded here on every platform the game builds for.
#include "app/scenario.h"
#include "engine/random.h"
#include "tests/support/harness.h"

#include <gtest/gtest.h>
#include <vector>

using testing_support::Harness;

namespace {

// The world's hash after each second of a bot-played game.
std::vector<uint64_t> HashEachSecond(const app::Scenario& scenario, int seconds) {
  Harness h(scenario);
  std::vector<uint64_t> hashes;
  for (int s = 0; s < seconds; ++s) {
    h.Step(60);
    hashes.push_back(app::WorldHash());
  }
  return hashes;
}

TEST(Determinism, ASeededGameReachesTheSameWorldInEveryRun) {
  for (bool battle : {false, true}) {
    const app::Scenario scenario{.seed = 42, .battle = battle};
    const auto first = HashEachSecond(scenario, 8);
    EXPECT_EQ(HashEachSecond(scenario, 8), first) << (battle ? "battle" : "single game");
  }
  EXPECT_NE(HashEachSecond({.seed = 43}, 1), HashEachSecond({.seed = 42}, 1))
      << "the hash sees what the seed changes";
}

// A change to the game that moves a body, a score or a random draw changes this number. When
// the change is meant, put the new value here; when it is not, the game has lost its
// determinism (a draw added at a scene's start, an unordered walk, uninitialised state).
TEST(Determinism, TheRecordedGameIsPlayedAgain) {
  constexpr uint64_t Recorded = 0xaceecb5c38c6a961ull;
  const uint64_t now = HashEachSecond({.seed = 42}, 5).back();
  EXPECT_EQ(now, Recorded) << std::hex << "the seeded game played differently: 0x" << now;
}

TEST(Random, FollowsTheRecordedSequence) {
  // splitmix64's published first output for seed 0 is the generator's first state word.
  engine::Random::Seed(0);
  EXPECT_EQ(engine::Random::State()[0], 0xe220a8397b1dcdafull);
  engine::Random::Seed(42);
  std::vector<uint64_t> raw;
  for (int i = 0; i < 3; ++i)
    raw.push_back(engine::Random::Next());
  std::vector<int> ints;
  for (int i = 0; i < 8; ++i)
    ints.push_back(engine::Random::Int(0, 9));
  std::vector<float> floats;
  for (int i = 0; i < 3; ++i)
    floats.push_back(engine::Random::Float(-1, 1));
  EXPECT_EQ(raw, (std::vector<uint64_t>{0x15780b2e0c2ec716ull, 0x6104d9866d113a7eull,
                                        0xae17533239e499a1ull}));
  EXPECT_EQ(ints, (std::vector<int>{3, 6, 4, 4, 7, 8, 5, 9}));
  EXPECT_EQ(floats, (std::vector<float>{-0x1.acb124p-2f, 0x1.343fb8p-1f, -0x1.6dbfbcp-2f}));
}

} // namespace
