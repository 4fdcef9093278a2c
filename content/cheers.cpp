// The cheer badges shown after a basket: a word on a ribbon, over a burst for the bigger ones.
#include "content/picture_makers.h"
#include "content/picture_text.h"

#include <iterator>

namespace content {
namespace {

struct CheerLook {
  const char* word;
  uint32_t ribbon, dark, burst, tint;
  int rays; // 0: ribbon only
};

// Index order is the game's cheer table; the looks grow louder along it.
constexpr CheerLook Cheers[CheerCount] = {
    {"GOOD!", 0x3CCB6A, 0x1B6B36, 0xA8F0B0, 0xE9FFE9, 0},
    {"NICE!", 0x1FC2C8, 0x0B5F6B, 0x9DF3F0, 0xE6FFFE, 0},
    {"GREAT!", 0x3A7BE8, 0x18367E, 0x9CC2FF, 0xE6F0FF, 12},
    {"AWESOME!", 0x8E55E8, 0x40207F, 0xD4B8FF, 0xF3EAFF, 14},
    {"MASTER!", 0xFF8A2A, 0x983D08, 0xFFD08A, 0xFFF1E0, 14},
    {"PERFECT!", 0xFFB81F, 0x955A00, 0xFFF0A0, 0xFFF8D8, 16},
    {"GOD LIKE!", 0xE8463A, 0x7E1610, 0xFFB08A, 0xFFEDE6, 16},
    {"AMAZING!", 0xFF4FA0, 0x8C1652, 0xFFC0E0, 0xFFEAF4, 18},
    {"UNBEATABLE!", 0x1FA8FF, 0x0A3F7E, 0xB0F0FF, 0xE8F9FF, 18},
    {"LEGENDARY!", 0x6A3AD8, 0x2A1068, 0xFFD23F, 0xFFF4C8, 20},
};

constexpr int W = 640, H = 220;

void DrawSparkle(Canvas& canvas, Vec2 c, float r, Rgba color) {
  Fill(canvas, RadialPolygon{c, StarPoints(c, r, r * 0.28f, 4, -Pi / 2)}, color, 1.2f);
}

// Alternating light rays in an ellipse, fading outward: the classic prize backdrop. Painted
// pixel by pixel from the angle, which is far cheaper than a many-pointed polygon; pixels in
// `hidden` (under the opaque band) are skipped.
void DrawSunburst(Canvas& canvas, Vec2 c, float rx, float ry, int rays, Rgba color, Box hidden) {
  const int x0 = std::max(0, int(c.x - rx)), x1 = std::min(canvas.Width(), int(c.x + rx) + 1);
  const int y0 = std::max(0, int(c.y - ry)), y1 = std::min(canvas.Height(), int(c.y + ry) + 1);
  const float perRay = float(rays) / (2 * Pi);
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      if (y >= hidden.y0 && y < hidden.y1 && x >= hidden.x0 && x < hidden.x1) {
        x = int(hidden.x1) - 1;
        continue;
      }
      const float dx = x + 0.5f - c.x, dy = y + 0.5f - c.y;
      const float qx = dx / rx, qy = dy / ry;
      const float rr = qx * qx + qy * qy;
      if (rr >= 1) continue;
      const float r = std::sqrt(rr);
      // Glow under the rays, then the rays themselves, both fading toward the rim.
      const float fade = 1 - SmoothStep(0.35f, 1.f, r);
      float f = FastAtan2(qy, qx) * perRay;
      f = Fract(f);
      // Distance to the ray's edge in pixels, roughly: angle times radius.
      const float edge = (0.25f - std::abs(f - 0.5f)) / perRay * std::sqrt(dx * dx + dy * dy);
      const float ray = Clamp01(edge + 0.5f);
      canvas.Blend(x, y, color, fade * (0.35f + 0.65f * ray));
    }
}

} // namespace

engine::Image MakeCheer(int index) {
  if (index < 0 || index >= CheerCount) return {};
  const CheerLook& look = Cheers[index];
  Canvas canvas(W, H);
  const Vec2 c{W * 0.5f, H * 0.5f};
  const Rgba ribbon = Hex(look.ribbon), dark = Hex(look.dark), burst = Hex(look.burst);
  // The band, over everything but the word; the rays need not be painted under it.
  const RoundRect band{{c.x, c.y - 4}, {262, 50}, 18};
  const Box underBand = Grow(band.Bounds(), -band.r);
  if (look.rays > 0) {
    // Painted at half size and enlarged: the rays are soft anyway, and it is a quarter of
    // the work.
    Canvas rays(W / 2, H / 2);
    const Box hidden{underBand.x0 * 0.5f, underBand.y0 * 0.5f, underBand.x1 * 0.5f,
                     underBand.y1 * 0.5f};
    DrawSunburst(rays, c * 0.5f, 125, 54, look.rays, burst, hidden);
    canvas.DrawEnlarged(rays, 2, 0, 0);
  }
  // Ribbon tails, folded behind the band.
  for (float side : {-1.f, 1.f}) {
    const float x0 = c.x + side * 232, x1 = c.x + side * 300;
    const Polygon tail{{{x0, c.y - 26},
                        {x1, c.y - 26},
                        {x1 - side * 22, c.y + 6},
                        {x1, c.y + 40},
                        {x0, c.y + 40}}};
    Fill(canvas, Offset(tail, 3), Tint(dark, -0.3f));
    Fill(canvas, tail, Tint(ribbon, -0.25f));
    const Polygon fold{
        {{x0, c.y + 40}, {c.x + side * 262, c.y + 40}, {c.x + side * 262, c.y + 54}}};
    Fill(canvas, fold, Tint(dark, -0.2f));
  }
  // The band: a flat drop shadow and an outline (both only where the band does not cover
  // them), the gradient body, and a glossy top half.
  const RoundRect drop{band.c + Vec2{0, 8}, band.half + Vec2{4, 4}, band.r + 4};
  Fill(canvas, Cut(drop, Offset(band, -2)), Hex(0x000000, 0.28f), 2);
  Fill(canvas, Cut(Offset(band, 4), Offset(band, -1)), dark);
  Fill(canvas, band,
       LinearGradient{{0, c.y - 54},
                      {0, c.y + 46},
                      {{0, Tint(ribbon, 0.25f)}, {0.55f, ribbon}, {1, Tint(ribbon, -0.2f)}}});
  Fill(canvas, RoundRect{{c.x, c.y - 30}, {250, 18}, 14}, WithAlpha(White, 0.22f));
  // Sparkles around the louder badges.
  if (look.rays > 0) {
    DrawSparkle(canvas, {c.x - 250, c.y - 70}, 16, White);
    DrawSparkle(canvas, {c.x + 262, c.y - 64}, 12, White);
    DrawSparkle(canvas, {c.x + 230, c.y + 78}, 10, WithAlpha(White, 0.85f));
    DrawSparkle(canvas, {c.x - 214, c.y + 80}, 9, WithAlpha(White, 0.85f));
  }
  // The word: white to a pale tint of the scheme, dark outline, soft drop shadow.
  const int size = FitTextSize(look.word, 84, 470);
  const Rgba tint = Hex(look.tint);
  const float top = c.y - size * 0.4f, bottom = c.y + size * 0.35f;
  DrawText(canvas, look.word, {c.x, c.y - 4}, size, 6,
           LinearGradient{{0, top}, {0, bottom}, {{0, White}, {0.5f, White}, {1, tint}}},
           Tint(dark, -0.35f), 5);
  return canvas.TakeImage();
}

} // namespace content
