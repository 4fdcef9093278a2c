// White icon glyphs on transparent, 96×96, tinted in code. Each is one solid silhouette with
// its holes cut out, so tinting never shows seams.
#include "content/picture_makers.h"

namespace content {
namespace {

// The glyph functions below use literal coordinates laid out for a 96-pixel square, so changing
// this value alone would crop the drawings or add margin, not scale them.
constexpr int S = 96;

Polygon Tri(Vec2 a, Vec2 b, Vec2 c) { return Polygon{{a, b, c}}; }

template <class Sh> void Glyph(Canvas& cv, const Sh& shape) { Fill(cv, shape, White); }

void Pause(Canvas& cv) {
  Glyph(cv, Join(RoundRect{{34, 48}, {9, 28}, 5}, RoundRect{{62, 48}, {9, 28}, 5}));
}

void Play(Canvas& cv) {
  // Shrunk then grown back: rounded corners.
  Glyph(cv, Offset(Tri({34, 26}, {34, 70}, {72, 48}), 5));
}

void Replay(Canvas& cv) {
  // With y growing downward, the arc runs clockwise from upper right, through the bottom, to just
  // left of the top. It ends near (44, 23), so the arrowhead's base at x 44 sits on that end and
  // its tip points into the gap.
  Glyph(cv, Arc{{48, 50}, 27, -0.28f * Pi, 1.45f * Pi, 5.5f});
  Glyph(cv, Offset(Tri({44, 14}, {44, 36}, {60, 25}), 3));
}

void Home(Canvas& cv) {
  auto house = Join(Offset(Tri({48, 16}, {80, 46}, {16, 46}), 3), RoundRect{{48, 62}, {24, 20}, 4});
  // The door spans y 60 to 84 while the walls stop at 82, so the cut runs out through the bottom
  // edge and leaves no white sill.
  Glyph(cv, Cut(house, RoundRect{{48, 72}, {7, 12}, 3}));
}

void Video(Canvas& cv) {
  Glyph(cv, Join(RoundRect{{40, 48}, {26, 20}, 7}, Offset(Tri({62, 48}, {82, 32}, {82, 64}), 3)));
}

void Close(Canvas& cv) {
  Glyph(cv, Join(Capsule{{26, 26}, {70, 70}, 7.5f}, Capsule{{70, 26}, {26, 70}, 7.5f}));
}

void Clock(Canvas& cv) {
  auto face = Join(Stroke(Circle{{48, 52}, 30}, 8), RoundRect{{48, 14}, {8, 4}, 2});
  auto hands = Join(Capsule{{48, 52}, {48, 34}, 4}, Capsule{{48, 52}, {62, 60}, 4});
  Glyph(cv, Join(face, hands));
}

void WhistleIcon(Canvas& cv) { DrawWhistleGlyph(cv, 4, 6, 88, White); }

void Trophy(Canvas& cv) {
  // The second rectangle starts at y 26, the circle's own centre, so the clip keeps just the lower
  // half as the cup.
  auto bowl = Join(RoundRect{{48, 22}, {24, 8}, 2},
                   Clip(Circle{{48, 26}, 24}, RoundRect{{48, 46}, {30, 20}, 0}));
  // Each clip keeps a handle's outer side, up to x 26 on the left and from x 70 on the right.
  auto handles = Join(Clip(Stroke(Circle{{24, 34}, 10}, 6), RoundRect{{14, 34}, {12, 16}, 0}),
                      Clip(Stroke(Circle{{72, 34}, 10}, 6), RoundRect{{82, 34}, {12, 16}, 0}));
  auto stand = Join(RoundRect{{48, 60}, {5, 10}, 2}, RoundRect{{48, 76}, {18, 6}, 3});
  Glyph(cv, Join(Join(bowl, handles), stand));
}

// The centre is at y 51, not 48, because a star standing on two points reaches 36 above its centre
// but only about 29 below. With the 3 of rounding it spans roughly 12 to 83.
void Star(Canvas& cv) { Glyph(cv, Offset(Polygon{StarPoints({48, 51}, 36, 15, 5, -Pi / 2)}, 3)); }

void Sound(Canvas& cv) {
  auto speaker = Join(RoundRect{{24, 48}, {9, 12}, 2},
                      Offset(Polygon{{{28, 38}, {48, 20}, {48, 76}, {28, 58}}}, 2));
  // Both waves share one centre, which keeps the gap between them even: the inner ends at radius
  // 19.5 and the outer starts at 26.5.
  auto waves = Join(Arc{{50, 48}, 16, -0.28f * Pi, 0.28f * Pi, 3.5f},
                    Arc{{50, 48}, 30, -0.3f * Pi, 0.3f * Pi, 3.5f});
  Glyph(cv, Join(speaker, waves));
}

void Music(Canvas& cv) {
  // Turning the sample point into the ellipse's own frame tilts the note head. The box of 14 each
  // way holds the longer half-axis of 12 at whatever angle is used.
  auto head = [](Vec2 c) {
    return MakeShape(Box{c.x - 14, c.y - 14, c.x + 14, c.y + 14}, [c](Vec2 p) {
      return Ellipse{{0, 0}, 12, 8.5f}(Rotate(p - c, 0.35f));
    });
  };
  auto stems = Join(Capsule{{38, 70}, {38, 26}, 3.5f}, Capsule{{74, 62}, {74, 18}, 3.5f});
  auto beam = Polygon{{{35, 22}, {77, 12}, {77, 26}, {35, 36}}};
  Glyph(cv, Join(Join(head({28, 71}), head({64, 63})), Join(stems, beam)));
}

void Vibrate(Canvas& cv) {
  auto phone = Cut(RoundRect{{48, 48}, {16, 28}, 5}, RoundRect{{48, 46}, {10, 19}, 2});
  // `dir` picks the side the two bends point to: -1 pushes them left and 1 right, away from the
  // phone in both cases.
  auto zig = [](float x, float dir) {
    return Join(
        Join(Capsule{{x, 30}, {x + dir * 6, 40}, 2.5f}, Capsule{{x + dir * 6, 40}, {x, 50}, 2.5f}),
        Join(Capsule{{x, 50}, {x + dir * 6, 60}, 2.5f}, Capsule{{x + dir * 6, 60}, {x, 70}, 2.5f}));
  };
  Glyph(cv, Join(phone, Join(zig(18, -1), zig(78, 1))));
  Glyph(cv, RoundRect{{48, 70}, {4, 1.5f}, 1.5f});
}

void Gift(Canvas& cv) {
  auto box = Join(RoundRect{{48, 64}, {28, 20}, 4}, RoundRect{{48, 38}, {34, 8}, 3});
  // The ribbon shows as gaps in the white: a cross through the box.
  auto ribbonGap = Join(RoundRect{{48, 58}, {2.5f, 30}, 0}, RoundRect{{48, 47.5f}, {40, 1.5f}, 0});
  auto bow = Join(Stroke(Ellipse{{38, 22}, 10, 7}, 5), Stroke(Ellipse{{58, 22}, 10, 7}, 5));
  // The bow is joined after the cut, since the vertical gap reaches up to y 28 and would otherwise
  // bite into the loops.
  Glyph(cv, Join(Cut(box, ribbonGap), bow));
}

void Shop(Canvas& cv) {
  auto bag = Offset(Polygon{{{22, 36}, {74, 36}, {78, 80}, {18, 80}}}, 3);
  auto handle = Arc{{48, 36}, 14, Pi, 2 * Pi, 4};
  auto cuts = Join(Circle{{36, 46}, 3}, Circle{{60, 46}, 3});
  Glyph(cv, Cut(Join(bag, handle), cuts));
  Glyph(cv, Join(Capsule{{36, 46}, {36, 36}, 2.5f}, Capsule{{60, 46}, {60, 36}, 2.5f}));
}

void Lock(Canvas& cv) {
  // Pi to 2 Pi is the upper half circle. Its ends fall at x 33 and 63 (48 ± 15), where legs of the
  // same thickness carry on down into the body.
  auto shackle = Join(Arc{{48, 38}, 15, Pi, 2 * Pi, 5},
                      Join(Capsule{{33, 38}, {33, 48}, 5}, Capsule{{63, 38}, {63, 48}, 5}));
  auto body = RoundRect{{48, 62}, {26, 22}, 6};
  auto keyhole = Join(Circle{{48, 58}, 6}, Capsule{{48, 58}, {48, 70}, 3});
  Glyph(cv, Join(shackle, Cut(body, keyhole)));
}

void Settings(Canvas& cv) {
  // A gear: the radius swings between root and tip with flat-topped teeth.
  const Vec2 c{48, 48};
  // The box reaches 38 from the centre, one more than the tooth tips at 37, so raising the radii
  // means enlarging it too.
  auto gear = MakeShape(Box{10, 10, 86, 86}, [c](Vec2 p) {
    const Vec2 q = p - c;
    const float a = std::atan2(q.y, q.x);
    // The cosine of eight times the angle gives eight teeth, and clamping flattens tips and roots.
    // At angle 0 the value 2.6 clamps to 1, for radius 37; at 22.5 degrees -1.8 clamps to 0, for
    // radius 28.
    const float tooth = Clamp01(std::cos(a * 8) * 2.2f + 0.4f);
    const float r = 28 + 9 * tooth;
    // Teeth edges are steep, so the raw difference overstates distance; scale it back.
    return (Length(q) - r) * 0.7f;
  });
  Glyph(cv, Cut(gear, Circle{c, 12}));
}

void Back(Canvas& cv) {
  Glyph(cv, Join(Capsule{{24, 48}, {74, 48}, 5.5f},
                 Join(Capsule{{24, 48}, {44, 28}, 5.5f}, Capsule{{24, 48}, {44, 68}, 5.5f})));
}

void Check(Canvas& cv) {
  Glyph(cv, Join(Capsule{{22, 50}, {40, 68}, 6.5f}, Capsule{{40, 68}, {76, 30}, 6.5f}));
}

struct IconEntry {
  std::string_view name;
  void (*draw)(Canvas&);
};

// Both functions below read this table, so a new glyph needs just a row here. Keep names unique:
// the lookup stops at the first match.
const IconEntry Icons[] = {
    {"pause", Pause},       {"play", Play},   {"replay", Replay}, {"home", Home},
    {"video", Video},       {"close", Close}, {"clock", Clock},   {"whistle", WhistleIcon},
    {"trophy", Trophy},     {"star", Star},   {"sound", Sound},   {"music", Music},
    {"vibrate", Vibrate},   {"gift", Gift},   {"shop", Shop},     {"lock", Lock},
    {"settings", Settings}, {"back", Back},   {"check", Check},
};

} // namespace

const std::vector<std::string_view>& IconNames() {
  // Built on the first call and kept for the program's life, so the returned reference stays
  // valid. The names follow table order.
  static const std::vector<std::string_view> names = [] {
    std::vector<std::string_view> v;
    for (const IconEntry& e : Icons)
      v.push_back(e.name);
    return v;
  }();
  return names;
}

engine::Image MakeIcon(std::string_view name) {
  for (const IconEntry& e : Icons)
    if (e.name == name) {
      Canvas canvas(S, S);
      e.draw(canvas);
      return canvas.TakeImage();
    }
  // An unknown name, including one that differs in case, yields a default image rather than an
  // error.
  return {};
}

} // namespace content
