// The desktop's PNG encoder: SDL_image.
#include "engine/image_backend.h"

#include <SDL.h>
#include <SDL_image.h>

namespace engine {

bool SavePngFile(const Image& image, const std::string& path, std::string& error) {
  // SDL only reads from the pixels while saving; the surface borrows them.
  SDL_Surface* surface =
      SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(image.rgba.data()), image.width,
                                         image.height, 32, image.width * 4, SDL_PIXELFORMAT_RGBA32);
  if (!surface) {
    error = SDL_GetError();
    return false;
  }
  const bool ok = IMG_SavePNG(surface, path.c_str()) == 0;
  SDL_FreeSurface(surface);
  if (!ok) error = IMG_GetError();
  return ok;
}

} // namespace engine
