#include "app/frame_stats.h"

#include <algorithm>
#include <cmath>

namespace app {

void FrameStats::Add(double micros) {
  if (!(micros > 0)) micros = 0; // also NaN
  int bin = 0;
  if (micros >= MinMicros) {
    const double steps = std::log(micros / MinMicros) / std::log(Growth);
    bin = int(std::min(double(Bins - 1), std::floor(steps) + 1));
  }
  ++bins_[size_t(bin)];
  if (count_ > 0) maxAfterFirst_ = std::max(maxAfterFirst_, micros);
  ++count_;
  sum_ += micros;
}

double FrameStats::Mean() const { return count_ ? sum_ / double(count_) : 0; }

double FrameStats::Quantile(double q) const {
  if (count_ == 0) return 0;
  // The sample of this rank in sorted order, as a sort of every sample would pick it.
  const uint64_t rank = std::min(count_ - 1, uint64_t(std::clamp(q, 0.0, 1.0) * double(count_)));
  uint64_t seen = 0;
  for (int i = 0; i < Bins; ++i) {
    seen += bins_[size_t(i)];
    if (seen <= rank) continue;
    if (i == 0) return 0;
    // The middle of the bin on a log scale is within half a bin of any sample in it.
    return MinMicros * std::pow(Growth, double(i) - 0.5);
  }
  return MinMicros * std::pow(Growth, double(Bins - 1));
}

} // namespace app
