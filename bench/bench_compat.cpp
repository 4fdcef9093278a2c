// The browser build writes every saved number with the fallback for the shortest round-trip
// text (its libc++ has no floating-point to_chars); this is its cost beside the standard one
// the desktop uses, for the kind of values a save holds.
#include "engine/compat.h"

#include <benchmark/benchmark.h>
#include <random>
#include <vector>

namespace {

std::vector<double> SaveLikeValues() {
  std::mt19937 gen(7);
  std::vector<double> values;
  for (int i = 0; i < 256; ++i)
    values.push_back(double(gen() % 100000) / 100.0); // prices, volumes, timings
  return values;
}

template <bool Fallback> void BM_DoubleToChars(benchmark::State& state) {
  const std::vector<double> values = SaveLikeValues();
  char buf[64];
  size_t i = 0;
  for (auto _ : state) {
    const double v = values[i++ & 255];
    auto r = Fallback ? engine::compat::ShortestToChars(buf, buf + sizeof buf, v)
                      : std::to_chars(buf, buf + sizeof buf, v);
    benchmark::DoNotOptimize(r.ptr);
  }
}
BENCHMARK(BM_DoubleToChars<false>)->Name("BM_DoubleToChars/standard");
BENCHMARK(BM_DoubleToChars<true>)->Name("BM_DoubleToChars/fallback");

template <bool Fallback> void BM_FloatToChars(benchmark::State& state) {
  const std::vector<double> values = SaveLikeValues();
  char buf[64];
  size_t i = 0;
  for (auto _ : state) {
    const float v = float(values[i++ & 255]);
    auto r = Fallback ? engine::compat::ShortestToChars(buf, buf + sizeof buf, v)
                      : std::to_chars(buf, buf + sizeof buf, v);
    benchmark::DoNotOptimize(r.ptr);
  }
}
BENCHMARK(BM_FloatToChars<false>)->Name("BM_FloatToChars/standard");
BENCHMARK(BM_FloatToChars<true>)->Name("BM_FloatToChars/fallback");

} // namespace
