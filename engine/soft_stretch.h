// Part of a picture stretched over a rectangle of 32-bit pixels, filtered linearly, tinted, and
// blended or set, drawn straight into the pixels.
#pragma once

#include "engine/soft_pixels.h"

#include <cstdint>
#include <functional>

namespace engine {

struct SoftStretch {
  PixelRect from; // the part of the picture, within it
  // Where the whole part goes, in the target's pixels; it may reach past the target and the
  // clip. Each pixel's colour depends on this rectangle alone, never on how much of it is drawn.
  PixelRect to;
  bool mirrorX = false, mirrorY = false;
  uint8_t r = 255, g = 255, b = 255, a = 255; // the tint, alpha included
  // false: the pixels are set, alpha and all (an opaque picture under an opaque tint, or a copy
  // being made); true: blended over what is there.
  bool blend = true;
};

/// A rectangle with edges between pixels, cut to whole pixels as SDL cuts one it draws: each of
/// its place and size loses its fraction, on its own.
inline PixelRect WholePixels(float x, float y, float w, float h) {
  return {int(x), int(y), int(w), int(h)};
}

/// Draws `s` from `picture` into `target` within `clip` (in the target's pixels). The picture
/// and the target must share one layout of red, green and blue; the target's `alpha` says
/// whether it keeps alpha. Blending is colour = src*a + dst*(1-a), alpha = a + dstA*(1-a).
void Stretch(const Pixels& picture, const Pixels& target, const SoftStretch& s, PixelRect clip);

/// Runs `band(y0, y1)` over rows [0, rows): where the work is large (`pixels` many), in two
/// halves, the lower on a second thread, both done on return. Each row must be drawn alike
/// whichever thread draws it.
void InHalves(long long pixels, int rows, const std::function<void(int, int)>& band);

/// How long, in microseconds, the calling thread has waited in all for InHalves' second thread
/// to finish its half: a frame's time that its own CPU time does not show.
double WaitedMicros();

} // namespace engine
