// Fitting the logical screen into an output of another size (a window, a page's canvas): scaled
// to fit whole and centred, with bars on the spare sides, as SDL's logical size does it on the
// desktop. Pointer positions go back through the same fit.
#pragma once

#include "engine/vec.h"

namespace engine {

struct ScreenFit {
  int x = 0, y = 0, w = 0, h = 0; // the logical screen's area in the output, output pixels
  float scale = 1.0f;             // output pixels per logical pixel
};

/// The fit of a logical screen into an output, both in pixels with the origin top-left.
ScreenFit FitLogicalScreen(int outputWidth, int outputHeight, int logicalWidth, int logicalHeight);
/// An output point in logical pixels (origin top-left); beyond the logical edges in the bars.
Vec2 OutputToLogical(const ScreenFit& fit, Vec2 output);
/// A page's canvas laid out at cssWidth x cssHeight with outputWidth x outputHeight pixels,
/// showing a logical screen: where the picture goes, and where a pointer at a CSS position
/// (origin top-left) lands in it.
struct CanvasFit {
  ScreenFit fit;
  float outputPerCssX = 1.0f, outputPerCssY = 1.0f;
  Vec2 ToLogical(Vec2 css) const {
    return OutputToLogical(fit, {css.x * outputPerCssX, css.y * outputPerCssY});
  }
};
CanvasFit FitCanvas(double cssWidth, double cssHeight, int outputWidth, int outputHeight,
                    int logicalWidth, int logicalHeight);
/// The size in whole pixels of a canvas shown at cssWidth x cssHeight on a screen with this many
/// device pixels per CSS pixel (at least 1 x 1, at most maxSide a side).
void CanvasPixelSize(double cssWidth, double cssHeight, double pixelRatio, int maxSide, int& width,
                     int& height);

/// The size scaled down, keeping its shape, so that neither side exceeds maxSide (a logical
/// screen for a very dense display); a size already within it is kept.
void ShrinkToFit(int& width, int& height, int maxSide);

} // namespace engine
