// PNG output for screenshots and content previews; the encoder is the platform's.
#include "engine/image.h"

#include "engine/image_backend.h"
#include "engine/log.h"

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
  // Written beside the target and renamed over it, so a tool watching the file never reads
  // half a picture and a failed write leaves the old one alone.
  const std::string partial = path + ".part";
  std::string error;
  if (!SavePngFile(image, partial, error)) {
    Debug::LogWarning("WritePng: cannot write " + path + ": " + error);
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
