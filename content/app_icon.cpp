// The home-screen icon of the browser build: the classic ball over the court's evening sky,
// filling the square edge to edge, so a launcher may cut it to any shape (the ball stays inside
// the middle 80 % that every mask keeps).
#include "content/picture_makers.h"
#include "content/pictures.h"

#include <algorithm>
#include <cmath>

namespace content {

engine::Image MakeAppIcon(int size) {
  if (size <= 0) return {};
  const float s = float(size);
  Canvas canvas(size, size);
  Fill(canvas, RoundRect{{s * 0.5f, s * 0.5f}, {s * 0.5f, s * 0.5f}, 0},
       LinearGradient{{0, 0}, {0, s}, {{0, Hex(0x1E2A5A)}, {1, Hex(0x4B2C6F)}}});
  // A soft shadow under the ball, as on the court.
  Fill(canvas, Ellipse{{s * 0.5f, s * 0.8f}, s * 0.24f, s * 0.05f}, Hex(0x0A0A16, 0.45f),
       s * 0.04f);
  // The ball picture, resampled so its disc (0.9 of the picture) is 0.56 of the icon.
  const engine::Image ball = MakeBall(0);
  const float side = s * 0.56f / 0.9f, left = (s - side) * 0.5f, top = s * 0.44f - side * 0.5f;
  const float k = float(ball.width) / side;
  const int x0 = std::max(0, int(left)), x1 = std::min(size, int(std::ceil(left + side)));
  const int y0 = std::max(0, int(top)), y1 = std::min(size, int(std::ceil(top + side)));
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      // bilinear, in straight alpha weighted by coverage so edges do not darken
      const float u = (x + 0.5f - left) * k - 0.5f, v = (y + 0.5f - top) * k - 0.5f;
      const int iu = int(std::floor(u)), iv = int(std::floor(v));
      const float fu = u - iu, fv = v - iv;
      float c[4] = {0, 0, 0, 0};
      for (int j = 0; j < 2; ++j)
        for (int i = 0; i < 2; ++i) {
          const int px = iu + i, py = iv + j;
          if (px < 0 || py < 0 || px >= ball.width || py >= ball.height) continue;
          const float w = (i ? fu : 1 - fu) * (j ? fv : 1 - fv);
          const uint8_t* p = ball.At(px, py);
          const float a = p[3] / 255.f * w;
          c[0] += p[0] / 255.f * a, c[1] += p[1] / 255.f * a, c[2] += p[2] / 255.f * a, c[3] += a;
        }
      if (c[3] > 0) canvas.Blend(x, y, {c[0] / c[3], c[1] / c[3], c[2] / c[3], 1}, c[3]);
    }
  return canvas.TakeImage();
}

} // namespace content
