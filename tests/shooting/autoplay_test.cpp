// The bot plays whole games: they score, and the same seed plays the same game.
#include "app/scenario.h"
#include "core/global_variable.h"
#include "shooting/gm.h"
#include "tests/support/harness.h"

#include <cmath>
#include <gtest/gtest.h>

using namespace engine;

namespace {

// PlaySeconds builds a harness from a seeded scenario, steps it at 60 frames a second and copies
// the globals into an Outcome before the harness goes. The tests compare two outcomes of one seed
// for equality, or count the seeds whose score is high enough.
struct Outcome {
  int score;
  long long frames;
  float ballX, ballY;
  bool over;
};

Outcome PlaySeconds(uint64_t seed, float seconds) {
  testing_support::Harness h(app::Scenario{.seed = seed});
  const int frames = int(seconds * 60);
  h.Step(frames);
  const Vec3 p = GM::gm->playerBall->transform().position();
  return {GM::gm->score, frames, p.x, p.y, GlobalVariable::isGameOver};
}

TEST(Autoplay, SameSeedPlaysTheSameGame) {
  const Outcome a = PlaySeconds(42, 20);
  const Outcome b = PlaySeconds(42, 20);
  EXPECT_EQ(a.score, b.score);
  EXPECT_EQ(a.ballX, b.ballX);
  EXPECT_EQ(a.ballY, b.ballY);
  EXPECT_EQ(a.over, b.over);
}

TEST(Autoplay, TheBotScoresRegularly) {
  int scoring = 0;
  std::string scores;
  for (uint64_t seed : {1, 2, 3, 4, 5}) {
    const Outcome o = PlaySeconds(seed, 60);
    scores += std::to_string(o.score) + " ";
    // The bool adds 1 for a score of 6 or more; one of the five seeds may fall short.
    scoring += o.score >= 6;
  }
  EXPECT_GE(scoring, 4) << "scores by seed: " << scores;
}

} // namespace
