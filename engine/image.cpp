// PNG output for screenshots and content previews, through SDL_image.
#include "engine/image.h"

#include "engine/log.h"

#include <SDL.h>
#include <SDL_image.h>
#include <cstdio>

namespace engine {

bool WritePng(const Image& image, const std::string& path) {
  if (path.empty()) {
    Debug::LogWarning("WritePng: no file name given");
    return false;
  }
  if (image.Empty()) {
    Debug::LogWarning("WritePng: the picture for " + path + " is empty; nothing written");
    return false;
  }
  if (image.rgba.size() != size_t(image.width) * size_t(image.height) * 4) {
    Debug::LogWarning("WritePng: the picture for " + path + " has " +
                      std::to_string(image.rgba.size()) + " bytes, not width*height*4");
    return false;
  }
  // SDL only reads from the pixels while saving; the surface borrows them.
  SDL_Surface* surface =
      SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(image.rgba.data()), image.width,
                                         image.height, 32, image.width * 4, SDL_PIXELFORMAT_RGBA32);
  if (!surface) {
    Debug::LogWarning("WritePng: " + path + ": " + SDL_GetError());
    return false;
  }
  // Written beside the target and renamed over it, so a tool watching the file never reads
  // half a picture and a failed write leaves the old one alone.
  const std::string partial = path + ".part";
  bool ok = IMG_SavePNG(surface, partial.c_str()) == 0;
  SDL_FreeSurface(surface);
  if (!ok) {
    Debug::LogWarning("WritePng: cannot write " + path + ": " + IMG_GetError());
    std::remove(partial.c_str());
    return false;
  }
  if (std::rename(partial.c_str(), path.c_str()) != 0) {
    Debug::LogWarning("WritePng: cannot replace " + path);
    std::remove(partial.c_str());
    return false;
  }
  return true;
}

} // namespace engine
