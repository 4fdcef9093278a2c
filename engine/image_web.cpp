// The browser has no SDL_image: screenshots are encoded with stb_image_write.
#include "engine/image_backend.h"

namespace engine {

bool SavePngFile(const Image& image, const std::string& path, std::string& error) {
  return SavePngStb(image, path, error);
}

} // namespace engine
