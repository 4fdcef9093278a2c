// The court: an evening arena behind the play, and the wooden floor under it.
#include "content/picture_makers.h"

#include <algorithm>
#include <iterator>

namespace content {

engine::Image MakeCourtBackground() {
  constexpr int W = 540, H = 960;
  Canvas canvas(W, H);
  const Rgba top = Hex(0x1E2A5A), bottom = Hex(0x4B2C6F), beam = Hex(0xDCD4FF),
             stands = Hex(0x2A1B48);
  // Spotlight cones hang from three lamps on the rig; each is a soft-edged wedge whose edges
  // widen as it spreads. Painted with the sky, row by row.
  struct Cone {
    float x, lean, spreadL, spreadR;
  };
  const Cone cones[3] = {{95, -60, 130, 150}, {270, 0, 140, 140}, {445, 60, 150, 130}};
  constexpr float RigY = 44;
  std::vector<float> light(W);
  for (int y = 0; y < H; ++y) {
    const float fy = y + 0.5f;
    const float t = fy / H;
    // The sky, a slight lift in the middle band, and the dark mass of the stands lower down.
    Rgba row = Tint(Lerp(top, bottom, t), 0.05f * std::sin(t * Pi));
    row = Lerp(row, stands, 0.4f * SmoothStep(560, 680, fy) * (1 - SmoothStep(860, 960, fy)));
    const float strength = fy < RigY ? 0.f : 0.13f * (1 - fy / 1100.f) * SmoothStep(RigY, 90, fy);
    std::fill(light.begin(), light.end(), 0.f);
    if (strength > 0) {
      const float ct = Clamp01((fy - RigY) / (H - RigY));
      const float soft = 6 + 60 * ct, inv = 1 / (2 * soft);
      for (const Cone& cone : cones) {
        const float left = cone.x - 10 + (cone.lean - cone.spreadL + 10) * ct;
        const float right = cone.x + 10 + (cone.lean + cone.spreadR - 10) * ct;
        const int x0 = std::max(0, int(left - soft)), x1 = std::min(W, int(right + soft) + 1);
        for (int x = x0; x < x1; ++x) {
          const float fx = x + 0.5f;
          const float a = Clamp01((fx - left + soft) * inv), b = Clamp01((right + soft - fx) * inv);
          light[size_t(x)] += a * a * (3 - 2 * a) * b * b * (3 - 2 * b);
        }
      }
    }
    for (int x = 0; x < W; ++x) {
      const float k = std::min(light[size_t(x)], 1.5f) * strength;
      canvas.SetOpaque(x, y, k > 0 ? Lerp(row, beam, k) : row);
    }
  }
  // The stands: rows of heads and shoulders and a few camera lights, painted at half size and
  // enlarged, so they sit softly out of focus behind the court.
  constexpr int StandsTop = 600, StandsHeight = 220;
  Canvas crowd(W / 2, StandsHeight / 2);
  for (int row = 0; row < 7; ++row) {
    const float y = (640 + row * 24.f - StandsTop) * 0.5f;
    const float r = (7.5f + row * 0.8f) * 0.5f;
    const float fade = 0.18f + row * 0.05f;
    for (int i = 0; i < 30; ++i) {
      const float jitter = (Hash01(i, row, 3) - 0.5f) * 10;
      const float x = (i * 19.f + (row % 2 ? 9.f : 0.f) + jitter - 4) * 0.5f;
      const Rgba tone = Lerp(Hex(0x1A1238), Hex(0x35205A), Hash01(i, row, 5));
      Fill(crowd,
           Join(Circle{{x, y - r * 0.6f}, r}, RoundRect{{x, y + r * 1.2f}, {r * 1.35f, r}, r}),
           WithAlpha(tone, fade));
    }
  }
  for (int i = 0; i < 40; ++i) {
    const float x = Hash01(i, 0, 9) * W * 0.5f,
                y = (630 + Hash01(i, 1, 9) * 160 - StandsTop) * 0.5f;
    const Rgba tint = Lerp(Hex(0xFFE7B0), Hex(0xB8C8FF), Hash01(i, 2, 9));
    const float r = (1.5f + Hash01(i, 3, 9) * 2.5f) * 0.5f;
    Fill(crowd, Circle{{x, y}, r * 3}, WithAlpha(tint, 0.08f), r * 4);
    Fill(crowd, Circle{{x, y}, r}, WithAlpha(tint, 0.35f), 1.5f);
  }
  canvas.DrawEnlarged(crowd, 2, 0, StandsTop);
  // The lit advertising boards along the court's edge, mostly hidden behind the floor.
  Fill(canvas, RoundRect{{W * 0.5f, 798}, {W * 0.5f + 10, 14}, 4},
       LinearGradient{
           {0, 0},
           {W, 0},
           {{0, Hex(0x3A7BE8, 0.3f)}, {0.5f, Hex(0xB04FD8, 0.3f)}, {1, Hex(0xE8463A, 0.3f)}}});
  // The lighting rig at the top: a dark truss with a row of lamps.
  Fill(canvas, RoundRect{{W * 0.5f, 38}, {W * 0.5f + 20, 6}, 3}, Hex(0x121838, 0.85f));
  for (int i = 0; i < 9; ++i) {
    const float x = 30 + i * 60.f;
    Fill(canvas, Circle{{x, 46}, 20}, WithAlpha(Hex(0xFFF1C8), 0.12f), 28);
    Fill(canvas, Circle{{x, 44}, 6}, Hex(0xFFF6DC, 0.9f), 2);
  }
  return canvas.TakeImage();
}

engine::Image MakeCourtFloor() {
  constexpr int W = 1080, H = 320;
  Canvas canvas(W, H);
  const Rgba wood = Hex(0xC98B4E), light = Hex(0xD9A066), gapColour = Hex(0x8A5528);
  // Planks run across the court; rows grow toward the viewer, which reads as perspective.
  // Every row past the last is the sentinel, so the walk below never reads an unset row.
  float rowTop[16];
  std::fill(std::begin(rowTop), std::end(rowTop), 1e9f);
  int rows = 0;
  for (float y = 0, h = 18; y < H && rows < 15; y += h, h *= 1.16f)
    rowTop[rows++] = y;
  // The spotlights' reflections on the varnish: soft vertical streaks, one brightness per column.
  std::vector<float> sheen(W);
  for (int x = 0; x < W; ++x) {
    float k = 0;
    for (float cx : {190.f, 540.f, 890.f}) {
      const float d = (x + 0.5f - cx) / 130.f;
      k += std::exp(-d * d);
    }
    sheen[size_t(x)] = k * 0.11f;
  }
  // Grain changes slowly along a plank, so it is sampled every few pixels and interpolated.
  constexpr int GrainStep = 8;
  std::vector<float> grain(W / GrainStep + 2);
  int row = 0;
  for (int y = 0; y < H; ++y) {
    while (y + 0.5f >= rowTop[row + 1])
      ++row;
    const float rowH = std::min(rowTop[row + 1], float(H) + 40) - rowTop[row];
    const float inRow = (y + 0.5f - rowTop[row]) / rowH;
    const float gapY = std::min(inRow, 1 - inRow) * rowH;
    const float plankLen = 240 + row * 40.f;
    const float shift = Hash01(row, 0, 17) * plankLen, perPlank = 1 / plankLen;
    const float grainY = (y + 0.5f) * 0.55f / (1 + row * 0.15f);
    for (size_t g = 0; g < grain.size(); ++g) {
      const float u = (float(g) * GrainStep + shift) / plankLen;
      grain[g] = Noise(u * 9, grainY, uint32_t(FloorInt(u) * 31 + row));
    }
    // The far edge, under the stands, is in shadow; a faint bevel lights each row's top edge.
    const float depth = 0.82f + 0.18f * SmoothStep(0, 110, float(y));
    const float bevel = inRow < 0.5f ? 0.12f * Clamp01(1 - std::abs(gapY - 2.2f) / 1.5f) : 0.f;
    const float gapRow = Clamp01(1.2f - gapY);
    int plank = -1000;
    Rgba base;
    for (int x = 0; x < W; ++x) {
      const float u = (x + 0.5f + shift) * perPlank;
      const int p = FloorInt(u);
      if (p != plank) {
        plank = p;
        base = Hash01(plank, row, 19) > 0.5f ? light : wood;
      }
      const float along = u - float(p);
      const size_t g = size_t(x / GrainStep);
      const float gr = Mix(grain[g], grain[g + 1], float(x % GrainStep) / GrainStep);
      // Grain and shade multiply; the gap colour mixes in; bevel and sheen lift toward white.
      const float gapX = std::min(along, 1 - along) * plankLen;
      const float gap = std::max(gapRow, Clamp01(1.2f - gapX)) * 0.7f;
      const float mul = (1 + (gr - 0.5f) * 0.16f) * (1 - gap);
      const float lift = bevel + sheen[size_t(x)];
      auto channel = [&](float b, float gc) {
        const float v = (b * mul + gc * gap) * depth;
        return v + (1 - v) * lift;
      };
      canvas.SetOpaque(x, y,
                       {channel(base.r, gapColour.r), channel(base.g, gapColour.g),
                        channel(base.b, gapColour.b), 1});
    }
  }
  // The court markings: the sideline and the edge of the centre circle.
  Fill(canvas, RoundRect{{W * 0.5f, 40}, {W * 0.5f + 20, 4}, 2}, Hex(0xFFFFFF, 0.92f));
  Fill(
      canvas,
      Clip(Stroke(Ellipse{{W * 0.5f, 44}, 250, 110}, 8), RoundRect{{W * 0.5f, 200}, {600, 156}, 0}),
      Hex(0xFFFFFF, 0.85f));
  // Where the floor meets the stands: a soft shadow and a thin lit edge.
  Fill(canvas, RoundRect{{W * 0.5f, 0}, {W * 0.5f + 40, 20}, 0}, Hex(0x2A1638, 0.45f), 36);
  Fill(canvas, RoundRect{{W * 0.5f, 1}, {W * 0.5f + 20, 1.5f}, 0}, Hex(0xFFE2B8, 0.6f));
  return canvas.TakeImage();
}

} // namespace content
