// Not a check but a look: with HOOPHOP_CONTACT_SHEET=<file.png> set, writes every picture onto
// one sheet over a checkerboard, so a person can judge them at a glance (and at game size).
#include "content/pictures.h"
#include "engine/image.h"

#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>

namespace {

// Draws `img` scaled into a cell of side `cell` at (ox, oy), averaging the pixels it covers.
void Paste(engine::Image& sheet, const engine::Image& img, int ox, int oy, int cell) {
  const float scale = std::min(1.f, float(cell) / float(std::max(img.width, img.height)));
  const int w = std::max(1, int(img.width * scale)), h = std::max(1, int(img.height * scale));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const int x0 = int(x / scale), x1 = std::max(x0 + 1, int((x + 1) / scale));
      const int y0 = int(y / scale), y1 = std::max(y0 + 1, int((y + 1) / scale));
      float acc[4] = {0, 0, 0, 0};
      int n = 0;
      for (int sy = y0; sy < std::min(y1, img.height); ++sy)
        for (int sx = x0; sx < std::min(x1, img.width); ++sx, ++n) {
          const uint8_t* s = img.At(sx, sy);
          const float a = s[3] / 255.f;
          for (int c = 0; c < 3; ++c)
            acc[c] += s[c] * a;
          acc[3] += a;
        }
      if (n == 0) continue;
      uint8_t* d = sheet.At(ox + x, oy + y);
      const float a = acc[3] / float(n);
      for (int c = 0; c < 3; ++c)
        d[c] = uint8_t(std::min(255.f, acc[c] / float(n) + d[c] * (1 - a)));
    }
}

TEST(ContactSheet, WritesEveryPictureWhenAsked) {
  const char* path = std::getenv("HOOPHOP_CONTACT_SHEET");
  if (!path || !*path) GTEST_SKIP() << "set HOOPHOP_CONTACT_SHEET=<file.png> to write the sheet";
  const auto& names = content::PictureNames();
  constexpr int Cell = 200, Gap = 8, Cols = 10;
  const int rows = (int(names.size()) + Cols - 1) / Cols;
  engine::Image sheet(Cols * (Cell + Gap), rows * (Cell + Gap));
  for (int y = 0; y < sheet.height; ++y)
    for (int x = 0; x < sheet.width; ++x) {
      uint8_t* p = sheet.At(x, y);
      const uint8_t v = ((x / 16) + (y / 16)) % 2 ? 62 : 44;
      p[0] = v, p[1] = v, p[2] = uint8_t(v + 24), p[3] = 255;
    }
  for (size_t i = 0; i < names.size(); ++i)
    Paste(sheet, content::MakePicture(names[i]), int(i % Cols) * (Cell + Gap) + Gap / 2,
          int(i / Cols) * (Cell + Gap) + Gap / 2, Cell);
  EXPECT_TRUE(engine::WritePng(sheet, path));
}

} // namespace
