/*
 * Turns lines of text into float coverage masks, measures where their ink lies and picks a font
 * size that fits a width. Rasterizing and measuring are left to the engine.
 */
#include "content/picture_text.h"

#include "engine/text_raster.h"

namespace content {
namespace {

Mask ToMask(const engine::CoverageMask& c) {
  Mask m(c.width, c.height);
  for (int y = 0; y < c.height; ++y)
    for (int x = 0; x < c.width; ++x)
      m.At(x, y) = float(c.At(x, y)) / 255.f;
  return m;
}

} // namespace

// Writes to out only after the engine succeeds, so a failed call leaves the caller's masks as they
// were.
bool RenderTextMasks(std::string_view utf8, int sizePx, int outlinePx, TextMasks& out) {
  engine::LineCoverage c;
  if (!engine::RasterizeLineCoverage(utf8, sizePx, outlinePx, c)) return false;
  out.fill = ToMask(c.fill);
  out.outline = ToMask(c.outline);
  return true;
}

Box InkBounds(const Mask& m) {
  int x0 = m.width, y0 = m.height, x1 = -1, y1 = -1;
  for (int y = 0; y < m.height; ++y)
    for (int x = 0; x < m.width; ++x)
      if (m.At(x, y) > 0.02f) {
        // The 0.02 cut-off ignores byte coverage of 5 or less (5/255 is 0.0196).
        x0 = std::min(x0, x), x1 = std::max(x1, x);
        y0 = std::min(y0, y), y1 = std::max(y1, y);
      }
  if (x1 < 0) return {0, 0, float(m.width), float(m.height)};
  // The far edges are exclusive: a lone pixel at (3, 5) gives {3, 5, 4, 6}.
  return {float(x0), float(y0), float(x1 + 1), float(y1 + 1)};
}

int FitTextSize(std::string_view utf8, int maxSizePx, int maxWidth) {
  int size = maxSizePx;
  while (size > 8) {
    const int w = engine::MeasureLineWidth(utf8, size);
    if (w <= maxWidth) return size; // also without a font: nothing will be drawn anyway
    // Shrink in proportion, then step down to be sure of the fit.
    size = std::min(size - 1, int(float(size) * float(maxWidth) / float(w)));
  }
  return 8;
}

} // namespace content
