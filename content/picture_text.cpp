#include "content/picture_text.h"

#include "engine/log.h"
#include "engine/text_raster.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <cstdlib>
#include <map>
#include <mutex>
#include <string>

namespace content {
namespace {

std::string FontPath() {
  // Same override as the game's text, so a machine without DejaVu can point both elsewhere.
  if (const char* dir = std::getenv("HOOPHOP_FONT_DIR"); dir && *dir)
    return std::string(dir) + "/DejaVuSans-Bold.ttf";
  return "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
}

struct FontCache {
  bool tried = false;
  bool ready = false;
  std::string path;
  // One font per size and outline width: changing a font's outline empties its glyph cache,
  // so the plain and the outlined glyphs each keep a font of their own.
  std::map<std::pair<int, int>, TTF_Font*> fonts;
};

FontCache& Cache() {
  static FontCache cache;
  return cache;
}

// Pictures are made on several workers at once; they take turns with the words (the fonts and
// their glyph caches are shared), the rest of each picture goes on in parallel.
std::mutex& TextTurn() {
  static std::mutex turn;
  return turn;
}

TTF_Font* Font(int sizePx, int outlinePx = 0) {
  FontCache& c = Cache();
  if (c.ready && TTF_WasInit() == 0) {
    // Someone shut SDL_ttf down: the fonts we hold died with it (closing them now would touch
    // freed memory), so forget them and start again.
    c.fonts.clear();
    c.tried = false;
  }
  std::lock_guard library(engine::FontLibraryLock());
  if (!c.tried) {
    c.tried = true;
    c.ready = TTF_WasInit() > 0 || TTF_Init() == 0;
    c.path = FontPath();
    if (!c.ready)
      engine::Debug::LogWarning(std::string("Pictures: TTF_Init failed: ") + TTF_GetError());
  }
  if (!c.ready) return nullptr;
  const std::pair<int, int> key{sizePx, outlinePx};
  if (auto it = c.fonts.find(key); it != c.fonts.end()) return it->second;
  TTF_Font* f = TTF_OpenFont(c.path.c_str(), sizePx);
  if (!f) {
    // Logged once: every later picture with text would only repeat it.
    engine::Debug::LogWarning("Pictures: cannot open " + c.path +
                              "; words in pictures are left out");
    c.ready = false;
    return nullptr;
  }
  TTF_SetFontOutline(f, outlinePx);
  c.fonts[key] = f;
  return f;
}

// Copies a blended surface's alpha into a mask at (ox, oy), reading the alpha channel where
// the surface's own format keeps it (no conversion of the whole surface).
void CopyAlpha(SDL_Surface* s, Mask& m, int ox, int oy) {
  const SDL_PixelFormat* f = s->format;
  if (f->BytesPerPixel != 4 || f->Amask == 0) return;
  SDL_LockSurface(s);
  for (int y = 0; y < s->h; ++y) {
    const int my = y + oy;
    if (my < 0 || my >= m.height) continue;
    const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) +
                                                        size_t(y) * size_t(s->pitch));
    for (int x = 0; x < s->w; ++x) {
      const int mx = x + ox;
      if (mx < 0 || mx >= m.width) continue;
      m.At(mx, my) = float((row[x] & f->Amask) >> f->Ashift) / 255.f;
    }
  }
  SDL_UnlockSurface(s);
}

} // namespace

bool RenderTextMasks(std::string_view utf8, int sizePx, int outlinePx, TextMasks& out) {
  std::lock_guard turn(TextTurn());
  TTF_Font* font = Font(sizePx);
  if (!font) return false;
  const std::string text(utf8);
  const SDL_Color white{255, 255, 255, 255};
  SDL_Surface* fill = TTF_RenderUTF8_Blended(font, text.c_str(), white);
  TTF_Font* outlined = outlinePx > 0 ? Font(sizePx, outlinePx) : nullptr;
  SDL_Surface* outline = outlined ? TTF_RenderUTF8_Blended(outlined, text.c_str(), white) : nullptr;
  if (!fill) {
    engine::Debug::LogWarning(std::string("Pictures: cannot draw text: ") + TTF_GetError());
    if (outline) SDL_FreeSurface(outline);
    return false;
  }
  // SDL_ttf grows an outlined rendering by the outline width on every side.
  const int o = outline ? outlinePx : 0;
  const int w = fill->w + 2 * o, h = fill->h + 2 * o;
  out.fill = Mask(w, h);
  out.outline = Mask(w, h);
  CopyAlpha(fill, out.fill, o, o);
  if (outline) CopyAlpha(outline, out.outline, 0, 0);
  SDL_FreeSurface(fill);
  if (outline) SDL_FreeSurface(outline);
  return true;
}

Box InkBounds(const Mask& m) {
  int x0 = m.width, y0 = m.height, x1 = -1, y1 = -1;
  for (int y = 0; y < m.height; ++y)
    for (int x = 0; x < m.width; ++x)
      if (m.At(x, y) > 0.02f) {
        x0 = std::min(x0, x), x1 = std::max(x1, x);
        y0 = std::min(y0, y), y1 = std::max(y1, y);
      }
  if (x1 < 0) return {0, 0, float(m.width), float(m.height)};
  return {float(x0), float(y0), float(x1 + 1), float(y1 + 1)};
}

int FitTextSize(std::string_view utf8, int maxSizePx, int maxWidth) {
  const std::string text(utf8);
  std::lock_guard turn(TextTurn());
  int size = maxSizePx;
  while (size > 8) {
    TTF_Font* font = Font(size);
    if (!font) return size;
    int w = 0, h = 0;
    TTF_SizeUTF8(font, text.c_str(), &w, &h);
    if (w <= maxWidth) return size;
    // Shrink in proportion, then step down to be sure of the fit.
    size = std::min(size - 1, int(float(size) * float(maxWidth) / float(w)));
  }
  return 8;
}

} // namespace content
