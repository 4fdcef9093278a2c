// Writes every picture of the game onto one sheet over a checkerboard, so a person can judge
// them at a glance and at game size, and compare two sheets made before and after a change.
//   hoophop_contact_sheet OUT.png [CELL]   (CELL: the side of a cell in pixels, default 200)
#include "content/pictures.h"
#include "core/product_name.h"
#include "engine/image.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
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

} // namespace

int main(int argc, char** argv) {
  NameProduct(); // the game's font folder variable
  if (argc < 2 || argc > 3) {
    std::fprintf(stderr, "usage: hoophop_contact_sheet OUT.png [CELL]\n");
    return 2;
  }
  const int cell = argc == 3 ? std::atoi(argv[2]) : 200;
  if (cell < 16 || cell > 1024) {
    std::fprintf(stderr, "hoophop_contact_sheet: CELL must be 16 to 1024 pixels\n");
    return 2;
  }
  const auto& names = content::PictureNames();
  const int gap = 8, cols = 10;
  const int rows = (int(names.size()) + cols - 1) / cols;
  engine::Image sheet(cols * (cell + gap), rows * (cell + gap));
  for (int y = 0; y < sheet.height; ++y)
    for (int x = 0; x < sheet.width; ++x) {
      uint8_t* p = sheet.At(x, y);
      const uint8_t v = ((x / 16) + (y / 16)) % 2 ? 62 : 44;
      p[0] = v, p[1] = v, p[2] = uint8_t(v + 24), p[3] = 255;
    }
  for (size_t i = 0; i < names.size(); ++i)
    Paste(sheet, content::MakePicture(names[i]), int(i % cols) * (cell + gap) + gap / 2,
          int(i / cols) * (cell + gap) + gap / 2, cell);
  if (!engine::WritePng(sheet, argv[1])) {
    std::fprintf(stderr, "hoophop_contact_sheet: cannot write %s\n", argv[1]);
    return 1;
  }
  std::printf("%zu pictures, %dx%d, in %s\n", names.size(), sheet.width, sheet.height, argv[1]);
  return 0;
}
