// The CPU time of each frame, summarised for --summary: a fixed-size histogram, so a session of
// any length costs the same few kilobytes (one sample a frame used to grow without limit).
#pragma once

#include <array>
#include <cstdint>

namespace app {

class FrameStats {
public:
  /// Adds one frame's CPU time, in microseconds (negative counts as 0).
  void Add(double micros);
  uint64_t Count() const { return count_; }
  /// Exact mean of what was added; 0 when nothing was.
  double Mean() const;
  /// The q-quantile (0..1) within one bin's width, about 1 % of the value; 0 when empty.
  double Quantile(double q) const;
  /// The longest frame but the first (which builds the first scene and uploads its pictures),
  /// exact; 0 with fewer than two frames.
  double MaxAfterFirst() const { return maxAfterFirst_; }

private:
  // Bin 0 holds everything below MinMicros; bin i > 0 covers MinMicros * Growth^(i-1) up to
  // MinMicros * Growth^i; the last bin also holds everything above its range.
  static constexpr double MinMicros = 0.1;
  static constexpr double Growth = 1.02;
  static constexpr int Bins = 1200; // 0.1 µs * 1.02^1199 is about 2 hours: any real frame
  std::array<uint64_t, Bins> bins_{};
  uint64_t count_ = 0;
  double sum_ = 0;
  double maxAfterFirst_ = 0;
};

} // namespace app
