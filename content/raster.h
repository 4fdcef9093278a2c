// A small anti-aliased rasterizer for the pictures the game builds at start-up.
//
// Shapes are signed distance functions in pixels (negative inside). Coverage comes from the
// distance at each pixel centre, so every edge gets a one-pixel ramp without supersampling.
// Colours are straight-alpha floats; the canvas keeps premultiplied pixels so that layers
// composite "over" without fringes, and turns them into an engine::Image at the end.
#pragma once

#include "engine/image.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <utility>
#include <vector>

namespace content {

struct Vec2 {
  float x = 0, y = 0;
};
inline Vec2 operator+(Vec2 a, Vec2 b) { return {a.x + b.x, a.y + b.y}; }
inline Vec2 operator-(Vec2 a, Vec2 b) { return {a.x - b.x, a.y - b.y}; }
inline Vec2 operator*(Vec2 a, float s) { return {a.x * s, a.y * s}; }
inline float Dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }
inline float Cross(Vec2 a, Vec2 b) { return a.x * b.y - a.y * b.x; }
inline float Length(Vec2 a) { return std::sqrt(a.x * a.x + a.y * a.y); }
/// Rotates v by `radians` (y grows downward, so positive turns clockwise on screen).
inline Vec2 Rotate(Vec2 v, float radians) {
  const float c = std::cos(radians), s = std::sin(radians);
  return {v.x * c - v.y * s, v.x * s + v.y * c};
}

inline constexpr float Pi = 3.14159265358979f;

/// Floor for picture maths. std::floor is a library call on plain x86-64 (no SSE4.1), and
/// per-pixel code calls it a lot.
inline int FloorInt(float v) {
  const int i = int(v);
  return i - (float(i) > v ? 1 : 0);
}
/// The fractional part, in [0, 1).
inline float Fract(float v) { return v - float(FloorInt(v)); }

/// atan2 within about 0.0015 rad, several times cheaper than the library's; for picture maths.
inline float FastAtan2(float y, float x) {
  const float ax = std::abs(x), ay = std::abs(y);
  const float mx = std::max(ax, ay);
  if (mx == 0) return 0;
  const float a = std::min(ax, ay) / mx;
  const float s = a * a;
  float r = ((-0.0464964749f * s + 0.15931422f) * s - 0.327622764f) * s * a + a;
  if (ay > ax) r = 1.57079637f - r;
  if (x < 0) r = 3.14159274f - r;
  return y < 0 ? -r : r;
}

inline float Clamp01(float v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }
inline float Mix(float a, float b, float t) { return a + (b - a) * t; }
/// Smooth 0→1 as v goes from e0 to e1 (e0 may be above e1 for a falling edge).
inline float SmoothStep(float e0, float e1, float v) {
  const float t = Clamp01((v - e0) / (e1 - e0));
  return t * t * (3 - 2 * t);
}

/// Straight-alpha colour, channels 0..1 as sRGB values (blended as painting apps do).
struct Rgba {
  float r = 0, g = 0, b = 0, a = 1;
};
/// 0xRRGGBB → colour.
inline Rgba Hex(uint32_t rgb, float alpha = 1) {
  return {float((rgb >> 16) & 255) / 255.f, float((rgb >> 8) & 255) / 255.f,
          float(rgb & 255) / 255.f, alpha};
}
inline Rgba Lerp(Rgba a, Rgba b, float t) {
  return {Mix(a.r, b.r, t), Mix(a.g, b.g, t), Mix(a.b, b.b, t), Mix(a.a, b.a, t)};
}
inline Rgba WithAlpha(Rgba c, float a) { return {c.r, c.g, c.b, a}; }
/// amount > 0 mixes toward white, < 0 toward black (−1 = black); alpha is kept.
inline Rgba Tint(Rgba c, float amount) {
  if (amount >= 0) return {Mix(c.r, 1, amount), Mix(c.g, 1, amount), Mix(c.b, 1, amount), c.a};
  const float k = 1 + amount;
  return {c.r * k, c.g * k, c.b * k, c.a};
}
inline const Rgba White{1, 1, 1, 1};
inline const Rgba Black{0, 0, 0, 1};

/// Pixel-space rectangle [x0, x1) × [y0, y1).
struct Box {
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};
inline Box Grow(Box b, float d) { return {b.x0 - d, b.y0 - d, b.x1 + d, b.y1 + d}; }
inline Box Intersect(Box a, Box b) {
  return {std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1), std::min(a.y1, b.y1)};
}
inline Box Union(Box a, Box b) {
  return {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}

// ---- Shapes: exact (or close) signed distances, so whole tiles can be skipped safely. ----

struct Circle {
  Vec2 c;
  float r = 0;
  float operator()(Vec2 p) const { return Length(p - c) - r; }
  Box Bounds() const { return {c.x - r, c.y - r, c.x + r, c.y + r}; }
};

/// Axis-aligned ellipse. The distance is the usual first-order estimate: exact on circles and
/// close near the edge, which is all the anti-aliasing needs.
struct Ellipse {
  Vec2 c;
  float rx = 0, ry = 0;
  float operator()(Vec2 p) const {
    const float x = (p.x - c.x), y = (p.y - c.y);
    const float k0 = std::sqrt(x * x / (rx * rx) + y * y / (ry * ry));
    const float k1 = std::sqrt(x * x / (rx * rx * rx * rx) + y * y / (ry * ry * ry * ry));
    if (k1 < 1e-6f) return -std::min(rx, ry);
    return k0 * (k0 - 1) / k1;
  }
  Box Bounds() const { return {c.x - rx, c.y - ry, c.x + rx, c.y + ry}; }
};

/// Rectangle centred on c with half extents `half` and corner radius r (≤ the smaller half).
struct RoundRect {
  Vec2 c, half;
  float r = 0;
  float operator()(Vec2 p) const {
    const float qx = std::abs(p.x - c.x) - half.x + r;
    const float qy = std::abs(p.y - c.y) - half.y + r;
    const float ox = std::max(qx, 0.f), oy = std::max(qy, 0.f);
    return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.f) - r;
  }
  Box Bounds() const { return {c.x - half.x, c.y - half.y, c.x + half.x, c.y + half.y}; }
};

/// A thick line with round ends: every point within r of the segment a–b.
struct Capsule {
  Vec2 a, b;
  float r = 0;
  float operator()(Vec2 p) const {
    const Vec2 pa = p - a, ba = b - a;
    const float len2 = Dot(ba, ba);
    const float h = len2 > 0 ? Clamp01(Dot(pa, ba) / len2) : 0;
    return Length(pa - ba * h) - r;
  }
  Box Bounds() const {
    return {std::min(a.x, b.x) - r, std::min(a.y, b.y) - r, std::max(a.x, b.x) + r,
            std::max(a.y, b.y) + r};
  }
};

/// A stroked circular arc with round ends: centre c, radius r, from angle a0 to a1 (radians,
/// a1 > a0, clockwise on screen), stroke half-width w.
struct Arc {
  Vec2 c;
  float r = 0, a0 = 0, a1 = 0, w = 0;
  float operator()(Vec2 p) const {
    const Vec2 q = p - c;
    const float mid = (a0 + a1) * 0.5f, half = (a1 - a0) * 0.5f;
    // Angle of q measured from the arc's middle, in (-pi, pi].
    const Vec2 m = Rotate(q, -mid);
    if (std::abs(std::atan2(m.y, m.x)) <= half) return std::abs(Length(q) - r) - w;
    const Vec2 e0{c.x + r * std::cos(a0), c.y + r * std::sin(a0)};
    const Vec2 e1{c.x + r * std::cos(a1), c.y + r * std::sin(a1)};
    return std::min(Length(p - e0), Length(p - e1)) - w;
  }
  Box Bounds() const { return Grow(Box{c.x - r, c.y - r, c.x + r, c.y + r}, w); }
};

/// Any simple polygon (convex or not, either winding), exact distance to its outline.
struct Polygon {
  std::vector<Vec2> pts;
  float operator()(Vec2 p) const;
  Box Bounds() const;
};

/// A polygon that every ray from `c` crosses once (stars, bursts, flames): points sorted by
/// angle, so a pixel checks only the few edges around its own angle instead of all of them.
struct RadialPolygon {
  Vec2 c;
  std::vector<Vec2> pts;
  std::vector<float> angles; // of pts about c, ascending
  RadialPolygon(Vec2 centre, std::vector<Vec2> points);
  float operator()(Vec2 p) const;
  Box Bounds() const { return box; }
  Box box;
};

/// A star outline of n points alternating radii rOuter and rInner, first point at `start`.
std::vector<Vec2> StarPoints(Vec2 c, float rOuter, float rInner, int n, float startRadians);

/// Any distance function with hand-given bounds: for unions, cuts and strokes of the above.
template <class Fn> struct Shape {
  Box box;
  Fn fn;
  float operator()(Vec2 p) const { return fn(p); }
  Box Bounds() const { return box; }
};
template <class Fn> Shape<Fn> MakeShape(Box box, Fn fn) { return {box, std::move(fn)}; }

/// The band of `width` pixels centred on a shape's outline.
template <class S> auto Stroke(S s, float width) {
  return MakeShape(Grow(s.Bounds(), width * 0.5f),
                   [s, width](Vec2 p) { return std::abs(s(p)) - width * 0.5f; });
}
/// Inside a, outside b.
template <class A, class B> auto Cut(A a, B b) {
  return MakeShape(a.Bounds(), [a, b](Vec2 p) { return std::max(a(p), -b(p)); });
}
/// Inside both.
template <class A, class B> auto Clip(A a, B b) {
  return MakeShape(Intersect(a.Bounds(), b.Bounds()),
                   [a, b](Vec2 p) { return std::max(a(p), b(p)); });
}
/// Inside either.
template <class A, class B> auto Join(A a, B b) {
  return MakeShape(Union(a.Bounds(), b.Bounds()), [a, b](Vec2 p) { return std::min(a(p), b(p)); });
}
/// The shape grown (d > 0) or shrunk (d < 0) by d pixels, corners rounded.
template <class S> auto Offset(S s, float d) {
  return MakeShape(Grow(s.Bounds(), std::max(d, 0.f)), [s, d](Vec2 p) { return s(p) - d; });
}

// ---- Paints: a colour per point. ----

struct ColorStop {
  float at = 0;
  Rgba color;
};
/// Colour at t along stops sorted by `at` (clamped at both ends).
Rgba SampleStops(const std::vector<ColorStop>& stops, float t);

/// Colours along the line from p0 (t = 0) to p1 (t = 1).
struct LinearGradient {
  Vec2 p0, p1;
  std::vector<ColorStop> stops;
  Rgba operator()(Vec2 p) const {
    const Vec2 d = p1 - p0;
    return SampleStops(stops, Dot(p - p0, d) / Dot(d, d));
  }
};

/// Colours by distance from c: t = 0 at the centre, 1 at radius r (ry for an ellipse).
struct RadialGradient {
  Vec2 c;
  float r = 1, ry = 0;
  std::vector<ColorStop> stops;
  Rgba operator()(Vec2 p) const {
    const float dx = (p.x - c.x) / r, dy = (p.y - c.y) / (ry > 0 ? ry : r);
    return SampleStops(stops, std::sqrt(dx * dx + dy * dy));
  }
};

// ---- Canvas ----

class Canvas {
public:
  Canvas(int width, int height);

  int Width() const { return width_; }
  int Height() const { return height_; }

  /// Composites straight colour c "over" pixel (x, y) at the given coverage (0..1).
  void Blend(int x, int y, Rgba c, float coverage) {
    const float a = c.a * coverage;
    if (a <= 0) return;
    uint8_t* d = Pixel(x, y);
    if (a >= 1) { // the common case inside opaque shapes: no mixing needed
      SetOpaque(x, y, c);
      return;
    }
    const float k = 1 - a, s = a * 255.f;
    d[0] = uint8_t(c.r * s + float(d[0]) * k + 0.5f);
    d[1] = uint8_t(c.g * s + float(d[1]) * k + 0.5f);
    d[2] = uint8_t(c.b * s + float(d[2]) * k + 0.5f);
    d[3] = uint8_t(s + float(d[3]) * k + 0.5f);
  }
  /// Writes an opaque colour, replacing what was there (for pictures painted pixel by pixel).
  void SetOpaque(int x, int y, Rgba c) {
    uint8_t* d = Pixel(x, y);
    d[0] = uint8_t(Clamp01(c.r) * 255.f + 0.5f);
    d[1] = uint8_t(Clamp01(c.g) * 255.f + 0.5f);
    d[2] = uint8_t(Clamp01(c.b) * 255.f + 0.5f);
    d[3] = 255;
  }
  /// Premultiplied 8-bit pixel, for effects that read back what was drawn.
  uint8_t* Pixel(int x, int y) { return &px_[(size_t(y) * size_t(width_) + size_t(x)) * 4]; }
  const uint8_t* Pixel(int x, int y) const {
    return &px_[(size_t(y) * size_t(width_) + size_t(x)) * 4];
  }

  /// Composites another canvas of the same size over this one, scaled by opacity.
  void Draw(const Canvas& layer, float opacity = 1);
  /// Composites a smaller canvas enlarged `factor` times (bilinear) with its top left at
  /// (x, y): soft, out-of-focus parts of a big picture are painted at a fraction of the cost.
  void DrawEnlarged(const Canvas& layer, int factor, int x, int y);
  /// Multiplies every pixel's coverage by the shape's coverage (keeps only what lies inside).
  template <class S> void KeepInside(const S& shape);

  /// The finished picture, straight alpha. The canvas gives up its pixels and is left empty.
  engine::Image TakeImage();

private:
  int width_, height_;
  // Premultiplied RGBA, 8 bits a channel, rows top to bottom: the same bytes become the
  // picture, so a big picture costs no second buffer.
  std::vector<uint8_t> px_;
};

/// Coverage of a pixel whose centre lies at signed distance d. soft > 1 widens the ramp to
/// `soft` pixels with a smooth profile: a cheap, exact-looking blur for convex shapes.
inline float Coverage(float d, float soft) {
  if (soft <= 1) return Clamp01(0.5f - d);
  return SmoothStep(soft * 0.5f, -soft * 0.5f, d);
}

/// Calls fn(x, y, coverage) for every pixel the shape touches, with coverage > 0.
/// Works in 8×8 tiles: a tile whose centre lies far outside is skipped, one far inside is
/// filled without evaluating the shape per pixel.
template <class S, class Fn>
void ForEachCovered(int width, int height, const S& shape, float soft, Fn&& fn) {
  const float ramp = std::max(soft, 1.f);
  const Box b =
      Intersect(Grow(shape.Bounds(), ramp * 0.5f + 1), Box{0, 0, float(width), float(height)});
  const int x0 = std::max(0, int(std::floor(b.x0))), y0 = std::max(0, int(std::floor(b.y0)));
  const int x1 = std::min(width, int(std::ceil(b.x1))), y1 = std::min(height, int(std::ceil(b.y1)));
  constexpr int T = 8;
  // Half the tile diagonal, the ramp, and a pixel of slack for approximate distances.
  const float reach = 5.66f + ramp * 0.5f + 1.5f;
  for (int ty = y0; ty < y1; ty += T) {
    for (int tx = x0; tx < x1; tx += T) {
      const int ex = std::min(tx + T, x1), ey = std::min(ty + T, y1);
      const float dc = shape(Vec2{(tx + ex) * 0.5f, (ty + ey) * 0.5f});
      if (dc > reach) continue;
      const bool solid = dc < -reach;
      for (int y = ty; y < ey; ++y)
        for (int x = tx; x < ex; ++x) {
          const float cov = solid ? 1.f : Coverage(shape(Vec2{x + 0.5f, y + 0.5f}), soft);
          if (cov > 0) fn(x, y, cov);
        }
    }
  }
}

/// Premultiplied 8-bit bytes of a colour, for writing fully covered pixels directly.
struct PixelBytes {
  uint8_t v[4];
  bool opaque;
};
inline PixelBytes ToBytes(Rgba c) {
  const float a = Clamp01(c.a);
  return {{uint8_t(Clamp01(c.r) * a * 255.f + 0.5f), uint8_t(Clamp01(c.g) * a * 255.f + 0.5f),
           uint8_t(Clamp01(c.b) * a * 255.f + 0.5f), uint8_t(a * 255.f + 0.5f)},
          a >= 1};
}

/// Fills a shape with a solid colour or a paint (any callable Vec2 → Rgba).
template <class S, class P>
void Fill(Canvas& canvas, const S& shape, const P& paint, float soft = 0) {
  if constexpr (std::is_same_v<P, Rgba>) {
    // Solid colour: fully covered pixels of an opaque fill are a plain store.
    const PixelBytes bytes = ToBytes(paint);
    ForEachCovered(canvas.Width(), canvas.Height(), shape, soft, [&](int x, int y, float cov) {
      if (cov >= 1 && bytes.opaque)
        std::memcpy(canvas.Pixel(x, y), bytes.v, 4);
      else
        canvas.Blend(x, y, paint, cov);
    });
    return;
  } else {
    if constexpr (std::is_same_v<P, LinearGradient>) {
      if (paint.p0.x == paint.p1.x) {
        // A vertical gradient has one colour per row: look it up once, not per pixel.
        std::vector<Rgba> rows(size_t(canvas.Height()));
        std::vector<PixelBytes> bytes(size_t(canvas.Height()));
        for (int y = 0; y < canvas.Height(); ++y) {
          rows[size_t(y)] = paint(Vec2{0, y + 0.5f});
          bytes[size_t(y)] = ToBytes(rows[size_t(y)]);
        }
        ForEachCovered(canvas.Width(), canvas.Height(), shape, soft, [&](int x, int y, float cov) {
          const PixelBytes& b = bytes[size_t(y)];
          if (cov >= 1 && b.opaque)
            std::memcpy(canvas.Pixel(x, y), b.v, 4);
          else
            canvas.Blend(x, y, rows[size_t(y)], cov);
        });
        return;
      }
    }
    ForEachCovered(canvas.Width(), canvas.Height(), shape, soft, [&](int x, int y, float cov) {
      canvas.Blend(x, y, paint(Vec2{x + 0.5f, y + 0.5f}), cov);
    });
  }
}

template <class S> void Canvas::KeepInside(const S& shape) {
  // By 8×8 tiles, like ForEachCovered: tiles well inside stay, tiles well outside are cleared.
  constexpr int T = 8;
  constexpr float Reach = 5.66f + 0.5f + 1.5f;
  for (int ty = 0; ty < height_; ty += T)
    for (int tx = 0; tx < width_; tx += T) {
      const int ex = std::min(tx + T, width_), ey = std::min(ty + T, height_);
      const float dc = shape(Vec2{(tx + ex) * 0.5f, (ty + ey) * 0.5f});
      if (dc < -Reach) continue;
      for (int y = ty; y < ey; ++y) {
        if (dc > Reach) {
          std::memset(Pixel(tx, y), 0, size_t(ex - tx) * 4);
          continue;
        }
        for (int x = tx; x < ex; ++x) {
          const float cov = Coverage(shape(Vec2{x + 0.5f, y + 0.5f}), 0);
          if (cov >= 1) continue;
          uint8_t* d = Pixel(x, y);
          for (int i = 0; i < 4; ++i)
            d[i] = uint8_t(float(d[i]) * cov + 0.5f);
        }
      }
    }
}

// ---- Masks: coverage alone, for glyphs. ----

struct Mask {
  int width = 0, height = 0;
  std::vector<float> v; // coverage 0..1, rows top to bottom
  Mask() = default;
  Mask(int w, int h) : width(w), height(h), v(size_t(w) * size_t(h), 0.f) {}
  float& At(int x, int y) { return v[size_t(y) * size_t(width) + size_t(x)]; }
  float At(int x, int y) const { return v[size_t(y) * size_t(width) + size_t(x)]; }
};

/// Composites colour or paint through the mask, moved by (dx, dy) pixels.
template <class P>
void FillMaskPaint(Canvas& canvas, const Mask& mask, int dx, int dy, const P& paint,
                   float opacity = 1) {
  for (int y = 0; y < mask.height; ++y) {
    const int cy = y + dy;
    if (cy < 0 || cy >= canvas.Height()) continue;
    for (int x = 0; x < mask.width; ++x) {
      const int cx = x + dx;
      const float m = mask.At(x, y) * opacity;
      if (m <= 0 || cx < 0 || cx >= canvas.Width()) continue;
      if constexpr (std::is_same_v<P, Rgba>)
        canvas.Blend(cx, cy, paint, m);
      else
        canvas.Blend(cx, cy, paint(Vec2{cx + 0.5f, cy + 0.5f}), m);
    }
  }
}

/// Smooth value noise in about [0, 1], one lattice cell per unit; `seed` picks the pattern.
float Noise(float x, float y, uint32_t seed);
/// A repeatable pseudo-random value in [0, 1) for an integer pair.
float Hash01(int x, int y, uint32_t seed);

} // namespace content
