// The whistle pickup: a silver referee whistle on a yellow cord. Its silhouette is shared with
// the white "icon/whistle" glyph so the two always match.
#include "content/picture_makers.h"

namespace content {
namespace {

// Laid out in a 128-unit square; callers scale it.
const Circle Chamber{{76, 76}, 30};
const RoundRect Mouthpiece{{46, 56}, {34, 11}, 5};
const RoundRect Slot{{64, 48}, {9, 3}, 2};
const Circle Ring{{104, 56}, 8};
const Ellipse CordLoop{{98, 34}, 22, 26};

auto Body() { return Join(Chamber, Mouthpiece); }

/// Maps the 128-unit layout onto a square at (x, y) of side `size`.
struct Place {
  float x, y, k;
  Vec2 operator()(Vec2 p) const { return {(p.x - x) / k, (p.y - y) / k}; }
};
template <class S> auto Placed(const S& s, Place at) {
  const Box b = s.Bounds();
  return MakeShape(Box{at.x + b.x0 * at.k, at.y + b.y0 * at.k, at.x + b.x1 * at.k, at.y + b.y1 * at.k},
                   [s, at](Vec2 p) { return s(at(p)) * at.k; });
}

} // namespace

void DrawWhistleGlyph(Canvas& canvas, float x, float y, float size, Rgba color) {
  const Place at{x, y, size / 128.f};
  // One solid silhouette: cord, ring and body, with the blowing slot cut out.
  auto cord = Clip(Stroke(CordLoop, 7), MakeShape(CordLoop.Bounds(), [](Vec2 p) {
                     return p.y - 58; // only the part above the ring joins the loop
                   }));
  auto glyph = Cut(Join(Join(Body(), Stroke(Ring, 6)), cord), Slot);
  Fill(canvas, Placed(glyph, at), color);
}

engine::Image MakeWhistle() {
  Canvas canvas(128, 128);
  const Rgba steel = Hex(0x4A5066);
  // Soft shadow below, as for everything that floats over the court.
  Fill(canvas, Ellipse{{66, 114}, 44, 7}, Hex(0x0B0F24, 0.35f), 10);
  // The cord: a yellow loop through the ring, behind the body.
  Fill(canvas, Stroke(CordLoop, 9), Hex(0xB8860B));
  Fill(canvas, Stroke(CordLoop, 5), LinearGradient{{0, 8}, {0, 60}, {{0, Hex(0xFFE066)}, {1, Hex(0xF5B81C)}}});
  Fill(canvas, Stroke(Ring, 9), steel);
  Fill(canvas, Stroke(Ring, 4), Hex(0xD9DEE8));
  // The body: dark outline, then a polished silver gradient with a bright band high up.
  Fill(canvas, Offset(Body(), 3), steel);
  const LinearGradient silver{{0, 44}, {0, 106},
                              {{0, Hex(0xFFFFFF)}, {0.18f, Hex(0xE6EAF2)}, {0.45f, Hex(0xA9B1C4)},
                               {0.7f, Hex(0xC9CFDC)}, {1, Hex(0x7F889E)}}};
  Fill(canvas, Body(), silver);
  // The chamber catches the light on its upper left.
  Fill(canvas, Circle{{66, 66}, 12}, WithAlpha(White, 0.6f), 14);
  Fill(canvas, Capsule{{18, 50}, {60, 50}, 2.5f}, WithAlpha(White, 0.8f), 2);
  // The slot you blow through and the opening at the mouthpiece's end.
  Fill(canvas, Slot, Hex(0x2A2F40));
  Fill(canvas, RoundRect{{14, 56}, {3, 7}, 2}, Hex(0x5B6378));
  return canvas.TakeImage();
}

} // namespace content
