// Effect sprites: white so the game can tint them, except the flame, which has its own colours.
#include "content/picture_makers.h"

namespace content {

engine::Image MakeEffectGlow() {
  Canvas canvas(256, 256);
  const Vec2 c{128, 128};
  // A gentle falloff that reaches zero before the picture's edge, so no square shows.
  ForEachCovered(256, 256, Circle{c, 127}, 0, [&](int x, int y, float) {
    const float t = Length(Vec2{x + 0.5f, y + 0.5f} - c) / 127.f;
    if (t >= 1) return;
    const float k = (1 - t) * (1 - t);
    canvas.Blend(x, y, White, k * k * 0.6f + k * 0.4f);
  });
  return canvas.TakeImage();
}

engine::Image MakeEffectParticle() {
  Canvas canvas(64, 64);
  const Vec2 c{32, 32};
  ForEachCovered(64, 64, Circle{c, 31}, 0, [&](int x, int y, float) {
    const float t = Length(Vec2{x + 0.5f, y + 0.5f} - c) / 31.f;
    if (t >= 1) return;
    canvas.Blend(x, y, White, SmoothStep(1.f, 0.25f, t));
  });
  return canvas.TakeImage();
}

engine::Image MakeEffectSpark() {
  Canvas canvas(64, 64);
  const Vec2 c{32, 32};
  // A soft halo, then a four-point star with pinched sides, then a hot centre.
  Fill(canvas, Circle{c, 14}, WithAlpha(White, 0.35f), 18);
  std::vector<Vec2> pts;
  for (int i = 0; i < 16; ++i) {
    const float a = Pi * 2 * float(i) / 16.f - Pi / 2;
    // Radius dips steeply between the four tips, as a lens flare does.
    const float tip = std::pow(std::abs(std::cos(a * 2)), 6.f);
    const float r = 4.f + 26.f * tip;
    pts.push_back({c.x + r * std::cos(a), c.y + r * std::sin(a)});
  }
  Fill(canvas, RadialPolygon{c, pts}, White, 1.5f);
  Fill(canvas, Circle{c, 5}, White, 3);
  return canvas.TakeImage();
}

engine::Image MakeEffectRing() {
  Canvas canvas(256, 256);
  const Vec2 c{128, 128};
  // A thin bright band with soft glow on both sides.
  Fill(canvas, Stroke(Circle{c, 104}, 18), WithAlpha(White, 0.35f), 18);
  Fill(canvas, Stroke(Circle{c, 104}, 6), White, 2.5f);
  return canvas.TakeImage();
}

engine::Image MakeEffectFlame() {
  Canvas canvas(128, 192);
  // A teardrop: a round base with a pointed, slightly curling top.
  auto tongue = [](Vec2 base, float w, float h, float lean) {
    std::vector<Vec2> pts;
    for (int i = 0; i < 28; ++i) {
      const float t = float(i) / 28.f; // 0 at the tip, 1 back at the tip around the base
      const float a = t * 2 * Pi;
      // Width follows a sine that is fat low down and thin near the tip.
      const float up = (1 - std::cos(a)) * 0.5f; // 0 at tip .. 1 at the bottom
      const float x = std::sin(a) * w * std::pow(up, 0.8f);
      const float y = -h + up * (h + w * 0.6f);
      const float sway = lean * (1 - up) * (1 - up);
      pts.push_back({base.x + x + sway, base.y + y});
    }
    return RadialPolygon{{base.x, base.y - h * 0.3f}, pts};
  };
  const Vec2 base{64, 150};
  Fill(canvas, tongue(base + Vec2{-18, 10}, 20, 70, -8), Hex(0xE8321E, 0.85f), 4);
  Fill(canvas, tongue(base + Vec2{20, 8}, 20, 80, 10), Hex(0xE8321E, 0.85f), 4);
  Fill(canvas, tongue(base, 40, 135, 6),
       LinearGradient{
           {0, 30}, {0, 190}, {{0, Hex(0xFF6A1E)}, {0.6f, Hex(0xF23A1A)}, {1, Hex(0xC81E14)}}},
       4);
  Fill(canvas, tongue(base + Vec2{0, 6}, 28, 100, 4),
       LinearGradient{{0, 50}, {0, 180}, {{0, Hex(0xFFA22E)}, {1, Hex(0xFF7A1E)}}}, 4);
  Fill(canvas, tongue(base + Vec2{0, 12}, 16, 62, 2),
       LinearGradient{{0, 95}, {0, 175}, {{0, Hex(0xFFF2A0)}, {1, Hex(0xFFD23F)}}}, 4);
  return canvas.TakeImage();
}

} // namespace content
