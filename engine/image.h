// A picture in memory: straight-alpha RGBA, 8 bits a channel, rows top to bottom.
// Content builds these at start-up; the renderers upload them when first drawn.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

struct Color32 {
  uint8_t r = 255, g = 255, b = 255, a = 255;
  friend bool operator==(const Color32&, const Color32&) = default;
};

struct Image {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba; // width * height * 4 bytes

  Image() = default;
  Image(int w, int h) : width(w), height(h), rgba(size_t(w) * size_t(h) * 4, 0) {}

  bool Empty() const { return width <= 0 || height <= 0; }
  uint8_t* At(int x, int y) { return &rgba[(size_t(y) * size_t(width) + size_t(x)) * 4]; }
  const uint8_t* At(int x, int y) const {
    return &rgba[(size_t(y) * size_t(width) + size_t(x)) * 4];
  }
};

/// Writes the picture as a PNG file; false (and one log line) when it cannot.
bool WritePng(const Image& image, const std::string& path);

} // namespace engine
