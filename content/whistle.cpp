// The whistle pickup: a silver referee whistle on a yellow cord. Its silhouette is shared with
// the white "icon/whistle" glyph so the two always match.
#include "content/picture_makers.h"

namespace content {
namespace {

// Laid out in a 128-unit square; callers scale it.
const Circle Chamber{{78, 80}, 31};
// The mouthpiece runs flush with the chamber's top and narrows toward the lips.
const Polygon MouthpieceCore{{{18, 55}, {78, 53}, {78, 84}, {18, 73}}};
const RoundRect Slot{{64, 54}, {9, 3}, 2};
const Circle Ring{{108, 60}, 7};
const Ellipse CordLoop{{100, 36}, 21, 27};

auto Mouthpiece() { return Offset(MouthpieceCore, 4); }
auto Body() { return Join(Chamber, Mouthpiece()); }

/// Maps the 128-unit layout onto a square at (x, y) of side `size`.
struct Place {
  float x, y, k;
  Vec2 operator()(Vec2 p) const { return {(p.x - x) / k, (p.y - y) / k}; }
};
template <class S> auto Placed(const S& s, Place at) {
  const Box b = s.Bounds();
  return MakeShape(
      Box{at.x + b.x0 * at.k, at.y + b.y0 * at.k, at.x + b.x1 * at.k, at.y + b.y1 * at.k},
      [s, at](Vec2 p) { return s(at(p)) * at.k; });
}

} // namespace

void DrawWhistleGlyph(Canvas& canvas, float x, float y, float size, Rgba color) {
  const Place at{x, y, size / 128.f};
  // One solid silhouette: cord, ring and body, with the blowing slot cut out.
  auto cord = Clip(Stroke(CordLoop, 7), MakeShape(CordLoop.Bounds(), [](Vec2 p) {
                     return p.y - 60; // only the part above the ring joins the loop
                   }));
  auto glyph = Cut(Join(Join(Body(), Stroke(Ring, 6)), cord), Slot);
  Fill(canvas, Placed(glyph, at), color);
}

engine::Image MakeWhistle() {
  Canvas canvas(128, 128);
  const Rgba steel = Hex(0x4A5066);
  // Soft shadow below, as for everything that floats over the court.
  Fill(canvas, Ellipse{{68, 118}, 46, 6}, Hex(0x0B0F24, 0.35f), 10);
  // The cord: a yellow loop through the ring, behind the body.
  auto cord =
      Clip(Stroke(CordLoop, 11), MakeShape(CordLoop.Bounds(), [](Vec2 p) { return p.y - 62; }));
  Fill(canvas, cord, Hex(0xA8740A));
  auto cordCore =
      Clip(Stroke(CordLoop, 6.5f), MakeShape(CordLoop.Bounds(), [](Vec2 p) { return p.y - 62; }));
  Fill(canvas, cordCore, LinearGradient{{0, 2}, {0, 62}, {{0, Hex(0xFFE680)}, {1, Hex(0xF5B81C)}}});
  Fill(canvas, Stroke(Ring, 9), steel);
  Fill(canvas, Stroke(Ring, 4), Hex(0xD9DEE8));
  // The body: dark outline, then a polished silver gradient with a bright band high up.
  Fill(canvas, Offset(Body(), 3), steel);
  const LinearGradient silver{{0, 48},
                              {0, 111},
                              {{0, Hex(0xFFFFFF)},
                               {0.18f, Hex(0xE6EAF2)},
                               {0.45f, Hex(0xA9B1C4)},
                               {0.7f, Hex(0xC9CFDC)},
                               {1, Hex(0x7F889E)}}};
  Fill(canvas, Body(), silver);
  // The chamber catches the light on its upper left.
  Fill(canvas, Circle{{68, 70}, 12}, WithAlpha(White, 0.6f), 14);
  Fill(canvas, Capsule{{18, 54}, {58, 53}, 2.5f}, WithAlpha(White, 0.8f), 2);
  // A dark line where the mouthpiece meets the chamber, so the two parts read.
  Fill(canvas, Clip(Stroke(Chamber, 2.5f), Offset(MouthpieceCore, 3)), Hex(0x5B6378, 0.8f));
  // The slot you blow through and the opening at the mouthpiece's end.
  Fill(canvas, Slot, Hex(0x2A2F40));
  Fill(canvas, RoundRect{{16, 64}, {3, 7}, 2}, Hex(0x5B6378));
  return canvas.TakeImage();
}

} // namespace content
