// The stretch is done in two passes, each in a loop of plain integer sums: the picture's rows
// are first stretched across (each source row once, kept while the rows below still need it),
// then every output row is mixed from the two rows about it, tinted and blended. The second
// pass runs over contiguous rows, and the compiler widens it to several pixels at a time.
#include "engine/soft_stretch.h"

#include "engine/threads.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace engine {
namespace {

constexpr uint32_t Lanes = 0x00ff00ffu; // two channels of a pixel, 16 bits apart

// Where one output pixel samples the picture along one axis: the two source pixels about the
// centre of the output pixel, and the weight of the second, out of 256.
struct Step {
  int first, second;
  uint32_t weight;
};

// The steps for output pixels [c0, c1) of a run that starts at `at` and is `toLen` long, from a
// source run `fromLen` long starting at `fromAt`. Each comes from its own place in the whole
// run, so any part of the run gets the steps the whole would.
void Steps(int fromAt, int fromLen, int at, int toLen, bool mirror, int c0, int c1,
           std::vector<Step>& out) {
  out.resize(size_t(c1 - c0));
  for (int j = c0; j < c1; ++j) {
    int k = j - at;
    if (mirror) k = toLen - 1 - k;
    // The output pixel's centre in the source, in 1/65536 of a pixel: (k + 0.5) * from / to,
    // less half a pixel for the source pixels' own centres.
    const long long p = ((2LL * k + 1) * fromLen * 65536) / (2LL * toLen) - 32768;
    // Always two neighbours (but for a source one pixel long), so that a pair can be read at
    // once; past the last centre the weight is all on the second.
    Step s{0, fromLen > 1 ? 1 : 0, 0};
    if (fromLen > 1 && p > 0) {
      const long long i = p >> 16;
      if (i >= fromLen - 1)
        s = {fromLen - 2, fromLen - 1, 256};
      else
        s = {int(i), int(i) + 1, uint32_t(p >> 8) & 255};
    }
    s.first += fromAt, s.second += fromAt;
    out[size_t(j - c0)] = s;
  }
}

// a and b mixed, w/256 of b, each channel rounded.
inline uint32_t Mix(uint32_t a, uint32_t b, uint32_t w) {
  const uint32_t v = 256 - w;
  const uint32_t lo = ((a & Lanes) * v + (b & Lanes) * w + 0x00800080u) >> 8 & Lanes;
  const uint32_t hi = (((a >> 8) & Lanes) * v + ((b >> 8) & Lanes) * w + 0x00800080u) >> 8 & Lanes;
  return lo | hi << 8;
}

// x * y / 255, rounded, for bytes.
inline uint32_t Times(uint32_t x, uint32_t y) {
  const uint32_t t = x * y + 128;
  return (t + (t >> 8)) >> 8;
}

// Each 16-bit lane (at most 255 * 255) divided by 255, rounded.
inline uint32_t Div255(uint32_t x) {
  const uint32_t t = x + 0x00800080u;
  return ((t + ((t >> 8) & Lanes)) >> 8) & Lanes;
}

// The tint by byte: the channels at bits 0, 8 and 16 (in the layout's order) and alpha.
struct Factors {
  uint32_t c0, c8, c16, a;
};

// The tint and blend of one pixel `s` (already mixed) over `d`, as the wide loop below does it.
template <bool Blend, bool Colour, bool KeepAlpha>
inline uint32_t Finished(uint32_t s, uint32_t d, Factors t) {
  const uint32_t mask = KeepAlpha ? 0xffffffffu : 0x00ffffffu;
  if (Colour)
    s = Times(s & 255, t.c0) | Times((s >> 8) & 255, t.c8) << 8 |
        Times((s >> 16) & 255, t.c16) << 16 | (s & 0xff000000u);
  if (!Blend) return s & mask;
  const uint32_t a = Times(s >> 24, t.a), keep = 255 - a;
  // The source's alpha byte stands for 255: the alpha lane comes out as a + dstA * (1 - a).
  s |= 0xff000000u;
  const uint32_t lo = Div255((s & Lanes) * a + (d & Lanes) * keep);
  const uint32_t hi = Div255(((s >> 8) & Lanes) * a + ((d >> 8) & Lanes) * keep);
  return (lo | hi << 8) & mask;
}

#if defined(__SSE2__)
// Four channels of two pixels as 16-bit lanes; the same sums as the narrow code, lane for lane.
inline __m128i Div255Wide(__m128i x) { // x * 1/255, rounded, for x up to 255 * 255
  const __m128i t = _mm_add_epi16(x, _mm_set1_epi16(128));
  return _mm_srli_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), 8);
}

template <bool Blend, bool Colour, bool KeepAlpha>
inline __m128i FinishedWide(__m128i s, __m128i d, __m128i tint) {
  if (Colour || Blend) {
    // Colour and alpha tinted at once: the tint's alpha lane is 255 where only colour is.
    s = Div255Wide(_mm_mullo_epi16(s, tint));
  }
  if (!Blend) return s;
  const __m128i a = _mm_shufflehi_epi16(_mm_shufflelo_epi16(s, 0xff), 0xff);
  const __m128i keep = _mm_sub_epi16(_mm_set1_epi16(255), a);
  const __m128i alphaLane = _mm_set_epi16(255, 0, 0, 0, 255, 0, 0, 0);
  s = _mm_or_si128(s, alphaLane);
  return Div255Wide(_mm_add_epi16(_mm_mullo_epi16(s, a), _mm_mullo_epi16(d, keep)));
}
#endif

// One output row: the stretched rows `above` and `below` mixed (w/256 of `below`), tinted,
// then set or blended into `out`.
template <bool Blend, bool Colour, bool Between, bool KeepAlpha>
void Finish(uint32_t* out, const uint32_t* above, const uint32_t* below, int n, uint32_t w,
            Factors t) {
  int i = 0;
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128(), half = _mm_set1_epi16(128);
  const __m128i wb = _mm_set1_epi16(short(w)), wa = _mm_set1_epi16(short(256 - w));
  // The colour tint where colour is tinted, and alpha's wherever alpha is: the lanes in the
  // pixel's own order.
  const __m128i tint =
      _mm_set_epi16(short(t.a), short(Colour ? t.c16 : 255), short(Colour ? t.c8 : 255),
                    short(Colour ? t.c0 : 255), short(t.a), short(Colour ? t.c16 : 255),
                    short(Colour ? t.c8 : 255), short(Colour ? t.c0 : 255));
  const __m128i mask = _mm_set1_epi32(KeepAlpha ? -1 : 0x00ffffff);
  for (; i + 4 <= n; i += 4) {
    const __m128i pa = _mm_loadu_si128(reinterpret_cast<const __m128i*>(above + i));
    __m128i lo = _mm_unpacklo_epi8(pa, zero), hi = _mm_unpackhi_epi8(pa, zero);
    if (Between) {
      const __m128i pb = _mm_loadu_si128(reinterpret_cast<const __m128i*>(below + i));
      const __m128i blo = _mm_unpacklo_epi8(pb, zero), bhi = _mm_unpackhi_epi8(pb, zero);
      lo = _mm_srli_epi16(
          _mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(lo, wa), _mm_mullo_epi16(blo, wb)), half), 8);
      hi = _mm_srli_epi16(
          _mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(hi, wa), _mm_mullo_epi16(bhi, wb)), half), 8);
    }
    __m128i dlo = zero, dhi = zero;
    if (Blend) {
      const __m128i pd = _mm_loadu_si128(reinterpret_cast<const __m128i*>(out + i));
      dlo = _mm_unpacklo_epi8(pd, zero), dhi = _mm_unpackhi_epi8(pd, zero);
    }
    lo = FinishedWide<Blend, Colour, KeepAlpha>(lo, dlo, tint);
    hi = FinishedWide<Blend, Colour, KeepAlpha>(hi, dhi, tint);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i),
                     _mm_and_si128(_mm_packus_epi16(lo, hi), mask));
  }
#endif
  for (; i < n; ++i) {
    const uint32_t s = Between ? Mix(above[i], below[i], w) : above[i];
    out[i] = Finished<Blend, Colour, KeepAlpha>(s, out[i], t);
  }
}

using FinishFn = void (*)(uint32_t*, const uint32_t*, const uint32_t*, int, uint32_t, Factors);

template <bool Blend, bool Colour, bool KeepAlpha> FinishFn Pick(bool between) {
  return between ? Finish<Blend, Colour, true, KeepAlpha> : Finish<Blend, Colour, false, KeepAlpha>;
}

FinishFn PickFinish(bool blend, bool colour, bool between, bool keepAlpha) {
  if (blend) {
    if (colour)
      return keepAlpha ? Pick<true, true, true>(between) : Pick<true, true, false>(between);
    return keepAlpha ? Pick<true, false, true>(between) : Pick<true, false, false>(between);
  }
  if (colour)
    return keepAlpha ? Pick<false, true, true>(between) : Pick<false, true, false>(between);
  return keepAlpha ? Pick<false, false, true>(between) : Pick<false, false, false>(between);
}

// A source row stretched across, for the output's columns being drawn.
struct Across {
  int row = -1;
  std::vector<uint32_t> px;
};

// The columns' steps, with each one's weights laid out as the wide loop multiplies a pair of
// pixels: four lanes of the first's, four of the second's.
struct Columns {
  std::vector<Step> steps;
  std::vector<uint16_t> weights;
  void Weigh() {
    weights.resize(steps.size() * 8);
    for (size_t i = 0; i < steps.size(); ++i)
      for (int k = 0; k < 4; ++k) {
        weights[i * 8 + size_t(k)] = uint16_t(256 - steps[i].weight);
        weights[i * 8 + 4 + size_t(k)] = uint16_t(steps[i].weight);
      }
  }
};

void StretchAcross(const uint32_t* src, const Columns& columns, uint32_t* out) {
  const std::vector<Step>& steps = columns.steps;
  const size_t n = steps.size();
  size_t i = 0;
#if defined(__SSE2__)
  // Each output pixel reads its two neighbours as one 8-byte pair (they are always next to each
  // other, but for a source one pixel wide).
  if (n > 0 && steps[0].second != steps[0].first) {
    const __m128i zero = _mm_setzero_si128(), half = _mm_set1_epi16(128);
    const __m128i* w = reinterpret_cast<const __m128i*>(columns.weights.data());
    for (; i + 2 <= n; i += 2) {
      const __m128i p0 = _mm_unpacklo_epi8(
          _mm_loadl_epi64(reinterpret_cast<const __m128i*>(src + steps[i].first)), zero);
      const __m128i p1 = _mm_unpacklo_epi8(
          _mm_loadl_epi64(reinterpret_cast<const __m128i*>(src + steps[i + 1].first)), zero);
      const __m128i x0 = _mm_mullo_epi16(p0, _mm_loadu_si128(w + i));
      const __m128i x1 = _mm_mullo_epi16(p1, _mm_loadu_si128(w + i + 1));
      __m128i sum = _mm_add_epi16(_mm_unpacklo_epi64(x0, x1), _mm_unpackhi_epi64(x0, x1));
      sum = _mm_srli_epi16(_mm_add_epi16(sum, half), 8);
      _mm_storel_epi64(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(sum, sum));
    }
  }
#endif
  for (; i < n; ++i) {
    const Step& c = steps[i];
    out[i] = Mix(src[c.first], src[c.second], c.weight);
  }
}

PixelRect Intersect(PixelRect a, PixelRect b) {
  const int x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
  const int x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
  return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

// The output rows of `area` (within the stretch's whole rectangle and the target).
void StretchRows(const Pixels& picture, const Pixels& target, const SoftStretch& s, PixelRect from,
                 PixelRect area) {
  thread_local Columns columns;
  thread_local std::vector<Step> rows;
  thread_local Across kept[2];
  Steps(from.x, from.w, s.to.x, s.to.w, s.mirrorX, area.x, area.x + area.w, columns.steps);
  Steps(from.y, from.h, s.to.y, s.to.h, s.mirrorY, area.y, area.y + area.h, rows);
  // A picture as wide as its place and upright needs no stretching across: its rows are used
  // as they are.
  const bool sameWidth = from.w == s.to.w && !s.mirrorX;
  const int firstColumn = from.x + (area.x - s.to.x);
  if (!sameWidth) columns.Weigh();
  for (Across& k : kept) {
    k.row = -1;
    if (!sameWidth) k.px.resize(size_t(area.w));
  }
  // Source row `row` stretched across; the row kept for `other` (the other row the output row
  // mixes) stays.
  auto across = [&](int row, int other) -> const uint32_t* {
    const uint32_t* src = picture.Row(row);
    if (sameWidth) return src + firstColumn;
    for (Across& k : kept)
      if (k.row == row) return k.px.data();
    Across& k = kept[0].row == other ? kept[1] : kept[0];
    StretchAcross(src, columns, k.px.data());
    k.row = row;
    return k.px.data();
  };

  const bool white = (s.r & s.g & s.b) == 255;
  const uint32_t c0 = target.rShift == 0 ? s.r : s.b, c16 = target.rShift == 16 ? s.r : s.b;
  const Factors tint{c0, s.g, c16, s.a};
  const FinishFn mixed = PickFinish(s.blend, !white, true, target.alpha);
  const FinishFn plain = PickFinish(s.blend, !white, false, target.alpha);
  if (!sameWidth && from.h > s.to.h) {
    // Shrunk from top to bottom, nearly every source row would be stretched across for fewer
    // output rows: each output row's two source rows are mixed first, over the columns it
    // reads, and that one row is stretched across.
    thread_local std::vector<uint32_t> down, wide;
    down.resize(size_t(picture.w));
    wide.resize(size_t(area.w));
    int lo = picture.w, hi = 0;
    for (const Step& c : columns.steps)
      lo = std::min(lo, c.first), hi = std::max(hi, c.second + 1);
    const FinishFn mix = PickFinish(false, false, true, true);
    for (int y = 0; y < area.h; ++y) {
      const Step& r = rows[size_t(y)];
      const uint32_t* src = picture.Row(r.first);
      if (r.weight != 0) {
        mix(down.data() + lo, src + lo, picture.Row(r.second) + lo, hi - lo, r.weight, tint);
        src = down.data();
      }
      StretchAcross(src, columns, wide.data());
      plain(target.Row(area.y + y) + area.x, wide.data(), wide.data(), area.w, 0, tint);
    }
    return;
  }
  for (int y = 0; y < area.h; ++y) {
    const Step& r = rows[size_t(y)];
    const uint32_t* above = across(r.first, r.second);
    uint32_t* out = target.Row(area.y + y) + area.x;
    if (r.weight == 0) {
      plain(out, above, above, area.w, 0, tint);
    } else {
      const uint32_t* below = across(r.second, r.first);
      mixed(out, above, below, area.w, r.weight, tint);
    }
  }
}

// A second thread for the lower half of a large stretch (a panel growing over the screen, a
// new size each frame): it waits for work, does it, and says so.
class Helper {
public:
  static Helper* Get() {
    static Helper* helper = Threads::Available() ? new Helper : nullptr; // lives to the end
    return helper;
  }
  // One stretch at a time has it; another, meanwhile, does without.
  bool Take() { return !taken_.test_and_set(std::memory_order_acquire); }
  void Start(std::function<void()> job) {
    {
      std::lock_guard<std::mutex> lock(m_);
      job_ = std::move(job);
      busy_ = true;
    }
    wake_.notify_one();
  }
  void Wait() {
    std::unique_lock<std::mutex> lock(m_);
    done_.wait(lock, [&] { return !busy_; });
    taken_.clear(std::memory_order_release);
  }

private:
  Helper() {
    std::thread([this] { Run(); }).detach();
  }
  void Run() {
    for (;;) {
      std::function<void()> job;
      {
        std::unique_lock<std::mutex> lock(m_);
        wake_.wait(lock, [&] { return busy_ && job_; });
        job = std::move(job_);
        job_ = nullptr;
      }
      job();
      {
        std::lock_guard<std::mutex> lock(m_);
        busy_ = false;
      }
      done_.notify_one();
    }
  }
  std::mutex m_;
  std::condition_variable wake_, done_;
  std::function<void()> job_;
  bool busy_ = false;
  std::atomic_flag taken_ = ATOMIC_FLAG_INIT;
};

// Below this many pixels, waking the second thread costs more than it saves.
constexpr long long SplitPixels = 128 * 1024;

// How long this thread has waited for the second one, in all.
thread_local double waited = 0;

} // namespace

void Stretch(const Pixels& picture, const Pixels& target, const SoftStretch& s, PixelRect clip) {
  // A part reaching past the picture (a rounded edge) is the part within it.
  const PixelRect from = Intersect(s.from, {0, 0, picture.w, picture.h});
  if (from.w <= 0 || from.h <= 0 || s.to.w <= 0 || s.to.h <= 0 || (s.blend && s.a == 0)) return;
  const PixelRect area = Intersect(Intersect(clip, {0, 0, target.w, target.h}), s.to);
  if (area.w <= 0 || area.h <= 0) return;
  // Each row's pixels come from the whole rectangle alone, so halves drawn apart meet exactly.
  InHalves((long long)area.w * area.h, area.h, [&](int y0, int y1) {
    StretchRows(picture, target, s, from, {area.x, area.y + y0, area.w, y1 - y0});
  });
}

void InHalves(long long pixels, int rows, const std::function<void(int, int)>& band) {
  Helper* helper = pixels >= SplitPixels && rows > 1 ? Helper::Get() : nullptr;
  if (!helper || !helper->Take()) {
    band(0, rows);
    return;
  }
  const int half = rows / 2;
  helper->Start([&] { band(half, rows); });
  band(0, half);
  const auto waitStart = std::chrono::steady_clock::now();
  helper->Wait();
  waited += std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - waitStart)
                .count();
}

double WaitedMicros() { return waited; }

} // namespace engine
