// Fonts through stb_truetype, for the browser, where SDL_ttf cannot be built. It has no
// hinting, so it copies what the desktop's hinted SDL_ttf gives where it shows: metrics rounded
// up to whole pixels as FreeType does, whole-pixel advances, no kerning (SDL_ttf applies none to
// DejaVu), outlines that grow each glyph's coverage by the outline radius, and bold made by
// thickening the strokes by a tenth of the size. Fonts come from the game's own files only:
// stb_truetype trusts the file it reads.
#include "engine/font_backend.h"
#include "engine/utf8.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <mutex>

#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
// The library's own code: only part of it is used, and it is not written to our warnings.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <stb/stb_truetype.h>
#pragma GCC diagnostic pop

namespace engine {
namespace {

constexpr long MaxFontFileBytes = 64L << 20; // wqy-microhei, the largest we use, is 5 MB

using FontData = std::vector<unsigned char>;

/// FreeType's 16.16 fixed-point product, rounded; sizes and metrics below are worked out the
/// way it does, so they land on the same whole pixels as the desktop's.
int64_t MulFix(int64_t a, int64_t b) {
  const int64_t p = a * b;
  return p >= 0 ? (p + 0x8000) >> 16 : -((-p + 0x8000) >> 16);
}

int CeilPixels(int64_t units26_6) { return int((units26_6 + 63) >> 6); }
int RoundPixels(int64_t units26_6) { return int((units26_6 + 32) >> 6); }

/// Grows coverage by `radius` px on every side: each covered pixel reaches out with its
/// coverage falling off by one per pixel of distance, so anti-aliased edges move out smoothly.
/// The result is larger by `pad` on every side (the input sits at (pad, pad)).
CoverageMask Dilate(const CoverageMask& in, float radius, int pad) {
  CoverageMask out;
  out.width = in.width + 2 * pad;
  out.height = in.height + 2 * pad;
  out.alpha.assign(size_t(out.width) * size_t(out.height), 0);
  struct Offset {
    int dx, dy;
    float reach; // radius minus distance, in units of full coverage
  };
  std::vector<Offset> kernel;
  const int span = int(std::ceil(radius)) + 1;
  for (int dy = -span; dy <= span; ++dy)
    for (int dx = -span; dx <= span; ++dx) {
      const float reach = radius - std::sqrt(float(dx * dx + dy * dy));
      if (reach > -1.0f) kernel.push_back({dx, dy, reach});
    }
  auto full = [&](int x, int y) {
    return x >= 0 && y >= 0 && x < in.width && y < in.height && in.At(x, y) == 255;
  };
  for (int y = 0; y < in.height; ++y)
    for (int x = 0; x < in.width; ++x) {
      const uint8_t c = in.At(x, y);
      if (c == 0) continue;
      uint8_t* centre = &out.alpha[size_t(y + pad) * size_t(out.width) + size_t(x + pad)];
      // A full pixel among full neighbours reaches nowhere its neighbours do not reach further.
      if (c == 255 && full(x - 1, y) && full(x + 1, y) && full(x, y - 1) && full(x, y + 1)) {
        *centre = 255;
        continue;
      }
      const float cov = float(c) / 255.0f;
      for (const Offset& k : kernel) {
        const int ox = x + pad + k.dx, oy = y + pad + k.dy;
        if (ox < 0 || oy < 0 || ox >= out.width || oy >= out.height) continue;
        const float v = std::min(1.0f, cov + k.reach);
        if (v <= 0) continue;
        uint8_t& d = out.alpha[size_t(oy) * size_t(out.width) + size_t(ox)];
        d = std::max(d, uint8_t(v * 255.0f + 0.5f));
      }
    }
  return out;
}

uint32_t ReadBig(const FontData& d, size_t at, int bytes) {
  uint32_t v = 0;
  for (int k = 0; k < bytes; ++k)
    v = (v << 8) | d[at + size_t(k)];
  return v;
}

/// stb_truetype reads a font's header and tables wherever they say they are: a cut-short or
/// damaged file would have it read past the end of the bytes. Checks that the face's offset,
/// its table directory and every table lie inside the file.
bool FaceFits(const FontData& d, long index, int& offset) {
  offset = -1;
  if (d.size() < 12 || index < 0) return false;
  if (ReadBig(d, 0, 4) == 0x74746366) { // "ttcf": a collection, its faces' offsets after 12 bytes
    if (index >= long(ReadBig(d, 8, 4)) || 12 + 4 * size_t(index + 1) > d.size()) return false;
    offset = int(ReadBig(d, 12 + 4 * size_t(index), 4));
  } else if (index == 0) {
    offset = 0;
  } else {
    return false;
  }
  const size_t start = size_t(offset);
  if (start + 12 > d.size()) return false;
  const size_t tables = ReadBig(d, start + 4, 2);
  if (start + 12 + 16 * tables > d.size()) return false;
  for (size_t t = 0; t < tables; ++t) {
    const size_t record = start + 12 + 16 * t;
    if (uint64_t(ReadBig(d, record + 8, 4)) + ReadBig(d, record + 12, 4) > d.size()) return false;
  }
  return stbtt_GetFontOffsetForIndex(d.data(), int(index)) == offset;
}

class StbFace final : public FontFace {
public:
  StbFace(std::shared_ptr<const FontData> data, const stbtt_fontinfo& info, const FontSpec& spec)
      : data_(std::move(data)), info_(info), outline_(spec.outlinePx) {
    scale_ = stbtt_ScaleForMappingEmToPixels(&info_, float(spec.sizePx));
    const int64_t unitsPerEm = ReadBig(*data_, size_t(info_.head) + 18, 2);
    // Pixels per font unit in 16.16, through 26.6 pixels, as FT_Set_Char_Size leaves it.
    fixedScale_ = unitsPerEm > 0 ? ((int64_t(spec.sizePx) << 22) + unitsPerEm / 2) / unitsPerEm : 0;
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&info_, &ascent, &descent, &gap);
    ascent_ = CeilPixels(MulFix(ascent, fixedScale_));
    height_ = CeilPixels(MulFix(ascent - descent, fixedScale_));
    lineSkip_ = CeilPixels(MulFix(ascent - descent + gap, fixedScale_));
    if (spec.synthBold) bold_ = float(spec.sizePx / 10) * 0.5f;
  }

  int Ascent() const override { return ascent_; }
  int Height() const override { return height_; }
  int LineSkip() const override { return lineSkip_; }
  bool HasGlyph(char32_t cp) override { return stbtt_FindGlyphIndex(&info_, int(cp)) != 0; }

  bool Size(const std::string& utf8, int& width, int& height) override {
    const Placement p = Place(utf8, -1);
    width = p.Width() + 2 * outline_;
    height = LineHeight(p) + 2 * outline_;
    return true;
  }

  bool Fit(const std::string& utf8, int maxWidth, int& extent, int& count) override {
    const Placement p = Place(utf8, maxWidth);
    extent = p.Width();
    count = int(p.glyphs.size());
    return true;
  }

  bool Render(const std::string& utf8, CoverageMask& out) override {
    const Placement p = Place(utf8, -1);
    CoverageMask fill;
    fill.width = p.Width();
    fill.height = LineHeight(p);
    fill.alpha.assign(size_t(fill.width) * size_t(fill.height), 0);
    std::vector<unsigned char> glyph;
    for (const Placed& g : p.glyphs) {
      int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
      stbtt_GetGlyphBitmapBox(&info_, g.index, scale_, scale_, &x0, &y0, &x1, &y1);
      const int w = x1 - x0, h = y1 - y0;
      if (w <= 0 || h <= 0) continue; // a space
      glyph.assign(size_t(w) * size_t(h), 0);
      stbtt_MakeGlyphBitmap(&info_, glyph.data(), w, h, w, scale_, scale_, g.index);
      // Glyph boxes overlap ("ff", "Te"): keep the stronger coverage, as one shape would.
      const int left = g.pen - p.minX + x0, top = ascent_ + y0;
      for (int y = std::max(0, -top); y < h && top + y < fill.height; ++y)
        for (int x = std::max(0, -left); x < w && left + x < fill.width; ++x) {
          uint8_t& d = fill.alpha[size_t(top + y) * size_t(fill.width) + size_t(left + x)];
          d = std::max(d, glyph[size_t(y) * size_t(w) + size_t(x)]);
        }
    }
    if (bold_ > 0) fill = Dilate(fill, bold_, 0);
    out = outline_ > 0 ? Dilate(fill, float(outline_), outline_) : std::move(fill);
    return true;
  }

private:
  struct Placed {
    int index; // glyph
    int pen;   // advance so far, px
  };
  struct Placement {
    std::vector<Placed> glyphs;
    int minX = 0, maxX = 0; // ink and advances, from the pen's start
    int below = 0;          // lowest ink under the baseline
    int Width() const { return maxX - minX; }
  };

  /// The line box, deeper where ink hangs below it ('|' at some sizes), as SDL_ttf's.
  int LineHeight(const Placement& p) const { return std::max(height_, ascent_ + p.below); }

  /// Lays the glyphs on whole pixels; with maxWidth >= 0, stops before the first that would
  /// end past it.
  Placement Place(const std::string& utf8, int maxWidth) const {
    Placement p;
    int pen = 0;
    for (size_t i = 0; i < utf8.size();) {
      const int index = stbtt_FindGlyphIndex(&info_, int(utf8::Decode(utf8, i)));
      int advance = 0, bearing = 0, x0 = 0, y0 = 0, x1 = 0, y1 = 0;
      stbtt_GetGlyphHMetrics(&info_, index, &advance, &bearing);
      stbtt_GetGlyphBitmapBox(&info_, index, scale_, scale_, &x0, &y0, &x1, &y1);
      const int next = pen + RoundPixels(MulFix(advance, fixedScale_));
      const bool ink = x1 > x0;
      const int minX = ink ? std::min(p.minX, pen + x0) : p.minX;
      const int maxX = std::max({p.maxX, next, ink ? pen + x1 : 0});
      if (maxWidth >= 0 && maxX - minX > maxWidth) break;
      p.glyphs.push_back({index, pen});
      p.minX = minX, p.maxX = maxX;
      if (ink) p.below = std::max(p.below, y1);
      pen = next;
    }
    return p;
  }

  std::shared_ptr<const FontData> data_; // info_ points into it
  stbtt_fontinfo info_;
  float scale_ = 1;        // for drawing
  int64_t fixedScale_ = 0; // for metrics, 16.16
  int ascent_ = 0, height_ = 0, lineSkip_ = 0;
  int outline_ = 0;
  float bold_ = 0; // px added on every side of each stroke
};

class StbBackend final : public FontBackend {
public:
  const char* Name() const override { return "stb_truetype"; }
  bool Start() override { return true; }

  std::unique_ptr<FontFace> Open(const FontSpec& spec) override {
    std::shared_ptr<const FontData> data = Load(spec.path);
    if (!data) return nullptr;
    int offset = -1;
    stbtt_fontinfo info;
    if (!FaceFits(*data, spec.index, offset) || stbtt_InitFont(&info, data->data(), offset) == 0) {
      SetError(spec.path + " is not a TrueType font stb_truetype can read");
      return nullptr;
    }
    if (spec.sizePx <= 0) {
      SetError("font size must be positive");
      return nullptr;
    }
    return std::make_unique<StbFace>(std::move(data), info, spec);
  }

  std::string LastError() const override {
    std::lock_guard lock(mutex_);
    return error_;
  }

private:
  /// The file's bytes, shared by every face opened from it while any is open (one read of a
  /// 5 MB CJK font, not one per size). Any thread.
  std::shared_ptr<const FontData> Load(const std::string& path) {
    std::lock_guard lock(mutex_);
    if (auto known = files_[path].lock()) return known;
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
      error_ = "cannot read " + path;
      return nullptr;
    }
    auto data = std::make_shared<FontData>();
    long size = -1;
    if (std::fseek(f, 0, SEEK_END) == 0) size = std::ftell(f);
    if (size > 0 && size <= MaxFontFileBytes && std::fseek(f, 0, SEEK_SET) == 0) {
      data->resize(size_t(size));
      if (std::fread(data->data(), 1, data->size(), f) != data->size()) data->clear();
    }
    std::fclose(f);
    if (data->empty()) {
      error_ = "cannot read " + path + " (empty, unreadable or too large)";
      return nullptr;
    }
    files_[path] = data;
    return data;
  }

  void SetError(std::string text) {
    std::lock_guard lock(mutex_);
    error_ = std::move(text);
  }

  mutable std::mutex mutex_;
  std::map<std::string, std::weak_ptr<const FontData>> files_;
  std::string error_;
};

} // namespace

FontBackend& StbFonts() {
  static StbBackend backend;
  return backend;
}

} // namespace engine
