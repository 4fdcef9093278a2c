// The game's icon: the classic ball dropping into a red ring, on the evening arena's colours.
// Drawn on a 128-unit grid scaled to the size asked for, so each size is painted, not resized.
#include "content/ball_looks.h"
#include "content/picture_makers.h"
#include "content/pictures.h"

namespace content {

engine::Image MakeAppIcon(int size) {
  if (size < 16 || size > 1024) return {};
  Canvas canvas(size, size);
  const float u = float(size) / 128.f; // pixels per grid unit
  auto at = [u](float x, float y) { return Vec2{x * u, y * u}; };
  // Lines thinner than a pixel vanish at the smallest sizes.
  auto line = [u](float units) { return std::max(units * u, 0.6f); };

  // The tile: a rounded square with room around it for its shadow, as launcher icons have.
  const RoundRect tile{at(64, 62), at(56, 56), 24 * u};
  Fill(canvas, RoundRect{at(64, 65), at(56, 56), 24 * u}, Hex(0x0B0F24, 0.4f), 5 * u);
  Fill(canvas, tile,
       LinearGradient{at(64, 6), at(64, 118), {{0, Hex(0x1E2A5A)}, {1, Hex(0x4B2C6F)}}});
  // A spotlight cone from the top onto the hoop.
  Fill(canvas, Clip(tile, Polygon{{at(54, 0), at(74, 0), at(102, 118), at(26, 118)}}),
       Hex(0xDCD4FF, 0.10f), 8 * u);
  // The wooden floor along the bottom, with the white court line.
  Fill(canvas, Clip(tile, RoundRect{at(64, 116), at(70, 16), 0}),
       LinearGradient{at(64, 100), at(64, 118), {{0, Hex(0xD9A066)}, {1, Hex(0xC98B4E)}}});
  Fill(canvas, Clip(tile, Capsule{at(0, 103), at(128, 103), line(1.2f)}), Hex(0xF4F6FA, 0.9f));

  // The ring: an ellipse seen from a little above, its far half behind the ball.
  const Rgba red = Hex(0xE8463A);
  const Vec2 ringC = at(64, 74);
  const Ellipse ring{ringC, 31 * u, 8 * u};
  const float tube = std::max(5 * u, 1.5f);
  auto halfRing = [&](bool nearHalf) {
    return MakeShape(Grow(ring.Bounds(), tube), [=](Vec2 p) {
      const float side = nearHalf ? (ringC.y - p.y) : (p.y - ringC.y);
      return std::max(std::abs(ring(p)) - tube * 0.5f, side);
    });
  };
  Fill(canvas, halfRing(false), Tint(red, -0.4f));

  // The net hangs from the ring as a diamond mesh, narrowing toward the floor; its far side
  // is dimmer.
  constexpr int Around = 8, Rows = 3;
  auto knot = [&](int row, float step) {
    const float t = float(row) / Rows;
    const float rx = 29 - 12 * t, ry = 7 - 3 * t;
    const float a = step * 2 * Pi / Around;
    return Vec2{ringC.x + rx * u * std::cos(a), ringC.y + (t * 24 + ry * std::sin(a)) * u};
  };
  for (bool nearSide : {false, true})
    for (int row = 0; row < Rows; ++row)
      for (int j = 0; j < Around; ++j) {
        const float s = float(j) + (row % 2 ? 0.5f : 0.f);
        for (float next : {s - 0.5f, s + 0.5f}) {
          if ((std::sin((s + next) * Pi / Around) > 0) != nearSide) continue;
          Fill(canvas, Capsule{knot(row, s), knot(row + 1, next), line(1.1f)},
               nearSide ? Hex(0xFBFCFF) : Hex(0xC9CEDD, 0.6f));
        }
      }

  // The ball, just dropping in, and its shadow on the board behind.
  Fill(canvas, Circle{at(66, 52), 25 * u}, Hex(0x0B0F24, 0.3f), 6 * u);
  PaintClassicBallAt(canvas, at(64, 48), 26 * u);
  Fill(canvas, halfRing(true), red);
  return canvas.TakeImage();
}

} // namespace content
