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
#include <optional>
#include <unordered_map>

#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
// The library's own code: only part of it is used, and it is not written to our warnings.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#include <stb/stb_truetype.h>
#pragma GCC diagnostic pop

namespace engine {
namespace {

constexpr long MaxFontFileBytes = 64L << 20; // wqy-microhei, the largest we use, is 5 MB
constexpr size_t MaxCachedGlyphs = 2048;     // per face; Latin labels use under a hundred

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
  // reach[(dy + span) * side + dx + span]: what a pixel adds at that offset, in 1/255 of full
  // coverage (radius minus distance), so the stamping below is plain integer rows.
  const int span = int(std::ceil(radius)) + 1, side = 2 * span + 1;
  std::vector<int> reach(size_t(side) * size_t(side));
  for (int dy = -span; dy <= span; ++dy)
    for (int dx = -span; dx <= span; ++dx)
      reach[size_t((dy + span) * side + dx + span)] =
          int(std::lround((radius - std::sqrt(float(dx * dx + dy * dy))) * 255.0f));
  // The columns of each kernel row where anything reaches (radius + 1 px from the centre).
  std::vector<int> rowReach(size_t(side), -1);
  for (int dy = -span; dy <= span; ++dy) {
    const float left = (radius + 1) * (radius + 1) - float(dy * dy);
    if (left > 0) rowReach[size_t(dy + span)] = std::min(span, int(std::sqrt(left)));
  }
  // A full pixel whose four neighbours are at least this full reaches nowhere one of them does
  // not reach as far: a step toward any point brings a neighbour at least 0.41 px nearer.
  constexpr int ShadowedBy = 150; // 255 * (2 - sqrt 2), rounded up
  auto strong = [&](int x, int y) {
    return x >= 0 && y >= 0 && x < in.width && y < in.height && in.At(x, y) >= ShadowedBy;
  };
  for (int y = 0; y < in.height; ++y)
    for (int x = 0; x < in.width; ++x) {
      const int c = in.At(x, y);
      if (c == 0) continue;
      const int cx = x + pad, cy = y + pad;
      if (c == 255 && strong(x - 1, y) && strong(x + 1, y) && strong(x, y - 1) &&
          strong(x, y + 1)) {
        out.alpha[size_t(cy) * size_t(out.width) + size_t(cx)] = 255;
        continue;
      }
      for (int dy = -span; dy <= span; ++dy) {
        const int oy = cy + dy, half = rowReach[size_t(dy + span)];
        if (half < 0 || oy < 0 || oy >= out.height) continue;
        const int x0 = std::max(0, cx - half), x1 = std::min(out.width - 1, cx + half);
        const int* k = &reach[size_t((dy + span) * side + (x0 - cx + span))];
        uint8_t* d = &out.alpha[size_t(oy) * size_t(out.width) + size_t(x0)];
        for (int ox = x0; ox <= x1; ++ox, ++k, ++d) {
          const int v = std::min(255, c + *k);
          if (v > *d) *d = uint8_t(v);
        }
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
  size_t start = 0;
  if (ReadBig(d, 0, 4) == 0x74746366) { // "ttcf": a collection, its faces' offsets after 12 bytes
    if (index >= long(ReadBig(d, 8, 4)) || 12 + 4 * size_t(index + 1) > d.size()) return false;
    start = ReadBig(d, 12 + 4 * size_t(index), 4);
  } else if (index != 0) {
    return false;
  }
  if (start + 12 > d.size()) return false;
  offset = int(start); // below 64 MB, the largest file read
  const size_t tables = ReadBig(d, start + 4, 2);
  if (start + 12 + 16 * tables > d.size()) return false;
  for (size_t t = 0; t < tables; ++t) {
    const size_t record = start + 12 + 16 * t;
    if (uint64_t(ReadBig(d, record + 8, 4)) + ReadBig(d, record + 12, 4) > d.size()) return false;
  }
  if (stbtt_GetFontOffsetForIndex(d.data(), int(index)) != offset) return false;
  // The units per em, read below from the 'head' table, which stb_truetype does not check.
  const uint32_t head =
      stbtt__find_table(const_cast<unsigned char*>(d.data()), uint32_t(start), "head");
  return head != 0 && size_t(head) + 20 <= d.size();
}

/// A glyph as a face draws it: its coverage, thickened and outlined, placed from the pen and
/// the baseline. Kept outside the face: clang 14 refuses optional<T>::emplace() for a nested
/// struct with member defaults (it decides T is not default-constructible before the outer
/// class is complete).
struct Drawn {
  int left = 0, top = 0;
  CoverageMask mask;
};
struct Glyph {
  int index = 0;                      // in the font; 0 = the font's box for a missing glyph
  int advance = 0;                    // whole px
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0; // ink box from the pen and the baseline, y down
  std::optional<Drawn> drawn;         // made on first draw
};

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
    out.width = p.Width() + 2 * outline_;
    out.height = LineHeight(p) + 2 * outline_;
    out.alpha.assign(size_t(out.width) * size_t(out.height), 0);
    for (const Placed& g : p.glyphs) {
      const Drawn& drawn = Draw(*g.glyph);
      // Glyph boxes overlap ("ff", "Te"): keep the stronger coverage, as one shape would.
      const CoverageMask& m = drawn.mask;
      const int left = outline_ + g.pen - p.minX + drawn.left;
      const int top = outline_ + ascent_ + drawn.top;
      for (int y = std::max(0, -top); y < m.height && top + y < out.height; ++y)
        for (int x = std::max(0, -left); x < m.width && left + x < out.width; ++x) {
          uint8_t& d = out.alpha[size_t(top + y) * size_t(out.width) + size_t(left + x)];
          d = std::max(d, m.At(x, y));
        }
    }
    return true;
  }

private:
  struct Placed {
    Glyph* glyph;
    int pen; // advance so far, px
  };
  struct Placement {
    std::vector<Placed> glyphs;
    int minX = 0, maxX = 0; // ink and advances, from the pen's start
    int below = 0;          // lowest ink under the baseline
    int Width() const { return maxX - minX; }
  };

  /// The line box, deeper where ink hangs below it ('|' at some sizes), as SDL_ttf's.
  int LineHeight(const Placement& p) const { return std::max(height_, ascent_ + p.below); }

  /// What the face knows of a code point, looked up once. Labels redraw the same few glyphs
  /// (a score counting up), so each is rasterized and grown only the first time.
  Glyph& Find(char32_t cp) {
    auto [it, fresh] = glyphs_.try_emplace(cp);
    Glyph& g = it->second;
    if (!fresh) return g;
    g.index = stbtt_FindGlyphIndex(&info_, int(cp));
    int advance = 0, bearing = 0;
    stbtt_GetGlyphHMetrics(&info_, g.index, &advance, &bearing);
    g.advance = RoundPixels(MulFix(advance, fixedScale_));
    stbtt_GetGlyphBitmapBox(&info_, g.index, scale_, scale_, &g.x0, &g.y0, &g.x1, &g.y1);
    return g;
  }

  const Drawn& Draw(Glyph& g) {
    if (g.drawn) return *g.drawn;
    Drawn& d = g.drawn.emplace();
    d.left = g.x0, d.top = g.y0;
    d.mask.width = std::max(0, g.x1 - g.x0);
    d.mask.height = std::max(0, g.y1 - g.y0);
    d.mask.alpha.assign(size_t(d.mask.width) * size_t(d.mask.height), 0);
    if (d.mask.alpha.empty()) return d; // a space
    stbtt_MakeGlyphBitmap(&info_, d.mask.alpha.data(), d.mask.width, d.mask.height, d.mask.width,
                          scale_, scale_, g.index);
    // Room for everything the growing reaches; the line's box cuts it where SDL_ttf's does.
    for (float grow : {bold_, float(outline_)}) {
      if (grow <= 0) continue;
      const int pad = int(std::ceil(grow)) + 1;
      d.mask = Dilate(d.mask, grow, pad);
      d.left -= pad, d.top -= pad;
    }
    return d;
  }

  /// Lays the glyphs on whole pixels; with maxWidth >= 0, stops before the first that would
  /// end past it.
  Placement Place(const std::string& utf8, int maxWidth) {
    // Glyphs are held by pointer below (an unordered_map keeps them in place as it grows): the
    // cache is only emptied before a line, never in it.
    if (glyphs_.size() + utf8.size() >= MaxCachedGlyphs) glyphs_.clear();
    Placement p;
    int pen = 0;
    for (size_t i = 0; i < utf8.size();) {
      Glyph& g = Find(utf8::Decode(utf8, i));
      const int next = pen + g.advance;
      const bool ink = g.x1 > g.x0;
      const int minX = ink ? std::min(p.minX, pen + g.x0) : p.minX;
      const int maxX = std::max({p.maxX, next, ink ? pen + g.x1 : 0});
      if (maxWidth >= 0 && maxX - minX > maxWidth) break;
      p.glyphs.push_back({&g, pen});
      p.minX = minX, p.maxX = maxX;
      if (ink) p.below = std::max(p.below, g.y1);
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
  std::unordered_map<char32_t, Glyph> glyphs_;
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
