// The font library under the text pictures: one small interface, two back ends. The desktop
// draws with SDL_ttf (FreeType, hinted); the browser, where SDL_ttf cannot be had, with
// stb_truetype, which is compiled into both builds so the desktop tests can hold it against
// SDL_ttf. Layout, markup, fallback and effects stay in text_raster.cpp, shared by both.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

/// 8-bit coverage (0 = clear, 255 = fully inside a glyph), rows top to bottom.
struct CoverageMask {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> alpha; // width * height

  uint8_t At(int x, int y) const { return alpha[size_t(y) * size_t(width) + size_t(x)]; }
};

/// What to open: a face of a font file at a size, optionally outlined or made bold.
struct FontSpec {
  std::string path;
  long index = 0;         // face inside a .ttc collection
  int sizePx = 0;         // pixels per em
  int outlinePx = 0;      // > 0: glyphs are grown by this much on every side
  bool synthBold = false; // thicken the strokes (a font file without a bold face)
};

/// One face at one size. Metrics are whole pixels; a line's box is Height() tall with its
/// baseline Ascent() below its top. Used by one thread at a time.
class FontFace {
public:
  virtual ~FontFace() = default;
  virtual int Ascent() const = 0;
  virtual int Height() const = 0;
  virtual int LineSkip() const = 0; // baseline to baseline
  virtual bool HasGlyph(char32_t cp) = 0;
  /// The line box of one line of valid UTF-8 (the width includes ink past the last advance).
  virtual bool Size(const std::string& utf8, int& width, int& height) = 0;
  /// How many leading code points fit in maxWidth px, and how wide they are.
  virtual bool Fit(const std::string& utf8, int maxWidth, int& extent, int& count) = 0;
  /// Draws one line into a mask of its line box; an outlined face's mask is larger by the
  /// outline on every side (its glyphs sit outlinePx further right and down).
  virtual bool Render(const std::string& utf8, CoverageMask& out) = 0;
};

class FontBackend {
public:
  virtual ~FontBackend() = default;
  virtual const char* Name() const = 0;
  /// Starts the library once; false when it cannot be used at all.
  virtual bool Start() = 0;
  /// nullptr when the file cannot be opened as a font; LastError() says why.
  virtual std::unique_ptr<FontFace> Open(const FontSpec& spec) = 0;
  virtual std::string LastError() const = 0;
};

/// stb_truetype, in every build.
FontBackend& StbFonts();
/// SDL_ttf; only in the desktop build.
FontBackend& SdlTtfFonts();
/// The one the platform draws with unless told otherwise (desktop: SDL_ttf; browser: stb).
FontBackend& PlatformFonts();

/// Chooses the font library for every text drawn from now on; fonts open from the previous one
/// are closed. Call at start-up or in tests, while no picture is being made on a worker.
void UseFontBackend(FontBackend& backend);
FontBackend& ActiveFontBackend();

} // namespace engine
