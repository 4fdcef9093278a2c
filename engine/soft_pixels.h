// 32-bit pixels in memory, as a window drawn in software holds its frame and its pictures.
// SDL's software renderer stretches, tints and fills triangles through general code at tens of
// nanoseconds a pixel; the few shapes a frame is made of are drawn straight into such pixels
// instead, in loops the compiler can widen.
#pragma once

#include <cstddef>
#include <cstdint>

namespace engine {

/// A view of 32-bit pixels: red, green and blue at the given bit shifts, alpha (where kept) in
/// the top byte. The frame and the pictures drawn onto it share one layout.
struct Pixels {
  uint32_t* data = nullptr;
  int w = 0, h = 0;
  int stride = 0; // pixels from one row to the next
  int rShift = 16, gShift = 8, bShift = 0;
  bool alpha = true; // false: the top byte is unused and stays 0
  uint32_t* Row(int y) const { return data + ptrdiff_t(y) * stride; }
};

/// Whether two views keep red, green and blue in the same places, so one can be drawn onto the
/// other as it is.
inline bool SameLayout(const Pixels& a, const Pixels& b) {
  return a.rShift == b.rShift && a.gShift == b.gShift && a.bShift == b.bShift;
}

/// A rectangle of whole pixels.
struct PixelRect {
  int x = 0, y = 0, w = 0, h = 0;
};

} // namespace engine
