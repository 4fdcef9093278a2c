// Ball looks for the shop's fancier end: metals, sweets, faces and light.
#include "content/ball_looks.h"
#include "content/ball_sphere.h"

namespace content {
namespace {

const Vec2 Centre{BallPictureSize * 0.5f, BallPictureSize * 0.5f};

float BasketSeams(Vec3 n, float half, float px) {
  float s = Line(n.x, half, px);
  s = std::max(s, Line(n.y, half, px));
  s = std::max(s, Line(std::abs(n.x) - 0.72f, half, px));
  return s;
}

float Latitude(Vec3 n) { return std::asin(std::max(-1.f, std::min(1.f, n.y))); }

} // namespace

void PaintGoldBall(Canvas& canvas) {
  BallStyle style;
  style.turn = MakeTurn(-18, 28, 18);
  style.ambient = 0.62f;
  style.gloss = 1.0f;
  style.spread = 0.5f;
  style.outlineDark = 0.5f;
  const Rgba deep = Hex(0xB8741A), mid = Hex(0xF2B632), bright = Hex(0xFFE58A);
  const Rgba seam = Hex(0x7A4A0E);
  PaintSphere(canvas, Centre, BallRadius, style, [&](const SpherePoint& p) {
    // Polished metal reflects a sky above and a floor below: bands by the view normal's height.
    const float t = p.view.y * 0.5f + 0.5f;
    Rgba col = t < 0.45f ? Lerp(bright, mid, t / 0.45f)
                         : (t < 0.6f ? Lerp(mid, deep, (t - 0.45f) / 0.15f)
                                     : Lerp(deep, mid, (t - 0.6f) / 0.4f));
    return Lerp(col, seam, BasketSeams(p.n, 0.028f, p.px) * 0.85f);
  });
}

void PaintCandyBall(Canvas& canvas) {
  BallStyle style;
  style.turn = MakeTurn(-12, 10, 0);
  style.ambient = 0.6f;
  style.gloss = 0.8f;
  style.spread = 0.5f;
  style.outlineDark = 0.4f;
  const Rgba red = Hex(0xE8324A), white = Hex(0xFFF5F7);
  constexpr int Stripes = 8;
  PaintSphere(canvas, Centre, BallRadius, style, [&](const SpherePoint& p) {
    // A peppermint swirl around the axis that faces the viewer.
    const float polar = std::acos(std::max(-1.f, std::min(1.f, p.n.z)));
    const float around = std::atan2(p.n.y, p.n.x);
    const float ph = (around + polar * 1.6f) * Stripes / (2 * Pi);
    const float f = Fract(ph);
    // Distance to the nearer stripe edge, turned from phase back into surface units.
    const float edge = (std::min(std::abs(f - 0.25f), std::abs(f - 0.75f))) * (2 * Pi / Stripes);
    const float scale = std::max(std::sin(polar), 0.2f) / 1.9f;
    const bool inRed = f > 0.25f && f < 0.75f;
    const float k = Clamp01(0.5f + edge * scale / p.px);
    return inRed ? Lerp(white, red, k) : Lerp(red, white, k);
  });
}

void PaintPlanetBall(Canvas& canvas) {
  constexpr float PlanetR = 56;
  constexpr float Tilt = -0.35f; // radians
  const Rgba ringIn = Hex(0xFFD27A), ringOut = Hex(0xF58FB4);
  // The ring: an ellipse band in its own tilted frame; the back half is drawn first, then the
  // planet, then the front half over it.
  auto ringFrame = [&](Vec2 p) { return Rotate(p - Centre, -Tilt); };
  auto drawRing = [&](bool front) {
    const Ellipse outer{{0, 0}, 78, 26}, inner{{0, 0}, 63, 17};
    auto band = MakeShape(Box{0, 0, float(BallPictureSize), float(BallPictureSize)}, [=](Vec2 p) {
      const Vec2 q = ringFrame(p);
      const float d = std::max(outer(q), -inner(q));
      // Keep only the chosen half (front = lower half in the ring's frame), with a soft seam.
      const float half = front ? -q.y : q.y;
      return std::max(d, half);
    });
    Fill(canvas, band, [&](Vec2 p) {
      const Vec2 q = ringFrame(p);
      const float t =
          Clamp01((std::sqrt(q.x * q.x / (78.f * 78.f) + q.y * q.y / (26.f * 26.f)) - 0.8f) / 0.2f);
      Rgba c = Lerp(ringIn, ringOut, t);
      const float groove = 0.25f * Clamp01(1 - std::abs(t - 0.55f) / 0.07f);
      c = Tint(c, -groove);
      return front ? c : Tint(c, -0.3f);
    });
  };
  drawRing(false);
  BallStyle style;
  style.turn = MakeTurn(0, 0, -20);
  style.ambient = 0.5f;
  style.gloss = 0.35f;
  const Rgba bands[4] = {Hex(0x5BC8D8), Hex(0x7C6BE0), Hex(0x4FA6E8), Hex(0xB68CF2)};
  PaintSphere(canvas, Centre, PlanetR, style, [&](const SpherePoint& p) {
    const float lat = Latitude(p.n) + 0.06f * std::sin(std::atan2(p.n.z, p.n.x) * 3);
    const float f = (lat / Pi + 0.5f) * 7.f;
    const int i = FloorInt(f);
    const float frac = f - float(i);
    const Rgba a = bands[((i % 4) + 4) % 4], b = bands[(((i + 1) % 4) + 4) % 4];
    return Lerp(a, b, SmoothStep(0.75f, 1.f, frac));
  });
  // The ring's shadow across the planet would need a second pass; a dark band on the front ring
  // edge reads as depth well enough at this size.
  drawRing(true);
}

void PaintEmojiBall(Canvas& canvas) {
  BallStyle style;
  style.ambient = 0.62f;
  style.gloss = 0.45f;
  style.outlineDark = 0.45f;
  const Rgba yellow = Hex(0xFFD23F);
  PaintSphere(canvas, Centre, BallRadius, style, [&](const SpherePoint&) { return yellow; });
  const Rgba ink = Hex(0x4A2A0A);
  const float cx = Centre.x, cy = Centre.y;
  // Cheeks first, soft, then the eyes with a glint, then the smile.
  Fill(canvas, Ellipse{{cx - 38, cy + 14}, 12, 8}, Hex(0xFF7A59, 0.45f), 6);
  Fill(canvas, Ellipse{{cx + 38, cy + 14}, 12, 8}, Hex(0xFF7A59, 0.45f), 6);
  for (float side : {-1.f, 1.f}) {
    const Vec2 eye{cx + side * 22, cy - 16};
    Fill(canvas, Ellipse{eye, 9, 13}, ink);
    Fill(canvas, Circle{eye + Vec2{-3, -5}, 3.5f}, White);
  }
  Fill(canvas, Arc{{cx, cy - 2}, 34, 0.18f * Pi, 0.82f * Pi, 5.5f}, ink);
}

void PaintNeonBall(Canvas& canvas) {
  const Rgba cyan = Hex(0x3FF6FF), magenta = Hex(0xFF4FD8);
  // The halo outside the ball: light that spills past the rim.
  Fill(canvas, Circle{Centre, BallRadius + 1}, WithAlpha(cyan, 0.55f), 14);
  BallStyle style;
  style.turn = MakeTurn(-18, 28, 18);
  style.shade = false;
  style.outlinePx = 0;
  const Rgba body = Hex(0x151838);
  PaintSphere(canvas, Centre, BallRadius, style, [&](const SpherePoint& p) {
    // Dark glass lit from inside: brighter toward the middle.
    Rgba col = Lerp(Hex(0x2A2F6A), body, Clamp01(1 - p.view.z) * 1.2f);
    // Glowing tubes along the seams: a hot core and a wide soft glow.
    float dmin = std::min(std::abs(p.n.x), std::abs(p.n.y));
    dmin = std::min(dmin, std::abs(std::abs(p.n.x) - 0.72f));
    const float glow = std::exp(-dmin * dmin / (0.09f * 0.09f)) * 0.8f;
    const Rgba tube = p.n.y * p.n.x > 0 ? cyan : magenta;
    col = Lerp(col, tube, glow);
    col = Lerp(col, White, Line(dmin, 0.012f, p.px) * 0.9f);
    // A bright rim of light around the edge.
    col = Lerp(col, cyan, SmoothStep(0.35f, 0.f, p.view.z) * 0.9f);
    return col;
  });
  // A small soft reflection at the top left, as on glass.
  Fill(canvas, Ellipse{{Centre.x - 26, Centre.y - 36}, 20, 9}, WithAlpha(White, 0.35f), 8);
}

void PaintRainbowBall(Canvas& canvas) {
  BallStyle style;
  style.turn = MakeTurn(0, 0, -28);
  style.ambient = 0.62f;
  style.gloss = 0.55f;
  style.outlineDark = 0.45f;
  const Rgba bands[7] = {Hex(0xFF4B4B), Hex(0xFF9A2E), Hex(0xFFD93B), Hex(0x4FD66A),
                         Hex(0x38B6FF), Hex(0x5A6CF0), Hex(0xB05CF0)};
  PaintSphere(canvas, Centre, BallRadius, style, [&](const SpherePoint& p) {
    const float f = (Latitude(p.n) / Pi + 0.5f) * 7.f;
    const int i = std::max(0, std::min(6, int(f)));
    const float frac = f - float(i);
    // Crisp band edges, anti-aliased by the latitude's screen rate.
    const float toEdge = (1 - frac) * Pi / 7.f;
    const int j = std::min(6, i + 1);
    return Lerp(bands[i], bands[j], Clamp01(0.5f - toEdge / p.px));
  });
}

void PaintPumpkinBall(Canvas& canvas) {
  BallStyle style;
  style.turn = MakeTurn(-22, 0, 0);
  style.ambient = 0.5f;
  style.gloss = 0.35f;
  const Rgba orange = Hex(0xF57C1F), crease = Hex(0xB4470E);
  constexpr int Ribs = 10;
  PaintSphere(canvas, Centre, BallRadius, style, [&](const SpherePoint& p) {
    const float around = std::atan2(p.n.z, p.n.x);
    const float f = around * Ribs / (2 * Pi);
    const float d = (Fract(f) - 0.5f); // -0.5..0.5 across one rib
    // Each rib bulges: lighter across its middle, darker into the creases.
    const float bulge = 1 - 4 * d * d;
    Rgba col = Tint(orange, (bulge - 0.6f) * 0.25f);
    const float creaseDist =
        (0.5f - std::abs(d)) * (2 * Pi / Ribs) * std::sqrt(std::max(0.f, 1 - p.n.y * p.n.y));
    return Lerp(col, crease, Line(creaseDist, 0.018f, p.px * 2) * 0.9f);
  });
  // The stalk on top, drawn over the rim.
  const Vec2 top{Centre.x + 2, Centre.y - BallRadius + 6};
  Polygon stalk{{{top.x - 7, top.y + 6},
                 {top.x + 5, top.y + 6},
                 {top.x + 11, top.y - 12},
                 {top.x + 2, top.y - 14}}};
  Fill(canvas, Offset(stalk, 2.5f), Hex(0x2F5A1C));
  Fill(canvas, stalk,
       LinearGradient{{top.x - 6, 0}, {top.x + 10, 0}, {{0, Hex(0x6BA03A)}, {1, Hex(0x3E7024)}}});
  Fill(canvas, Ellipse{{top.x - 12, top.y + 4}, 10, 4}, Hex(0x4F8A2E));
}

} // namespace content
