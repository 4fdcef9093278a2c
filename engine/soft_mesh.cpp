#include "engine/soft_mesh.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace engine {
namespace {

// Vertices are placed on a grid of 1/256 pixel: edges are then exact integer sums, so two
// triangles sharing an edge test its pixels with the very same numbers.
constexpr int SubBits = 8;
constexpr int64_t Sub = int64_t(1) << SubBits;
constexpr float MaxCoord = 16384;
constexpr int MaxPictureSide = 8192;
// Values that vary over a triangle (texel places, colours) step in 16.16 fixed point.
constexpr int FracBits = 16;
constexpr double One = double(1 << FracBits);
constexpr int32_t Limit = 1 << 30;

int64_t FloorDiv(int64_t n, int64_t d) { // d > 0
  return n >= 0 ? n / d : -((-n + d - 1) / d);
}
int64_t CeilDiv(int64_t n, int64_t d) { return -FloorDiv(-n, d); }

int64_t Fixed(double f) {
  constexpr double Most = 4503599627370496.0; // 2^52
  if (!(f > -Most)) return -int64_t(Most);    // not a number too
  if (!(f < Most)) return int64_t(Most);
  return std::llround(f);
}
int32_t Narrow(int64_t f) { return int32_t(std::clamp<int64_t>(f, -Limit, Limit)); }

// x * y / 255, rounded, for x, y in 0..255.
uint32_t Mul255(uint32_t x, uint32_t y) {
  const uint32_t t = x * y + 128;
  return (t + (t >> 8)) >> 8;
}

// src over dst, with src's alpha `a`. Two channels share each 32-bit word (their products fit in
// 16 bits), and the alpha lane computes a * 255 + dstA * (255 - a), divided by 255 with the rest.
// `mask` clears the top byte of a screen without alpha.
inline uint32_t Over(uint32_t dst, uint32_t src, uint32_t a, uint32_t mask) {
  constexpr uint32_t M = 0x00ff00ffu;
  const uint32_t keep = 255 - a, s = src | 0xff000000u;
  uint32_t lo = (s & M) * a + (dst & M) * keep + 0x00800080u;
  uint32_t hi = ((s >> 8) & M) * a + ((dst >> 8) & M) * keep + 0x00800080u;
  lo = ((lo + ((lo >> 8) & M)) >> 8) & M;
  hi = ((hi + ((hi >> 8) & M)) >> 8) & M;
  return (lo | hi << 8) & mask;
}

// Four pixels at a time, their channels in 16-bit lanes, two pixels to a vector: the sums above,
// the same to the bit, so a pixel comes out alike wherever a run starts.
typedef uint8_t u8x16 __attribute__((vector_size(16)));
typedef uint16_t u16x8 __attribute__((vector_size(16)));

struct Four {
  u16x8 lo, hi; // pixels 0 and 1, 2 and 3
};
Four Widen(const uint32_t* px) {
#if defined(__SSE2__)
  const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(px)), z = _mm_setzero_si128();
  return {u16x8(_mm_unpacklo_epi8(b, z)), u16x8(_mm_unpackhi_epi8(b, z))};
#else
  u8x16 b;
  std::memcpy(&b, px, sizeof b);
  const u8x16 z{};
  return {
      u16x8(__builtin_shufflevector(b, z, 0, 16, 1, 16, 2, 16, 3, 16, 4, 16, 5, 16, 6, 16, 7, 16)),
      u16x8(__builtin_shufflevector(b, z, 8, 16, 9, 16, 10, 16, 11, 16, 12, 16, 13, 16, 14, 16, 15,
                                    16))};
#endif
}
// The same from four words in registers, not through memory, which would stall a load.
Four WidenWords(uint32_t p0, uint32_t p1, uint32_t p2, uint32_t p3) {
#if defined(__SSE2__)
  const __m128i b = _mm_set_epi32(int(p3), int(p2), int(p1), int(p0)), z = _mm_setzero_si128();
  return {u16x8(_mm_unpacklo_epi8(b, z)), u16x8(_mm_unpackhi_epi8(b, z))};
#else
  const uint32_t px[4] = {p0, p1, p2, p3};
  return Widen(px);
#endif
}
// Back to bytes (every lane holds 0 to 255), the top byte cleared where `mask` says.
void Store(uint32_t* px, Four f, uint32_t mask) {
#if defined(__SSE2__)
  const __m128i b =
      _mm_and_si128(_mm_packus_epi16(__m128i(f.lo), __m128i(f.hi)), _mm_set1_epi32(int(mask)));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(px), b);
#else
  const u8x16 b = __builtin_shufflevector(u8x16(f.lo), u8x16(f.hi), 0, 2, 4, 6, 8, 10, 12, 14, 16,
                                          18, 20, 22, 24, 26, 28, 30);
  uint32_t out[4];
  std::memcpy(out, &b, sizeof out);
  for (int i = 0; i < 4; ++i)
    px[i] = out[i] & mask;
#endif
}
// x / 255, rounded, as Mul255 does it.
u16x8 Div255(u16x8 x) {
  x += 128;
  return (x + (x >> 8)) >> 8;
}
// Over, for two pixels.
u16x8 OverLanes(u16x8 dst, u16x8 src) {
  const u16x8 a = __builtin_shufflevector(src, src, 3, 3, 3, 3, 7, 7, 7, 7);
  const u16x8 opaque = {0, 0, 0, 255, 0, 0, 0, 255};
  return Div255((src | opaque) * a + dst * (255 - a));
}

// Runs `block` over [x0, x1] four pixels at a time; the last few go through a copy of four.
template <class BlockFn> void InFours(uint32_t* out, int x0, int x1, BlockFn block) {
  int x = x0;
  for (; x + 3 <= x1; x += 4)
    block(out + x, x, 4);
  if (x <= x1) {
    uint32_t part[4] = {};
    const int n = x1 - x + 1;
    std::copy(out + x, out + x1 + 1, part);
    block(part, x, n);
    std::copy(part, part + n, out + x);
  }
}

// A value over a triangle: at pixel (x, y), base + x * dx + y * dy, in 16.16 fixed point.
struct Plane {
  int64_t base = 0, dx = 0, dy = 0;
  int32_t At(int x, int y) const { return Narrow(base + x * dx + y * dy); }
};

struct Corner {
  int64_t x, y; // on the 1/256 grid
  const Vertex* v;
};

// The plane through the three corners' values `f`, sampled at pixel centres; `round` adds half
// a unit so that taking the whole part rounds.
Plane PlaneOf(const Corner c[3], const double f[3], bool round) {
  const double x0 = double(c[0].x) / Sub, y0 = double(c[0].y) / Sub;
  const double x1 = double(c[1].x) / Sub - x0, y1 = double(c[1].y) / Sub - y0;
  const double x2 = double(c[2].x) / Sub - x0, y2 = double(c[2].y) / Sub - y0;
  const double det = x1 * y2 - x2 * y1;
  const double gx = ((f[1] - f[0]) * y2 - (f[2] - f[0]) * y1) / det;
  const double gy = ((f[2] - f[0]) * x1 - (f[1] - f[0]) * x2) / det;
  const double base = f[0] + gx * (0.5 - x0) + gy * (0.5 - y0) + (round ? 0.5 : 0.0);
  return {Fixed(base * One), Fixed(gx * One), Fixed(gy * One)};
}

// The screen's channels in place: the colour's red, green and blue where the screen keeps them,
// alpha on top.
uint32_t Packed(const Pixels& s, Color32 c) {
  return uint32_t(c.r) << s.rShift | uint32_t(c.g) << s.gShift | uint32_t(c.b) << s.bShift |
         uint32_t(c.a) << 24;
}

struct Triangle {
  const Pixels* screen;
  const Pixels* picture;
  uint32_t mask;
  bool varying;  // the corners' colours differ
  uint32_t tint; // the colour, in the screen's layout, where they do not
  Plane u, v;    // texel place
  Plane ch[4];   // colour channels as the screen holds them: bits 0, 8, 16, then alpha
};

// A run of pixels of one colour.
void Run(uint32_t* out, int x0, int x1, uint32_t colour, uint32_t mask) {
  const uint32_t a = colour >> 24;
  if (a == 255) {
    std::fill(out + x0, out + x1 + 1, colour & mask);
    return;
  }
  if (a == 0) return;
  // Over with the colour's share worked out once.
  const uint32_t twice[4] = {colour | 0xff000000u, colour | 0xff000000u, 0, 0};
  const u16x8 src = Widen(twice).lo * uint16_t(a);
  const uint16_t keep = uint16_t(255 - a);
  InFours(out, x0, x1, [&](uint32_t* px, int, int) {
    const Four d = Widen(px);
    Store(px, {Div255(src + d.lo * keep), Div255(src + d.hi * keep)}, mask);
  });
}

// One row's run of covered pixels, [x0, x1].
void Span(const Triangle& t, int y, int x0, int x1) {
  uint32_t* out = t.screen->Row(y);
  const uint32_t mask = t.mask;
  if (!t.picture && !t.varying) return Run(out, x0, x1, t.tint, mask);
  int32_t c[4] = {}, dc[4] = {};
  if (t.varying)
    for (int k = 0; k < 4; ++k)
      c[k] = t.ch[k].At(x0, y), dc[k] = Narrow(t.ch[k].dx);
  auto colour = [&] {
    uint32_t p = 0;
    for (int k = 0; k < 4; ++k)
      p |= uint32_t(std::clamp(c[k] >> FracBits, 0, 255)) << (8 * k);
    return p;
  };
  // A shaded bar changes colour only from row to row: each row is one colour.
  if (!t.picture && (dc[0] | dc[1] | dc[2] | dc[3]) == 0) return Run(out, x0, x1, colour(), mask);
  if (!t.picture) {
    for (int x = x0; x <= x1; ++x) {
      const uint32_t s = colour();
      out[x] = Over(out[x], s, s >> 24, mask);
      for (int k = 0; k < 4; ++k)
        c[k] += dc[k];
    }
    return;
  }
  const Pixels& pic = *t.picture;
  const uint32_t* texels = pic.data;
  const int w = pic.w - 1, h = pic.h - 1, stride = pic.stride;
  int32_t u = t.u.At(x0, y), v = t.v.At(x0, y);
  const int32_t du = Narrow(t.u.dx), dv = Narrow(t.v.dx);
  auto texel = [&](int32_t tu, int32_t tv) {
    return texels[std::clamp(tv >> FracBits, 0, h) * stride + std::clamp(tu >> FracBits, 0, w)];
  };
  if (!t.varying) {
    const uint32_t tints[4] = {t.tint, t.tint, 0, 0};
    const u16x8 tint = Widen(tints).lo;
    const bool white = t.tint == 0xffffffffu;
    // Where the run's ends sample inside the picture, so does all of it (the place moves in a
    // straight line): no need to hold each sample to the picture's edges.
    const int64_t n = x1 - x0;
    const int64_t ue = u + n * du, ve = v + n * dv;
    const bool inside = std::min<int64_t>(u, ue) >= 0 && std::min<int64_t>(v, ve) >= 0 &&
                        (std::max<int64_t>(u, ue) >> FracBits) <= w &&
                        (std::max<int64_t>(v, ve) >> FracBits) <= h;
    auto sample = [&](int32_t tu, int32_t tv) {
      return inside ? texels[(tv >> FracBits) * stride + (tu >> FracBits)] : texel(tu, tv);
    };
    auto block = [&](uint32_t* px, uint32_t s0, uint32_t s1, uint32_t s2, uint32_t s3) {
      // Most of a spark's or a glow's pixels are clear: nothing to tint or blend.
      if ((s0 | s1 | s2 | s3) < 0x01000000u) return;
      Four src = WidenWords(s0, s1, s2, s3);
      if (!white) src = {Div255(src.lo * tint), Div255(src.hi * tint)};
      const Four d = Widen(px);
      Store(px, {OverLanes(d.lo, src.lo), OverLanes(d.hi, src.hi)}, mask);
    };
    int x = x0;
    for (; x + 3 <= x1; x += 4, u += 4 * du, v += 4 * dv)
      block(out + x, sample(u, v), sample(u + du, v + dv), sample(u + 2 * du, v + 2 * dv),
            sample(u + 3 * du, v + 3 * dv));
    if (x <= x1) {
      uint32_t s[4] = {}, part[4] = {};
      const int left = x1 - x + 1;
      for (int i = 0; i < left; ++i, u += du, v += dv)
        s[i] = sample(u, v), part[i] = out[x + i];
      block(part, s[0], s[1], s[2], s[3]);
      std::copy(part, part + left, out + x);
    }
    return;
  }
  for (int x = x0; x <= x1; ++x, u += du, v += dv) {
    uint32_t s = texel(u, v);
    const uint32_t tint = colour();
    for (int k = 0; k < 4; ++k)
      c[k] += dc[k];
    if (s < 0x01000000u) continue;
    s = Mul255(s & 0xff, tint & 0xff) | Mul255((s >> 8) & 0xff, (tint >> 8) & 0xff) << 8 |
        Mul255((s >> 16) & 0xff, (tint >> 16) & 0xff) << 16 | Mul255(s >> 24, tint >> 24) << 24;
    const uint32_t a = s >> 24;
    if (a == 255)
      out[x] = s & mask;
    else if (a != 0)
      out[x] = Over(out[x], s, a, mask);
  }
}

void Fill(const Pixels& screen, const PixelRect& clip, const MeshPaint& paint, const Vertex* a,
          const Vertex* b, const Vertex* c) {
  Corner k[3] = {{0, 0, a}, {0, 0, b}, {0, 0, c}};
  for (Corner& p : k) {
    if (!std::isfinite(p.v->x) || !std::isfinite(p.v->y)) return;
    p.x = std::llround(double(p.v->x) * Sub);
    p.y = std::llround(double(p.v->y) * Sub);
  }
  int64_t area = (k[1].x - k[0].x) * (k[2].y - k[0].y) - (k[1].y - k[0].y) * (k[2].x - k[0].x);
  if (area == 0) return;
  if (area < 0) std::swap(k[1], k[2]);
  // Each edge as e(p) = A px + B py + C, positive inside. A pixel exactly on an edge is the
  // triangle's if the edge is a left one (inside to its right) or a flat top (inside below it).
  struct Edge {
    int64_t A, B, C;
    int64_t least; // e must reach this: 0 on an owned edge, else 1
  } e[3];
  for (int i = 0; i < 3; ++i) {
    const Corner& p = k[i];
    const Corner& q = k[(i + 1) % 3];
    const int64_t A = p.y - q.y, B = q.x - p.x;
    e[i] = {A, B, -(A * p.x + B * p.y), A > 0 || (A == 0 && B > 0) ? 0 : 1};
  }
  const int64_t top = std::min({k[0].y, k[1].y, k[2].y});
  const int64_t bottom = std::max({k[0].y, k[1].y, k[2].y});
  const int y0 = int(std::max<int64_t>(clip.y, CeilDiv(top - Sub / 2, Sub)));
  const int y1 = int(std::min<int64_t>(clip.y + clip.h - 1, FloorDiv(bottom - Sub / 2, Sub)));
  if (y0 > y1) return;

  Triangle t{&screen, paint.picture, screen.alpha ? 0xffffffffu : 0x00ffffffu, false, 0, {}, {},
             {}};
  auto tinted = [&](const Vertex& v) {
    if (paint.picture) return v.color;
    const Color32 p = paint.plain;
    return Color32{uint8_t(Mul255(v.color.r, p.r)), uint8_t(Mul255(v.color.g, p.g)),
                   uint8_t(Mul255(v.color.b, p.b)), uint8_t(Mul255(v.color.a, p.a))};
  };
  const Color32 col[3] = {tinted(*k[0].v), tinted(*k[1].v), tinted(*k[2].v)};
  t.varying = !(col[0] == col[1]) || !(col[0] == col[2]);
  t.tint = Packed(screen, col[0]);
  if (t.varying) {
    for (int ch = 0; ch < 4; ++ch) {
      double f[3];
      for (int i = 0; i < 3; ++i)
        f[i] = double((Packed(screen, col[i]) >> (8 * ch)) & 0xff);
      t.ch[ch] = PlaneOf(k, f, true);
    }
  }
  if (paint.picture) {
    // SDL's triangles map the picture's first pixel to its last across 0 to 1, not its left edge
    // to its right: so do these, or a picture would look shifted by up to a pixel against SDL's.
    double fu[3], fv[3];
    for (int i = 0; i < 3; ++i) {
      fu[i] = std::isfinite(k[i].v->u) ? double(k[i].v->u) * (paint.picture->w - 1) : 0.0;
      fv[i] = std::isfinite(k[i].v->v) ? double(k[i].v->v) * (paint.picture->h - 1) : 0.0;
    }
    t.u = PlaneOf(k, fu, false);
    t.v = PlaneOf(k, fv, false);
  }

  // Where each edge crosses a row, walked down the rows in whole numbers: at pixel x's centre
  // the edge's e is A Sub x + rest, with rest growing by B Sub a row, and e must reach `least`.
  // So a left edge (A > 0) lets in x >= -floor((rest - least) / (A Sub)), a right one (A < 0)
  // x <= floor((rest - least) / (-A Sub)); the quotient and its remainder step exactly.
  struct Walk {
    int64_t q = 0, r = 0, dq = 0, dr = 0, d = 1;
    int sign = 0; // that of A: 0 for a flat edge, whose rest is tested as it is
    int64_t rest = 0, step = 0;
    void Next() {
      if (sign == 0) {
        rest += step;
        return;
      }
      q += dq, r += dr;
      if (r >= d) ++q, r -= d;
    }
  } walk[3];
  const int64_t py0 = int64_t(y0) * Sub + Sub / 2;
  for (int i = 0; i < 3; ++i) {
    const Edge& g = e[i];
    Walk& w = walk[i];
    const int64_t m = g.B * py0 + g.C + g.A * (Sub / 2) - g.least, dm = g.B * Sub;
    w.sign = g.A > 0 ? 1 : g.A < 0 ? -1 : 0;
    if (w.sign == 0) {
      w.rest = m, w.step = dm;
      continue;
    }
    w.d = (g.A > 0 ? g.A : -g.A) * Sub;
    w.q = FloorDiv(m, w.d), w.r = m - w.q * w.d;
    w.dq = FloorDiv(dm, w.d), w.dr = dm - w.dq * w.d;
  }
  const int left = clip.x, right = clip.x + clip.w - 1;
  for (int y = y0; y <= y1; ++y) {
    int64_t lo = left, hi = right;
    for (Walk& w : walk) {
      if (w.sign > 0)
        lo = std::max(lo, -w.q);
      else if (w.sign < 0)
        hi = std::min(hi, w.q);
      else if (w.rest < 0)
        lo = hi + 1;
      w.Next();
    }
    if (lo <= hi) Span(t, y, int(lo), int(hi));
  }
}

bool Placed(const Pixels& p) {
  const int shifts = 1 << (p.rShift / 8) | 1 << (p.gShift / 8) | 1 << (p.bShift / 8);
  return p.rShift % 8 == 0 && p.gShift % 8 == 0 && p.bShift % 8 == 0 && shifts == 7;
}

} // namespace

bool DrawMesh(const Pixels& screen, PixelRect clip, const MeshPaint& paint, const Vertex* v, int nv,
              const int* idx, int ni) {
  if (!screen.data || !Placed(screen)) return false;
  if (const Pixels* p = paint.picture;
      p && (!p->data || p->w <= 0 || p->h <= 0 || p->w > MaxPictureSide || p->h > MaxPictureSide ||
            !SameLayout(*p, screen)))
    return false;
  for (int i = 0; i < ni; ++i)
    if (idx[i] < 0 || idx[i] >= nv) return false;
  for (int i = 0; i < nv; ++i)
    if (std::abs(v[i].x) > MaxCoord || std::abs(v[i].y) > MaxCoord) return false;
  const int x0 = std::max(clip.x, 0), y0 = std::max(clip.y, 0);
  const int x1 = std::min(clip.x + clip.w, screen.w), y1 = std::min(clip.y + clip.h, screen.h);
  if (x1 <= x0 || y1 <= y0) return true;
  const PixelRect within{x0, y0, x1 - x0, y1 - y0};
  for (int i = 0; i + 2 < ni; i += 3)
    Fill(screen, within, paint, &v[idx[i]], &v[idx[i + 1]], &v[idx[i + 2]]);
  return true;
}

bool DrawBands(const Pixels& screen, PixelRect clip, const Pixels& picture, float v0, float v1,
               PixelRect to, Color32 tint) {
  if (!screen.data || !Placed(screen) || !picture.data || picture.w <= 0 || picture.h <= 0 ||
      !SameLayout(picture, screen) || !std::isfinite(v0) || !std::isfinite(v1))
    return false;
  if (to.w <= 0 || to.h <= 0) return true;
  const int x0 = std::max({clip.x, to.x, 0}), y0 = std::max({clip.y, to.y, 0});
  const int x1 = std::min({clip.x + clip.w, to.x + to.w, screen.w});
  const int y1 = std::min({clip.y + clip.h, to.y + to.h, screen.h});
  if (x0 >= x1) return true;
  const uint32_t mask = screen.alpha ? 0xffffffffu : 0x00ffffffu;
  const uint32_t t = Packed(screen, tint);
  const int last = picture.h - 1;
  for (int y = y0; y < y1; ++y) {
    // The picture's row under this one's centre, between two of its rows' centres.
    const double at = (double(y) + 0.5 - to.y) / to.h;
    const double sy = std::clamp((v0 + (v1 - v0) * at) * picture.h - 0.5, 0.0, double(last));
    const int i = int(sy), j = std::min(i + 1, last);
    const uint32_t f = uint32_t((sy - i) * 256 + 0.5), g = 256 - f;
    const uint32_t a = picture.Row(i)[0], b = picture.Row(j)[0];
    uint32_t c = 0;
    for (int k = 0; k < 32; k += 8) {
      const uint32_t mixed = (((a >> k) & 255) * g + ((b >> k) & 255) * f + 128) >> 8;
      c |= Mul255(mixed, (t >> k) & 255) << k;
    }
    Run(screen.Row(y), x0, x1 - 1, c, mask);
  }
  return true;
}

} // namespace engine
