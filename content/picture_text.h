// Bold words inside pictures (cheer badges, "OUT", "VS"), as coverage masks of DejaVu Sans Bold
// from the engine's text. Any thread: the engine keeps the fonts, and callers take turns.
#pragma once

#include "content/raster.h"

#include <string_view>

namespace content {

struct TextMasks {
  Mask fill;    // the glyphs
  Mask outline; // the glyphs grown by the outline width; same size and origin as fill
};

/// Renders one line of text at a font size of `sizePx`, with an outline `outlinePx` wide.
/// False (and one log line the first time) when no font is available; the masks stay empty.
bool RenderTextMasks(std::string_view utf8, int sizePx, int outlinePx, TextMasks& out);

/// The largest font size not above maxSizePx whose text fits maxWidth pixels (at least 8).
int FitTextSize(std::string_view utf8, int maxSizePx, int maxWidth);

/// The box of pixels with any coverage (the whole mask when it is blank).
Box InkBounds(const Mask& m);

/// Draws text centred at c: a drop shadow, the outline, then the fill. Paints are
/// evaluated in canvas pixels. Returns false when no font could be used.
template <class FillPaint>
bool DrawText(Canvas& canvas, std::string_view utf8, Vec2 c, int sizePx, int outlinePx,
              const FillPaint& fill, Rgba outline, float shadowDrop) {
  TextMasks m;
  if (!RenderTextMasks(utf8, sizePx, outlinePx, m)) return false;
  // Centre the ink, not the line box: capitals leave the descender room empty.
  const Box ink = InkBounds(outlinePx > 0 ? m.outline : m.fill);
  const int x = int(std::lround(c.x - (ink.x0 + ink.x1) * 0.5f));
  const int y = int(std::lround(c.y - (ink.y0 + ink.y1) * 0.5f));
  // A flat drop shadow: the outline's shape, moved down. (A blurred one costs more than the
  // rest of the text and reads no better at badge sizes.)
  if (shadowDrop > 0)
    FillMaskPaint(canvas, m.outline, x, y + int(shadowDrop), Hex(0x000000, 0.35f));
  FillMaskPaint(canvas, m.outline, x, y, outline);
  FillMaskPaint(canvas, m.fill, x, y, fill);
  return true;
}

} // namespace content
