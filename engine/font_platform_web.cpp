// The browser has no SDL_ttf: its text is drawn with stb_truetype.
#include "engine/font_backend.h"

namespace engine {

FontBackend& PlatformFonts() { return StbFonts(); }

} // namespace engine
