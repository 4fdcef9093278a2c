#include "app/frame_stats.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <random>
#include <vector>

namespace {

// The summary's figures from the histogram match those of a full sort of the samples.
TEST(FrameStatsTest, QuantilesAndMeanMatchASortOfEverySample) {
  struct Case {
    const char* name;
    std::vector<double> samples;
  };
  std::mt19937 gen(5);
  std::lognormal_distribution<double> frameLike(std::log(40.0), 0.6);
  std::vector<double> spread;
  for (int i = 0; i < 20000; ++i)
    spread.push_back(frameLike(gen));
  spread.push_back(250000); // one long stall
  const Case cases[] = {
      {"one sample", {41.5}},
      {"constant", std::vector<double>(1000, 12.0)},
      {"two values", {5, 5, 5, 5, 900, 900}},
      {"frame-like spread", spread},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    app::FrameStats stats;
    double sum = 0;
    for (double v : c.samples)
      stats.Add(v), sum += v;
    std::vector<double> sorted = c.samples;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(stats.Count(), sorted.size());
    EXPECT_NEAR(stats.Mean(), sum / double(sorted.size()), 1e-9 * sum);
    for (double q : {0.0, 0.5, 0.99, 1.0}) {
      const double exact = sorted[std::min(sorted.size() - 1, size_t(q * double(sorted.size())))];
      EXPECT_NEAR(stats.Quantile(q), exact, exact * 0.011) << "q " << q;
    }
  }
}

TEST(FrameStatsTest, EmptyZeroAndOutOfRangeSamples) {
  app::FrameStats stats;
  EXPECT_EQ(stats.Mean(), 0);
  EXPECT_EQ(stats.Quantile(0.5), 0);
  stats.Add(0);
  stats.Add(-3);
  stats.Add(std::nan(""));
  EXPECT_EQ(stats.Count(), 3u);
  EXPECT_EQ(stats.Quantile(0.99), 0);
  stats.Add(1e30); // lands in the last bin instead of outside the table
  EXPECT_GT(stats.Quantile(1.0), 1e9);
}

// The first frame builds the scene and uploads its pictures: the worst frame leaves it out.
TEST(FrameStatsTest, TheLongestFrameLeavesTheFirstOut) {
  const struct {
    std::vector<double> samples;
    double max;
  } cases[] = {{{}, 0}, {{9000}, 0}, {{9000, 40, 1234.5, 41}, 1234.5}, {{3, 80, 7}, 80}};
  for (const auto& c : cases) {
    app::FrameStats stats;
    for (double v : c.samples)
      stats.Add(v);
    EXPECT_EQ(stats.MaxAfterFirst(), c.max) << c.samples.size() << " samples";
  }
}

} // namespace
