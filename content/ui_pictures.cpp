// Interface pieces: panels, buttons, bars and badges. Most are light so code can tint them.
#include "content/picture_makers.h"
#include "content/picture_text.h"

namespace content {

engine::Image MakeUiWhite() {
  Canvas canvas(8, 8);
  Fill(canvas, RoundRect{{4, 4}, {4, 4}, 0}, White);
  return canvas.TakeImage();
}

engine::Image MakePanel() {
  constexpr int W = 920, H = 1180;
  Canvas canvas(W, H);
  const Vec2 c{W * 0.5f, H * 0.5f};
  const RoundRect outer{c, {W * 0.5f, H * 0.5f}, 60};
  const RoundRect inner{c, {W * 0.5f - 6, H * 0.5f - 6}, 54};
  // The border is only the band between the two outlines, so the big inside is painted once.
  Fill(canvas, Cut(outer, Offset(inner, -1)),
       LinearGradient{{0, 0}, {0, H}, {{0, Hex(0x8C8FF0)}, {1, Hex(0x5A4FC0)}}});
  Fill(canvas, inner,
       LinearGradient{
           {0, 6}, {0, H - 6}, {{0, Hex(0x2E3480)}, {0.45f, Hex(0x262A6C)}, {1, Hex(0x1C1D50)}}});
  // A soft glow inside the top edge, as if lit from above.
  Fill(canvas, Clip(inner, Ellipse{{c.x, 20}, 420, 150}), WithAlpha(Hex(0x8C95FF), 0.14f), 140);
  return canvas.TakeImage();
}

engine::Image MakeButton(Rgba color) {
  constexpr int W = 480, H = 160;
  Canvas canvas(W, H);
  const float r = 68;
  const RoundRect lip{{W * 0.5f, 84}, {234, 72}, r};
  const RoundRect face{{W * 0.5f, 74}, {234, 70}, r};
  // Outline and lip share one darker shade; pressing is done by tinting the whole picture.
  Fill(canvas, Offset(lip, 3), Hex(0x000000, 0.18f), 6);
  Fill(canvas, lip, Tint(color, -0.38f));
  Fill(canvas, face,
       LinearGradient{
           {0, 6}, {0, 144}, {{0, Tint(color, 0.28f)}, {0.55f, color}, {1, Tint(color, -0.1f)}}});
  // Gloss across the upper half, and a thin bright line along the top.
  Fill(canvas, RoundRect{{W * 0.5f, 40}, {206, 26}, 26}, WithAlpha(White, 0.2f), 3);
  Fill(canvas, Clip(Stroke(face, 3), RoundRect{{W * 0.5f, 20}, {240, 16}, 0}),
       WithAlpha(White, 0.35f));
  return canvas.TakeImage();
}

engine::Image MakeRoundButton() {
  Canvas canvas(200, 200);
  const Vec2 c{100, 96};
  Fill(canvas, Circle{c + Vec2{0, 10}, 90}, Hex(0x000000, 0.2f), 8);
  Fill(canvas, Circle{c + Vec2{0, 8}, 88}, Hex(0xB4BACB));
  Fill(canvas, Circle{c, 88},
       RadialGradient{c + Vec2{-20, -30}, 130, 0, {{0, Hex(0xFFFFFF)}, {1, Hex(0xDCE0EA)}}});
  Fill(canvas, Ellipse{c + Vec2{0, -44}, 56, 26}, WithAlpha(White, 0.45f), 10);
  return canvas.TakeImage();
}

engine::Image MakeBarBackground() {
  constexpr int W = 640, H = 44;
  Canvas canvas(W, H);
  const RoundRect bar{{W * 0.5f, H * 0.5f}, {W * 0.5f, H * 0.5f}, H * 0.5f};
  Fill(canvas, bar,
       LinearGradient{{0, 0}, {0, H}, {{0, Hex(0x090A20, 0.9f)}, {1, Hex(0x1C1F4C, 0.9f)}}});
  // Inner shadow: the top inside edge is darkest, as if the bar were sunk into the panel.
  Fill(canvas,
       Clip(bar,
            Cut(Offset(bar, 20),
                RoundRect{{W * 0.5f, H * 0.5f + 5}, {W * 0.5f - 3, H * 0.5f - 3}, H * 0.5f - 3})),
       Hex(0x000000, 0.45f), 6);
  Fill(canvas, Clip(Stroke(bar, 2), RoundRect{{W * 0.5f, H - 6}, {W * 0.5f, 6}, 0}),
       WithAlpha(White, 0.18f));
  return canvas.TakeImage();
}

engine::Image MakeBarFill() {
  constexpr int W = 640, H = 44;
  Canvas canvas(W, H);
  const RoundRect bar{{W * 0.5f, H * 0.5f}, {W * 0.5f - 2, H * 0.5f - 2}, H * 0.5f - 2};
  Fill(canvas, bar, LinearGradient{{0, 2}, {0, H - 2}, {{0, Hex(0xFFFFFF)}, {1, Hex(0xC9CCD8)}}});
  Fill(canvas, RoundRect{{W * 0.5f, 13}, {W * 0.5f - 18, 5}, 5}, WithAlpha(White, 0.85f), 2);
  return canvas.TakeImage();
}

engine::Image MakeTapMark() {
  Canvas canvas(180, 180);
  const Vec2 c{90, 90};
  Fill(canvas, Stroke(Circle{c, 66}, 26), WithAlpha(White, 0.35f), 22);
  Fill(canvas, Stroke(Circle{c, 66}, 9), White, 1.5f);
  Fill(canvas, Circle{c, 16}, WithAlpha(White, 0.5f), 10);
  return canvas.TakeImage();
}

// Where the ball is while it flies above the screen: an arrow pointing up over a small ball.
engine::Image MakeBallMarker() {
  Canvas canvas(120, 130);
  const Polygon arrow{{{60, 6}, {104, 58}, {16, 58}}};
  Fill(canvas, Offset(arrow, 3), Hex(0x000000, 0.3f), 6);
  Fill(canvas, Stroke(arrow, 5), Hex(0x1A1238));
  Fill(canvas, arrow, White);
  const Circle ball{{60, 96}, 26};
  Fill(canvas, Circle{{60, 96}, 30}, Hex(0x1A1238));
  Fill(canvas, ball,
       LinearGradient{{0, 70}, {0, 122}, {{0, Tint(Hex(0xF08A24), 0.2f)}, {1, Hex(0xF08A24)}}});
  Fill(canvas, Stroke(Circle{{60, 96}, 13}, 2.5f), Hex(0x5A2E0C));
  return canvas.TakeImage();
}

engine::Image MakeShadow() {
  Canvas canvas(200, 60);
  Fill(canvas, Ellipse{{100, 30}, 80, 18}, Hex(0x000000, 0.55f), 22);
  return canvas.TakeImage();
}

engine::Image MakeBadgeOut() {
  constexpr int W = 220, H = 100;
  Canvas canvas(W, H);
  const RoundRect badge{{W * 0.5f, 46}, {100, 38}, 26};
  const Rgba red = Hex(0xE8463A);
  Fill(canvas, Offset(badge, 3), Hex(0x000000, 0.25f), 8);
  Fill(canvas, RoundRect{{W * 0.5f, 52}, {104, 40}, 28}, Tint(red, -0.45f));
  Fill(canvas, badge,
       LinearGradient{{0, 8}, {0, 84}, {{0, Tint(red, 0.25f)}, {1, Tint(red, -0.1f)}}});
  Fill(canvas, RoundRect{{W * 0.5f, 26}, {86, 12}, 12}, WithAlpha(White, 0.2f));
  DrawText(canvas, "OUT", {W * 0.5f, 46}, FitTextSize("OUT", 56, 170), 4, White, Tint(red, -0.55f),
           3);
  return canvas.TakeImage();
}

engine::Image MakeVersus() {
  constexpr int S = 240;
  Canvas canvas(S, S);
  const Vec2 c{120, 120};
  // Gold burst, a red disc with a dark rim, then the letters.
  std::vector<Vec2> rays = StarPoints(c, 116, 86, 14, -Pi / 2);
  Fill(canvas, RadialPolygon{c, rays},
       RadialGradient{c, 116, 0, {{0.6f, Hex(0xFFE066)}, {1, Hex(0xFF9F1C)}}}, 1.5f);
  Fill(canvas, Circle{c, 86}, Hex(0x6E0F12));
  Fill(canvas, Circle{c, 80},
       RadialGradient{c + Vec2{-20, -30}, 110, 0, {{0, Hex(0xFF6B4A)}, {1, Hex(0xC41E24)}}});
  Fill(canvas, Ellipse{c + Vec2{0, -40}, 56, 26}, WithAlpha(White, 0.2f), 10);
  DrawText(canvas, "VS", {c.x, c.y + 2}, FitTextSize("VS", 96, 150), 6,
           LinearGradient{{0, 80}, {0, 160}, {{0, White}, {1, Hex(0xFFE6A0)}}}, Hex(0x4A0A0C), 5);
  return canvas.TakeImage();
}

engine::Image MakeTopBar() {
  constexpr int W = 1080, H = 220;
  Canvas canvas(W, H);
  for (int y = 0; y < H; ++y) {
    const float t = (y + 0.5f) / H;
    // Eased so the strip holds its darkness under the texts, then fades without a visible edge.
    const float a = 0.72f * (1 - SmoothStep(0.25f, 1.f, t));
    const PixelBytes row = ToBytes(Hex(0x0A0C28, a));
    for (int x = 0; x < W; ++x)
      std::memcpy(canvas.Pixel(x, y), row.v, 4);
  }
  return canvas.TakeImage();
}

} // namespace content
