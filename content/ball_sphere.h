// Shading shared by every ball look: an orthographic sphere lit from the upper left, with a
// soft highlight and a darker outline. A look only says what colour the surface has where.
#pragma once

#include "content/raster.h"

#include <cmath>

namespace content {

struct Vec3 {
  float x = 0, y = 0, z = 0;
};
inline Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline Vec3 operator*(Vec3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
inline float Dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline Vec3 CrossV(Vec3 a, Vec3 b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline Vec3 Normalize(Vec3 a) {
  const float l = std::sqrt(Dot(a, a));
  return l > 0 ? a * (1.f / l) : a;
}

/// Rows of a rotation: from the viewer's frame (x right, y down, z toward the viewer) into the
/// ball's own frame, where its pattern is defined.
struct Turn {
  Vec3 r0{1, 0, 0}, r1{0, 1, 0}, r2{0, 0, 1};
  Vec3 Apply(Vec3 v) const { return {Dot(r0, v), Dot(r1, v), Dot(r2, v)}; }
};
/// Turns about x, then y, then z, in degrees.
Turn MakeTurn(float degX, float degY, float degZ);

/// What a look is told about one point of the ball.
struct SpherePoint {
  Vec3 n;    // unit normal in the ball's frame
  Vec3 view; // unit normal in the viewer's frame (z toward the viewer)
  Vec2 disc; // position on the disc, -1..1, y down
  float px;  // one screen pixel measured on the unit sphere here (anti-aliasing width)
};

struct BallStyle {
  Turn turn;
  float ambient = 0.5f;      // brightness of the unlit side
  float gloss = 0.45f;       // strength of the white highlight
  float spread = 1;          // highlight size: 1 normal, < 1 tighter
  float outlinePx = 3;       // width of the dark rim
  float outlineDark = 0.55f; // how much darker than the surface the rim is
  bool shade = true;         // false for looks that carry their own light (neon)
};

/// Radius of every ball's disc in its 160×160 picture.
inline constexpr float BallRadius = 72;
inline constexpr int BallPictureSize = 160;

/// Coverage of a line of half-width `half` at distance d (same units as px).
inline float Line(float d, float half, float px) {
  return Clamp01((half - std::abs(d)) / px + 0.5f);
}
/// Coverage of "inside" for a signed distance d (negative inside).
inline float Inside(float d, float px) { return Clamp01(0.5f - d / px); }

/// Paints a lit ball of radius r centred at c; `surface(const SpherePoint&) -> Rgba` gives the
/// unlit surface colour (alpha is ignored: a ball is opaque).
template <class Surface>
void PaintSphere(Canvas& canvas, Vec2 c, float r, const BallStyle& style, const Surface& surface);

// ---- implementation ----

/// Light and shade for a unit view normal: returns (multiplier, highlight to add toward white).
void SphereLight(const BallStyle& style, Vec3 view, float& shade, float& highlight);

template <class Surface>
void PaintSphere(Canvas& canvas, Vec2 c, float r, const BallStyle& style, const Surface& surface) {
  const Circle disc{c, r};
  ForEachCovered(canvas.Width(), canvas.Height(), disc, 0, [&](int x, int y, float cov) {
    Vec2 d{(x + 0.5f - c.x) / r, (y + 0.5f - c.y) / r};
    float rr = d.x * d.x + d.y * d.y;
    if (rr > 0.998f) { // edge pixels: shade as the rim itself
      const float k = std::sqrt(0.998f / rr);
      d = d * k;
      rr = 0.998f;
    }
    const float z = std::sqrt(1 - rr);
    SpherePoint sp;
    sp.view = {d.x, d.y, z};
    sp.n = style.turn.Apply(sp.view);
    sp.disc = d;
    sp.px = 1.f / (r * std::sqrt(std::max(z, 0.08f)));
    Rgba col = surface(sp);
    if (style.shade) {
      float shade, highlight;
      SphereLight(style, sp.view, shade, highlight);
      col = {col.r * shade, col.g * shade, col.b * shade, 1};
      col = Lerp(col, White, highlight);
    }
    // The rim: a darker band just inside the edge, so the ball reads on any background.
    const float fromEdge = (1 - std::sqrt(rr)) * r;
    const float rim = Clamp01(style.outlinePx - fromEdge + 0.5f);
    if (rim > 0) col = Lerp(col, Tint(col, -style.outlineDark), rim);
    col.a = 1;
    canvas.Blend(x, y, col, cov);
  });
}

} // namespace content
