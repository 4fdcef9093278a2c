// The hoop, drawn for the right side of the court: board on the right, ring reaching left.
// The ring is two pictures, the far half behind the ball and the near half over it, so the ball
// visibly drops through.
#include "content/picture_makers.h"

namespace content {
namespace {

// Rim pictures: 240×64, the tube's centre line an ellipse that, with the front tube's width,
// spans the full picture width.
constexpr int RimW = 240, RimH = 64;
constexpr float RimFrontTube = 12, RimBackTube = 8;
const Vec2 RimCentre{RimW * 0.5f, RimH * 0.5f};
const Ellipse RimLine{RimCentre, RimW * 0.5f - RimFrontTube * 0.5f, 22};

// Shades the tube across its width: a highlight along its upper side, darker underneath.
Rgba TubeColour(Rgba base, float across /* -1 top .. 1 bottom */,
                float depth /* 0 near .. 1 far */) {
  Rgba c = base;
  c = Lerp(c, Tint(base, 0.55f), Clamp01(1 - std::abs(across + 0.35f) * 2.2f));
  c = Lerp(c, Tint(base, -0.35f), Clamp01((across - 0.2f) * 1.6f));
  return Tint(c, -0.38f * depth);
}

engine::Image MakeRim(Rgba color, bool front) {
  Canvas canvas(RimW, RimH);
  const float tube = front ? RimFrontTube : RimBackTube;
  const float cy = RimCentre.y;
  // Keep one half: the near half lies below the centre line on screen.
  auto half = [front, cy](Vec2 p) { return front ? (cy - 0.5f - p.y) : (p.y - cy - 0.5f); };
  auto outline = MakeShape(Grow(RimLine.Bounds(), tube), [=](Vec2 p) {
    return std::max(std::abs(RimLine(p)) - tube * 0.5f, half(p));
  });
  const Rgba edge = Tint(color, -0.55f);
  Fill(canvas, outline, edge);
  auto core = MakeShape(Grow(RimLine.Bounds(), tube), [=](Vec2 p) {
    return std::max(std::abs(RimLine(p)) - (tube * 0.5f - 2.f), half(p));
  });
  const float ry = RimLine.ry;
  Fill(canvas, core, [&](Vec2 p) {
    // Across the tube: the ellipse distance runs from inside (up, on the near half) to outside.
    float across = RimLine(p) / (tube * 0.5f);
    if (!front) across = -across; // on the far half "outside" is up
    const float depth = front ? 0.f : Clamp01((cy - p.y) / ry);
    return TubeColour(color, across, depth);
  });
  return canvas.TakeImage();
}

} // namespace

engine::Image MakeRimBack(Rgba color) { return MakeRim(color, false); }
engine::Image MakeRimFront(Rgba color) { return MakeRim(color, true); }

engine::Image MakeNet() {
  constexpr int W = 220, H = 170;
  Canvas canvas(W, H);
  // A diamond mesh on a tapering cylinder seen from slightly above: strands from each knot go to
  // the two nearest knots of the row below, which sits half a step around.
  constexpr int Around = 10, Rows = 6;
  constexpr float TopY = 22, Depth = 140, TopRx = 104, TopRy = 20, BottomRx = 50;
  struct Knot {
    float x, y, z; // z: -1 far side .. 1 near side
  };
  auto knot = [&](int row, float step) {
    const float t = float(row) / Rows;
    const float rx = TopRx + (BottomRx - TopRx) * std::pow(t, 0.85f);
    const float ry = TopRy * rx / TopRx;
    const float a = step * 2 * Pi / Around;
    // Rows bunch a little toward the bottom, as a hanging net does.
    const float y = TopY + Depth * (t * 0.85f + t * t * 0.15f);
    return Knot{W * 0.5f + rx * std::cos(a), y + ry * std::sin(a), std::sin(a)};
  };
  struct Strand {
    Vec2 a, b;
    float nearness; // -1 far side .. 1 near side
  };
  std::vector<Strand> strands;
  for (int row = 0; row < Rows; ++row)
    for (int j = 0; j < Around; ++j) {
      const float s = float(j) + (row % 2 ? 0.5f : 0.f);
      const Knot k = knot(row, s);
      for (float next : {s - 0.5f, s + 0.5f}) {
        const Knot n = knot(row + 1, next);
        strands.push_back({{k.x, k.y}, {n.x, n.y}, (k.z + n.z) * 0.5f});
      }
    }
  // Far strands first, dimmer and thinner; then a soft shadow and the near strands over them.
  for (const Strand& s : strands)
    if (s.nearness <= 0) Fill(canvas, Capsule{s.a, s.b, 1.3f}, Hex(0xC9CEDD, 0.75f));
  for (const Strand& s : strands)
    if (s.nearness > 0)
      Fill(canvas, Capsule{s.a + Vec2{0, 1.5f}, s.b + Vec2{0, 1.5f}, 2.2f}, Hex(0x1A1F3A, 0.25f),
           2);
  for (const Strand& s : strands)
    if (s.nearness > 0) Fill(canvas, Capsule{s.a, s.b, 1.8f}, Hex(0xFBFCFF));
  // Knots on the near side read as small beads.
  for (int row = 1; row < Rows; ++row)
    for (int j = 0; j < Around; ++j) {
      const Knot k = knot(row, float(j) + (row % 2 ? 0.5f : 0.f));
      if (k.z > 0.1f) Fill(canvas, Circle{{k.x, k.y}, 2.4f}, White);
    }
  return canvas.TakeImage();
}

engine::Image MakeHoopBoard() {
  constexpr int W = 100, H = 330;
  Canvas canvas(W, H);
  // The face, a little slanted: its left edge sits lower than its right.
  const Vec2 tl{26, 30}, tr{88, 8}, br{88, 286}, bl{26, 308};
  const Polygon face{{tl, tr, br, bl}};
  // Soft shadow behind the board.
  Fill(canvas,
       Offset(Polygon{{tl + Vec2{4, 6}, tr + Vec2{4, 6}, br + Vec2{4, 6}, bl + Vec2{4, 6}}}, 2),
       Hex(0x0B0F24, 0.35f), 10);
  // The mount to the wall on the right.
  Fill(canvas, RoundRect{{94, 150}, {8, 12}, 3}, Hex(0x6F778C));
  Fill(canvas, RoundRect{{94, 146}, {7, 3}, 2}, Hex(0xA6AEC2));
  // The board's edge thickness, then the frame and the glass.
  Fill(canvas, Polygon{{tr, tr + Vec2{7, 2}, br + Vec2{7, 2}, br}}, Hex(0x8C94A8));
  Fill(canvas, Offset(face, 3), Hex(0x9AA3B5));
  Fill(canvas, face,
       LinearGradient{{26, 0}, {88, 0}, {{0, Hex(0xF4F6FA, 0.9f)}, {1, Hex(0xE3E7F0, 0.9f)}}});
  // A glassy streak across the face.
  Fill(canvas, Clip(face, Polygon{{{26, 120}, {88, 60}, {88, 84}, {26, 144}}}),
       WithAlpha(White, 0.55f));
  // The red target square over the ring, foreshortened like the face.
  auto onFace = [&](float u, float v) { // u across 0..1, v down 0..1
    const Vec2 top = tl + (tr - tl) * u, bottom = bl + (br - bl) * u;
    return top + (bottom - top) * v;
  };
  const Polygon square{
      {onFace(0.2f, 0.58f), onFace(0.8f, 0.58f), onFace(0.8f, 0.84f), onFace(0.2f, 0.84f)}};
  Fill(canvas, Stroke(square, 5), Hex(0xE8463A));
  // The bracket at the lower left, where the ring attaches.
  const float by = onFace(0, 0.86f).y;
  Fill(canvas, RoundRect{{16, by + 4}, {16, 7}, 3}, Hex(0x5F6679));
  Fill(canvas, RoundRect{{16, by + 2}, {15, 4}, 2}, Hex(0xA6AEC2));
  Fill(canvas, Circle{{24, by + 4}, 2}, Hex(0x4A5063));
  return canvas.TakeImage();
}

} // namespace content
