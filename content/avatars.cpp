// Player avatars: friendly animal heads on coloured discs.
#include "content/picture_makers.h"

namespace content {
namespace {

// Paints animal-head avatars as square pictures of S by S pixels. MakeAvatar uses its index to
// pick a table row, which pairs a disc colour with a drawing function, and runs that function on a
// layer already holding the coloured disc. It then trims the layer to the disc and lays it over a
// white, dark-edged badge. The drawing functions share the small helpers for eyes, cheeks and
// mouth, and work back to front: a later fill covers an earlier one, so the order of calls decides
// what shows.
constexpr int S = 200;
// Middle of the picture and the mirror axis for paired features. The animals use absolute pixels,
// so changing S alone would leave them off centre, not scale them.
const Vec2 C{100, 100};
const Rgba Ink = Hex(0x2B2233);

/// Fills with an outline of `w` pixels in a darker shade of the fill's base colour.
template <class Sh, class P>
void Outlined(Canvas& canvas, const Sh& shape, const P& paint, Rgba edge, float w = 3) {
  // The grown shape goes down first and the real one covers its middle, leaving only the rim. The
  // rim lies outside the shape: a circle of radius 22 with the default width reaches 25.
  Fill(canvas, Offset(shape, w), edge);
  Fill(canvas, shape, paint);
}

// The spacing is measured from the centre line to each eye, so 26 puts the eyes at x 74 and 126.
// Both glints sit up and to the left, not mirrored, to suggest a single light.
void Eyes(Canvas& canvas, float y, float spacing, float r) {
  for (float side : {-1.f, 1.f}) {
    const Vec2 e{C.x + side * spacing, y};
    Fill(canvas, Ellipse{e, r, r * 1.25f}, Ink);
    Fill(canvas, Circle{e + Vec2{-r * 0.3f, -r * 0.45f}, r * 0.38f}, White);
  }
}

// Translucent and soft-edged, so the colour beneath shows through; call it after the head and any
// face patches are filled.
void Cheeks(Canvas& canvas, float y, float spacing) {
  for (float side : {-1.f, 1.f})
    Fill(canvas, Ellipse{{C.x + side * spacing, y}, 11, 7}, Hex(0xFF6F91, 0.45f), 6);
}

void Smile(Canvas& canvas, Vec2 at, float r) {
  // Two small arcs meeting under the nose: the "w" mouth.
  Fill(canvas, Arc{at + Vec2{-r, 0}, r, 0.1f * Pi, 0.95f * Pi, 2.2f}, Ink);
  Fill(canvas, Arc{at + Vec2{r, 0}, r, 0.05f * Pi, 0.9f * Pi, 2.2f}, Ink);
}

Polygon Triangle(Vec2 a, Vec2 b, Vec2 c) { return Polygon{{a, b, c}}; }

void Bear(Canvas& cv) {
  const Rgba fur = Hex(0xB0703F), edge = Hex(0x6E3F1E), light = Hex(0xEDC9A0);
  for (float s : {-1.f, 1.f}) {
    Outlined(cv, Circle{{C.x + s * 46, 62}, 22}, fur, edge);
    Fill(cv, Circle{{C.x + s * 46, 62}, 12}, light);
  }
  // Filled after the ears so that it hides their inner ends. The gradient's centre is 14 left of
  // and 20 above the head's, which puts the lighter fur at the upper left.
  Outlined(cv, Ellipse{{C.x, 112}, 62, 56},
           RadialGradient{{C.x - 14, 92}, 80, 0, {{0, Tint(fur, 0.15f)}, {1, fur}}}, edge);
  Fill(cv, Ellipse{{C.x, 132}, 30, 22}, light);
  Eyes(cv, 104, 26, 7);
  Fill(cv, Ellipse{{C.x, 124}, 10, 7}, Ink);
  Smile(cv, {C.x, 133}, 6);
  Cheeks(cv, 126, 44);
}

void Cat(Canvas& cv) {
  const Rgba fur = Hex(0x9AA3B8), edge = Hex(0x555D72), inner = Hex(0xFFB3C6);
  for (float s : {-1.f, 1.f}) {
    const Polygon ear = Triangle({C.x + s * 62, 96}, {C.x + s * 54, 40}, {C.x + s * 18, 66});
    // The ear grows by 4 and its rim by 3 more, so the dark edge ends 7 pixels outside the
    // triangle's sides.
    Outlined(cv, Offset(ear, 4), fur, edge);
    Fill(cv, Triangle({C.x + s * 52, 88}, {C.x + s * 50, 54}, {C.x + s * 28, 70}), inner, 1.5f);
  }
  Outlined(cv, Ellipse{{C.x, 116}, 64, 54},
           RadialGradient{{C.x - 14, 96}, 80, 0, {{0, Tint(fur, 0.2f)}, {1, fur}}}, edge);
  // Forehead stripes.
  for (float dx : {-14.f, 0.f, 14.f})
    Fill(cv, Capsule{{C.x + dx, 66}, {C.x + dx * 0.7f, 82}, 3.5f}, Tint(fur, -0.25f));
  Eyes(cv, 108, 26, 7.5f);
  Fill(cv, Triangle({C.x - 7, 122}, {C.x + 7, 122}, {C.x, 130}), inner, 1.5f);
  Smile(cv, {C.x, 131}, 6);
  // Each whisker starts on the face and ends just past its edge. For dy = -5 it rises from y 124
  // to 112; for dy = 5 it stays level at 128.
  for (float s : {-1.f, 1.f})
    for (float dy : {-5.f, 5.f})
      Fill(cv, Capsule{{C.x + s * 36, 126 + dy * 0.4f}, {C.x + s * 70, 120 + dy * 1.6f}, 1.2f},
           Hex(0xFFFFFF, 0.9f));
  Cheeks(cv, 128, 42);
}

void Panda(Canvas& cv) {
  const Rgba white = Hex(0xF8F8FA), black = Hex(0x272733), edge = Hex(0x8E93A8);
  for (float s : {-1.f, 1.f})
    Outlined(cv, Circle{{C.x + s * 48, 60}, 22}, black, Hex(0x111118));
  Outlined(cv, Ellipse{{C.x, 112}, 64, 56},
           RadialGradient{{C.x - 14, 92}, 80, 0, {{0, White}, {1, Hex(0xE3E5EE)}}}, edge);
  for (float s : {-1.f, 1.f}) {
    const Vec2 e{C.x + s * 26, 106};
    // The sample point is turned into the ellipse's own frame, and the sign of s mirrors the tilt.
    // The box must contain the turned ellipse: its longest reach is 20, inside the 22 allowed.
    auto patch = MakeShape(Box{e.x - 22, e.y - 22, e.x + 22, e.y + 22}, [e, s](Vec2 p) {
      return Ellipse{{0, 0}, 15, 20}(Rotate(p - e, s * -0.6f));
    });
    Fill(cv, patch, black);
    Fill(cv, Circle{e + Vec2{s * 2, -2}, 6}, white);
    Fill(cv, Circle{e + Vec2{s * 2, -1}, 3.5f}, Ink);
  }
  Fill(cv, Ellipse{{C.x, 126}, 9, 6}, black);
  Smile(cv, {C.x, 134}, 6);
  Cheeks(cv, 130, 46);
}

void Fox(Canvas& cv) {
  const Rgba fur = Hex(0xF2762E), edge = Hex(0x9A3A0E), cream = Hex(0xFFF3E2);
  for (float s : {-1.f, 1.f}) {
    const Polygon ear = Triangle({C.x + s * 64, 92}, {C.x + s * 60, 30}, {C.x + s * 16, 66});
    Outlined(cv, Offset(ear, 3), fur, edge);
    Fill(cv, Triangle({C.x + s * 56, 84}, {C.x + s * 57, 44}, {C.x + s * 30, 68}), Hex(0x3A2420),
         1.5f);
  }
  // Head: wide at the cheeks and pointed at the chin.
  const Polygon head{{{C.x - 70, 100},
                      {C.x - 44, 70},
                      {C.x + 44, 70},
                      {C.x + 70, 100},
                      {C.x + 20, 156},
                      {C.x - 20, 156}}};
  Outlined(cv, Offset(head, 10),
           LinearGradient{{0, 60}, {0, 160}, {{0, Tint(fur, 0.12f)}, {1, fur}}}, edge);
  const Polygon mask{{{C.x - 74, 104},
                      {C.x - 8, 118},
                      {C.x, 112},
                      {C.x + 8, 118},
                      {C.x + 74, 104},
                      {C.x + 22, 160},
                      {C.x - 22, 160}}};
  // The clip repeats the 10-pixel growth of the head fill; keep the two equal so the cream cannot
  // spill over the outline.
  Fill(cv, Clip(Offset(mask, 4), Offset(head, 10)), cream);
  Eyes(cv, 102, 28, 7);
  Fill(cv, Ellipse{{C.x, 140}, 9, 6.5f}, Ink);
  Cheeks(cv, 124, 46);
}

void Rabbit(Canvas& cv) {
  const Rgba fur = Hex(0xF3F0F8), edge = Hex(0x8F86A8), inner = Hex(0xFFB3C6);
  for (float s : {-1.f, 1.f}) {
    const Vec2 e{C.x + s * 26, 44};
    // Both ear layers share one centre and tilt, so the pink stays inside the fur. The radii are
    // captured by value because the returned shape outlives this call. The tips reach about y 4,
    // above the disc's top at y 8, and are cut by the trim in MakeAvatar.
    auto ear = [e, s](float rx, float ry) {
      return MakeShape(Box{e.x - 40, e.y - 50, e.x + 40, e.y + 50}, [=](Vec2 p) {
        return Ellipse{{0, 0}, rx, ry}(Rotate(p - e, s * -0.18f));
      });
    };
    Outlined(cv, ear(16, 40), fur, edge);
    Fill(cv, ear(8, 30), inner);
  }
  Outlined(cv, Ellipse{{C.x, 120}, 60, 52},
           RadialGradient{{C.x - 14, 100}, 80, 0, {{0, White}, {1, Hex(0xE4E0EE)}}}, edge);
  Eyes(cv, 114, 24, 7);
  Fill(cv, Ellipse{{C.x, 130}, 7, 5}, inner);
  Smile(cv, {C.x, 136}, 6);
  Fill(cv, RoundRect{{C.x, 146}, {6, 5}, 2}, White);
  Fill(cv, Stroke(RoundRect{{C.x, 146}, {6, 5}, 2}, 1.5f), edge);
  Cheeks(cv, 132, 40);
}

void Frog(Canvas& cv) {
  const Rgba skin = Hex(0x58C454), edge = Hex(0x2B7A2E);
  for (float s : {-1.f, 1.f})
    Outlined(cv, Circle{{C.x + s * 34, 74}, 24}, skin, edge);
  Outlined(cv, Ellipse{{C.x, 122}, 70, 48},
           RadialGradient{{C.x - 14, 104}, 84, 0, {{0, Tint(skin, 0.2f)}, {1, skin}}}, edge);
  // The whites must follow the head: at x 134 its top edge is near y 80, while they reach down to
  // y 90 and would otherwise be partly covered.
  for (float s : {-1.f, 1.f}) {
    const Vec2 e{C.x + s * 34, 74};
    Fill(cv, Circle{e, 16}, White);
    Fill(cv, Circle{e + Vec2{0, 2}, 8}, Ink);
    Fill(cv, Circle{e + Vec2{-3, -2}, 3}, White);
  }
  Fill(cv, Arc{{C.x, 110}, 34, 0.2f * Pi, 0.8f * Pi, 3}, Tint(edge, -0.3f));
  for (float s : {-1.f, 1.f})
    Fill(cv, Circle{{C.x + s * 8, 112}, 2}, Tint(edge, -0.3f));
  Cheeks(cv, 126, 46);
}

void Penguin(Canvas& cv) {
  const Rgba black = Hex(0x26324D), edge = Hex(0x101624), white = Hex(0xFBFCFF),
             beak = Hex(0xFFA62B);
  Outlined(cv, Ellipse{{C.x, 108}, 64, 62},
           RadialGradient{{C.x - 14, 84}, 84, 0, {{0, Tint(black, 0.2f)}, {1, black}}}, edge);
  // The white face: two overlapping rounds, like a heart upside down.
  Fill(cv, Join(Circle{{C.x - 22, 114}, 30}, Circle{{C.x + 22, 114}, 30}), white);
  // Fills the notch below the two rounds and carries the white down to y 158.
  Fill(cv, Ellipse{{C.x, 136}, 36, 22}, white);
  Eyes(cv, 108, 22, 7);
  Fill(cv, Offset(Triangle({C.x - 12, 126}, {C.x + 12, 126}, {C.x, 140}), 2), beak);
  Cheeks(cv, 130, 40);
}

void Pig(Canvas& cv) {
  const Rgba skin = Hex(0xFFA8B8), edge = Hex(0xC45C74), snout = Hex(0xFF8FA6);
  for (float s : {-1.f, 1.f}) {
    const Polygon ear = Triangle({C.x + s * 62, 78}, {C.x + s * 58, 38}, {C.x + s * 24, 60});
    Outlined(cv, Offset(ear, 5), skin, edge);
    Fill(cv, Triangle({C.x + s * 54, 72}, {C.x + s * 54, 48}, {C.x + s * 34, 62}), snout, 1.5f);
  }
  Outlined(cv, Ellipse{{C.x, 114}, 64, 56},
           RadialGradient{{C.x - 14, 94}, 80, 0, {{0, Tint(skin, 0.2f)}, {1, skin}}}, edge);
  Eyes(cv, 100, 28, 6.5f);
  Outlined(cv, Ellipse{{C.x, 126}, 24, 17}, snout, edge, 2.5f);
  for (float s : {-1.f, 1.f})
    Fill(cv, Ellipse{{C.x + s * 8, 126}, 4, 6}, Tint(edge, -0.2f));
  Cheeks(cv, 122, 46);
}

struct AvatarLook {
  uint32_t background;
  void (*draw)(Canvas&);
};

// A row's position is the avatar's index, so reordering rows changes which animal an index gives.
// Add a row whenever AvatarCount grows: a missing one would be zero-filled, and MakeAvatar calls
// draw without checking for null.
constexpr AvatarLook Avatars[AvatarCount] = {
    {0x4FB3F6, Bear},   {0xFF8FB8, Cat},  {0x5CD68A, Panda},   {0x5B6BE0, Fox},
    {0xA07BFF, Rabbit}, {0xFFD23F, Frog}, {0xFF9F43, Penguin}, {0x63D9B8, Pig},
};

} // namespace

// An index outside the table gives an empty image.
engine::Image MakeAvatar(int index) {
  if (index < 0 || index >= AvatarCount) return {};
  const AvatarLook& look = Avatars[index];
  const Rgba bg = Hex(look.background);
  Canvas canvas(S, S);
  // The animal is drawn on its own layer and trimmed to the disc, so ears never poke out.
  Canvas face(S, S);
  Fill(face, Circle{C, 92},
       RadialGradient{{C.x, 70}, 110, 0, {{0, Tint(bg, 0.3f)}, {1, Tint(bg, -0.08f)}}});
  look.draw(face);
  // Must come after the animal is drawn and before the layer is laid on the badge, or the trim
  // would miss the ears or cut away the white border.
  face.KeepInside(Circle{C, 92});
  // Radius 98 against the face's 92 leaves a white ring 6 pixels wide.
  Fill(canvas, Circle{C, 98}, Hex(0xFFFFFF));
  Fill(canvas, Stroke(Circle{C, 98}, 2), Tint(bg, -0.45f));
  canvas.Draw(face);
  return canvas.TakeImage();
}

} // namespace content
