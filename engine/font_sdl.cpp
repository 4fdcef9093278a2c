// The desktop's fonts: SDL_ttf over FreeType, hinted, so small sizes stay crisp.
#include "engine/font_backend.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <mutex>

namespace engine {
namespace {

// SDL_ttf keeps one FreeType library for every font, which threads must not touch at once
// while fonts open, close or start up (pictures with words are made on workers). Drawing with a
// font that only one thread uses needs no lock. Constant-initialized, so it is there for fonts
// closed at exit whatever the order of destruction.
constinit std::mutex libraryLock;

class SdlTtfFace final : public FontFace {
public:
  explicit SdlTtfFace(TTF_Font* font) : font_(font) {}
  ~SdlTtfFace() override {
    std::lock_guard lock(libraryLock);
    // After TTF_Quit the font died with the library; closing it would touch freed memory.
    if (TTF_WasInit() > 0) TTF_CloseFont(font_);
  }
  int Ascent() const override { return TTF_FontAscent(font_); }
  int Height() const override { return TTF_FontHeight(font_); }
  int LineSkip() const override { return TTF_FontLineSkip(font_); }
  bool HasGlyph(char32_t cp) override { return TTF_GlyphIsProvided32(font_, Uint32(cp)) != 0; }
  bool Size(const std::string& utf8, int& width, int& height) override {
    return TTF_SizeUTF8(font_, utf8.c_str(), &width, &height) == 0;
  }
  bool Fit(const std::string& utf8, int maxWidth, int& extent, int& count) override {
    return TTF_MeasureUTF8(font_, utf8.c_str(), maxWidth, &extent, &count) == 0;
  }
  bool Render(const std::string& utf8, CoverageMask& out) override {
    SDL_Surface* s = TTF_RenderUTF8_Blended(font_, utf8.c_str(), SDL_Color{255, 255, 255, 255});
    if (!s) return false;
    const SDL_PixelFormat* fmt = s->format;
    if (fmt->BytesPerPixel != 4 || fmt->Amask == 0) {
      SDL_FreeSurface(s);
      SDL_SetError("SDL_ttf drew a surface without alpha");
      return false;
    }
    out.width = s->w;
    out.height = s->h;
    out.alpha.assign(size_t(s->w) * size_t(s->h), 0);
    SDL_LockSurface(s);
    for (int y = 0; y < s->h; ++y) {
      const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) +
                                                        size_t(y) * size_t(s->pitch));
      uint8_t* dst = &out.alpha[size_t(y) * size_t(s->w)];
      for (int x = 0; x < s->w; ++x)
        dst[x] = uint8_t((row[x] & fmt->Amask) >> fmt->Ashift);
    }
    SDL_UnlockSurface(s);
    SDL_FreeSurface(s);
    return true;
  }

private:
  TTF_Font* font_;
};

class SdlTtfBackend final : public FontBackend {
public:
  const char* Name() const override { return "SDL_ttf"; }
  bool Start() override {
    std::lock_guard lock(libraryLock);
    return TTF_WasInit() > 0 || TTF_Init() == 0;
  }
  std::unique_ptr<FontFace> Open(const FontSpec& spec) override {
    TTF_Font* font = nullptr;
    {
      std::lock_guard lock(libraryLock);
      // SDL_ttf crashes opening a font before TTF_Init.
      if (TTF_WasInit() == 0) {
        SDL_SetError("SDL_ttf is not started (call Start first)");
        return nullptr;
      }
      font = TTF_OpenFontIndex(spec.path.c_str(), spec.sizePx, spec.index);
    }
    if (!font) return nullptr;
    // A font's outline is part of its glyph cache, so an outlined face is a font of its own.
    if (spec.outlinePx > 0) TTF_SetFontOutline(font, spec.outlinePx);
    if (spec.synthBold) TTF_SetFontStyle(font, TTF_STYLE_BOLD);
    return std::make_unique<SdlTtfFace>(font);
  }
  std::string LastError() const override { return TTF_GetError(); }
};

} // namespace

FontBackend& SdlTtfFonts() {
  static SdlTtfBackend backend;
  return backend;
}

FontBackend& PlatformFonts() { return SdlTtfFonts(); }

} // namespace engine
