// Ball looks taken from real sports balls (and the melon, which shares their banded maths).
#include "content/ball_looks.h"
#include "content/ball_sphere.h"

#include <array>

namespace content {
namespace {

const Vec2 Centre{BallPictureSize * 0.5f, BallPictureSize * 0.5f};

/// Distance (on the unit sphere, near enough) to the plane through the centre with normal m.
float PlaneDist(Vec3 n, Vec3 m) { return Dot(n, m); }

/// The eight-panel seams of a basketball: two great circles and two side circles.
float BasketSeams(Vec3 n, float half, float px) {
  float s = Line(n.x, half, px);
  s = std::max(s, Line(n.y, half, px));
  s = std::max(s, Line(std::abs(n.x) - 0.72f, half, px));
  return s;
}

} // namespace

void PaintClassicBall(Canvas& canvas) { PaintClassicBallAt(canvas, Centre, BallRadius); }

void PaintClassicBallAt(Canvas& canvas, Vec2 c, float r) {
  BallStyle style;
  style.turn = MakeTurn(-18, 28, 18);
  style.gloss = 0.3f;
  const Rgba orange = Hex(0xF08A24), seam = Hex(0x5A2E0C);
  PaintSphere(canvas, c, r, style, [&](const SpherePoint& p) {
    // Pebbled leather: a faint fine grain.
    const float grain = Noise(p.disc.x * 38, p.disc.y * 38, 7) - 0.5f;
    const Rgba base = Tint(orange, grain * 0.12f);
    return Lerp(base, seam, BasketSeams(p.n, 0.032f, p.px));
  });
}

void PaintVolleyBall(Canvas& canvas) {
  BallStyle style;
  style.turn = MakeTurn(-30, 35, 10);
  style.ambient = 0.58f;
  style.outlineDark = 0.45f;
  const Rgba blue = Hex(0x2D6FE0), white = Hex(0xF6F7FB), yellow = Hex(0xFFD23F);
  const Rgba seam = Hex(0x243A6B);
  PaintSphere(canvas, Centre, BallRadius, style, [&](const SpherePoint& p) {
    const float a[3] = {p.n.x, p.n.y, p.n.z};
    const float m[3] = {std::abs(a[0]), std::abs(a[1]), std::abs(a[2])};
    const int face = (m[0] >= m[1] && m[0] >= m[2]) ? 0 : (m[1] >= m[2] ? 1 : 2);
    // Each pair of opposite faces carries three strips running along the next axis, which
    // interlocks the six panels the way a volleyball's are sewn.
    const int along = (face + 1) % 3;
    const float u = a[along] / m[face];
    const int strip = u < -1.f / 3 ? 0 : (u > 1.f / 3 ? 2 : 1);
    static const int scheme[3][3] = {{0, 1, 0}, {1, 2, 1}, {1, 0, 1}};
    const int colour = scheme[face][strip];
    Rgba base = colour == 0 ? blue : (colour == 1 ? white : yellow);
    // Seams between strips and along the panel edges.
    const float stripEdge = std::min(std::abs(u - 1.f / 3), std::abs(u + 1.f / 3)) * m[face];
    const int other = 3 - face - along;
    const float faceEdge = std::min(m[face] - m[along], m[face] - m[other]) * 0.7071f;
    const float s = std::max(Line(stripEdge, 0.012f, p.px), Line(faceEdge, 0.012f, p.px));
    return Lerp(base, seam, s * 0.85f);
  });
}

namespace {

struct SoccerLayout {
  std::array<Vec3, 12> v;
  // Per vertex: tangent basis and the pentagon's five corners in it (gnomonic coordinates).
  std::array<Vec3, 12> e1, e2;
  std::array<std::array<Vec2, 5>, 12> corners;
  std::array<std::array<int, 5>, 12> neighbours;
};

const SoccerLayout& Soccer() {
  static const SoccerLayout layout = [] {
    SoccerLayout L;
    const float g = (1 + std::sqrt(5.f)) / 2;
    const Vec3 raw[12] = {{0, 1, g}, {0, -1, g}, {0, 1, -g}, {0, -1, -g},
                          {1, g, 0}, {-1, g, 0}, {1, -g, 0}, {-1, -g, 0},
                          {g, 0, 1}, {-g, 0, 1}, {g, 0, -1}, {-g, 0, -1}};
    for (int i = 0; i < 12; ++i)
      L.v[size_t(i)] = Normalize(raw[i]);
    for (int i = 0; i < 12; ++i) {
      const Vec3 v = L.v[size_t(i)];
      const Vec3 up = std::abs(v.y) < 0.9f ? Vec3{0, 1, 0} : Vec3{1, 0, 0};
      const Vec3 e1 = Normalize(CrossV(up, v)), e2 = CrossV(v, e1);
      L.e1[size_t(i)] = e1, L.e2[size_t(i)] = e2;
      // Neighbours sit at the icosahedron's edge length (dot ≈ 0.447).
      struct Corner {
        float angle;
        Vec2 q;
        int index;
      };
      std::array<Corner, 5> cs{};
      int k = 0;
      for (int j = 0; j < 12 && k < 5; ++j) {
        if (j == i || Dot(v, L.v[size_t(j)]) < 0.4f) continue;
        // The pentagon's corner lies a third of the way along the edge (truncation).
        const Vec3 w = L.v[size_t(j)];
        const Vec3 p = v + (w - v) * (1.f / 3.f);
        const Vec3 gq = p * (1.f / Dot(p, v)) - v;
        const Vec2 q{Dot(gq, e1), Dot(gq, e2)};
        cs[size_t(k++)] = {std::atan2(q.y, q.x), q, j};
      }
      std::sort(cs.begin(), cs.end(),
                [](const Corner& a, const Corner& b) { return a.angle < b.angle; });
      for (int c = 0; c < 5; ++c) {
        L.corners[size_t(i)][size_t(c)] = cs[size_t(c)].q;
        L.neighbours[size_t(i)][size_t(c)] = cs[size_t(c)].index;
      }
    }
    return L;
  }();
  return layout;
}

} // namespace

void PaintSoccerBall(Canvas& canvas) {
  BallStyle style;
  style.turn = MakeTurn(-20, 18, 8);
  style.ambient = 0.55f;
  style.outlineDark = 0.5f;
  const SoccerLayout& L = Soccer();
  const Rgba white = Hex(0xF7F7F9), black = Hex(0x1E2230), seam = Hex(0x9096A8);
  PaintSphere(canvas, Centre, BallRadius, style, [&](const SpherePoint& p) {
    int best = 0;
    float bestDot = -2;
    for (int i = 0; i < 12; ++i) {
      const float d = Dot(p.n, L.v[size_t(i)]);
      if (d > bestDot) bestDot = d, best = i;
    }
    const size_t b = size_t(best);
    const Vec3 gq = p.n * (1.f / bestDot) - L.v[b];
    const Vec2 q{Dot(gq, L.e1[b]), Dot(gq, L.e2[b])};
    // Convex pentagon: the largest signed distance to its edge lines.
    float d = -1e9f;
    for (int c = 0; c < 5; ++c) {
      const Vec2 a = L.corners[b][size_t(c)], e = L.corners[b][size_t((c + 1) % 5)];
      const Vec2 edge = e - a;
      const Vec2 outward = Vec2{edge.y, -edge.x} * (1.f / Length(edge));
      // Corners are sorted counter-clockwise, so (edge.y, -edge.x) points outward.
      d = std::max(d, Dot(q - a, outward));
    }
    // Hexagon seams: the middle thirds of the icosahedron's edges.
    float s = 0;
    for (int c = 0; c < 5; ++c) {
      const Vec3 w = L.v[size_t(L.neighbours[b][size_t(c)])];
      const Vec3 m = Normalize(CrossV(L.v[b], w));
      if (Dot(p.n, w) - bestDot * Dot(L.v[b], w) <= 0) continue;
      s = std::max(s, Line(PlaneDist(p.n, m), 0.008f, p.px));
    }
    const Rgba base = Lerp(white, seam, s);
    return Lerp(base, black, Inside(d * bestDot, p.px));
  });
}

void PaintBeachBall(Canvas& canvas) {
  BallStyle style;
  style.turn = MakeTurn(-62, 0, -20);
  style.ambient = 0.6f;
  style.gloss = 0.55f;
  style.outlineDark = 0.45f;
  const Rgba gores[6] = {Hex(0xE8463A), Hex(0xF6F7FB), Hex(0x3A7BE8),
                         Hex(0xFFD23F), Hex(0xF6F7FB), Hex(0x3CCB6A)};
  PaintSphere(canvas, Centre, BallRadius, style, [&](const SpherePoint& p) {
    const float phi = std::atan2(p.n.z, p.n.x); // longitude about the y axis
    const float step = 2 * Pi / 6;
    const float f = (phi + Pi) / step;
    const int i = std::min(5, int(f));
    const float frac = f - float(i);
    // Blend into the neighbour across the nearer meridian, by the distance to that plane.
    const int j = frac < 0.5f ? (i + 5) % 6 : (i + 1) % 6;
    const float bound = -Pi + float(frac < 0.5f ? i : i + 1) * step;
    const float dist = std::abs(PlaneDist(p.n, {-std::sin(bound), 0, std::cos(bound)}));
    const float into = Clamp01(0.5f - dist / p.px);
    Rgba col = Lerp(gores[i], gores[j], into * 0.5f);
    // White caps at both poles with a thin rim.
    const float cap = std::abs(p.n.y) - 0.9f;
    col = Lerp(col, Hex(0xF6F7FB), Inside(-cap, p.px));
    col = Lerp(col, Hex(0xC9CCD8), Line(cap, 0.01f, p.px));
    return col;
  });
}

void PaintTennisBall(Canvas& canvas) {
  BallStyle style;
  style.turn = MakeTurn(-45, 75, 0);
  style.ambient = 0.55f;
  style.gloss = 0.12f;
  style.outlineDark = 0.45f;
  const Rgba felt = Hex(0xCFE53A), seam = Hex(0xF8FAF0);
  PaintSphere(canvas, Centre, BallRadius, style, [&](const SpherePoint& p) {
    // The seam: where z = a·(x² − y²) meets the sphere; two congruent halves, like the real one.
    constexpr float a = 1.05f;
    const Vec3 n = p.n;
    const float f = n.z - a * (n.x * n.x - n.y * n.y);
    const Vec3 g{-2 * a * n.x, 2 * a * n.y, 1};
    const Vec3 tangent = g - n * Dot(g, n);
    const float dist = f / std::sqrt(std::max(Dot(tangent, tangent), 1e-4f));
    const float fuzz = Noise(p.disc.x * 60, p.disc.y * 60, 11) - 0.5f;
    const Rgba base = Tint(felt, fuzz * 0.18f);
    // A soft groove beside the seam, then the seam itself.
    Rgba col = Lerp(base, Tint(felt, -0.25f), Line(dist, 0.05f, p.px * 3) * 0.6f);
    return Lerp(col, seam, Line(dist, 0.025f, p.px));
  });
}

void PaintEightBall(Canvas& canvas) {
  BallStyle style;
  style.turn = MakeTurn(0, 0, 0);
  style.ambient = 0.45f;
  style.gloss = 0.9f;
  style.spread = 0.5f;
  style.outlineDark = 0.6f;
  const Rgba black = Hex(0x1A1B24), white = Hex(0xF8F8FA), ink = Hex(0x111116);
  const Vec3 face = Normalize({-0.18f, -0.24f, 1.f});
  const Vec3 e1 = Normalize(CrossV({0, 1, 0}, face)), e2 = CrossV(face, e1);
  PaintSphere(canvas, Centre, BallRadius, style, [&](const SpherePoint& p) {
    const float cosA = Dot(p.n, face);
    Rgba col = Lerp(black, white, Inside(std::acos(Clamp01(cosA)) - 0.46f, p.px));
    // The "8" in the white window: two stacked rings, drawn on the window's tangent plane.
    const Vec2 q{-Dot(p.n, e1), Dot(p.n, e2)};
    const float top = std::abs(Length(q - Vec2{0, -0.115f}) - 0.085f);
    const float bottom = std::abs(Length(q - Vec2{0, 0.1f}) - 0.105f);
    const float eight = std::min(top, bottom);
    return Lerp(col, ink, Line(eight, 0.034f, p.px) * (cosA > 0.5f ? 1.f : 0.f));
  });
}

void PaintWatermelonBall(Canvas& canvas) {
  BallStyle style;
  style.turn = MakeTurn(-40, 15, 25);
  style.ambient = 0.52f;
  style.gloss = 0.5f;
  const Rgba light = Hex(0x7CCB4F), dark = Hex(0x1F6B2E);
  PaintSphere(canvas, Centre, BallRadius, style, [&](const SpherePoint& p) {
    const float phi = std::atan2(p.n.z, p.n.x);
    const float lat = std::asin(std::max(-1.f, std::min(1.f, p.n.y)));
    // Wavy dark stripes from pole to pole.
    const float wave = 0.07f * std::sin(lat * 7.f) + 0.03f * std::sin(lat * 17.f);
    const float ph = (phi + wave) * 9.f / (2 * Pi);
    const float d = (Fract(ph) - 0.5f) * (2 * Pi / 9.f) * std::cos(lat);
    const float width = 0.12f * std::cos(lat) + 0.01f;
    const float mottled = Noise(p.disc.x * 20, p.disc.y * 20, 23) - 0.5f;
    const Rgba base = Tint(light, mottled * 0.15f);
    return Lerp(base, dark, Line(d, width, p.px * 1.5f));
  });
}

} // namespace content
