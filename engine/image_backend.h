// The PNG encoders behind WritePng: SDL_image on the desktop, stb_image_write in the browser.
#pragma once

#include "engine/image.h"

#include <string>

namespace engine {

/// Writes a checked, non-empty picture to `path` as it stands (no rename); false with the reason
/// in `error`. The platform's encoder.
bool SavePngFile(const Image& image, const std::string& path, std::string& error);

/// The same through stb_image_write; in every build, so the desktop tests can read its files.
bool SavePngStb(const Image& image, const std::string& path, std::string& error);

} // namespace engine
