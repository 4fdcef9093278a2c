// Text pictures, on whichever font library the platform gives (font_backend.h). A face draws
// one font at a time, so each line is cut into segments of one colour and one font (the first
// font of the chain that has the glyph), measured, then drawn outline first, fill on top, and a
// blurred copy of the result slid under as the shadow.
#include "engine/text_raster.h"

#include "engine/font_backend.h"
#include "engine/log.h"
#include "engine/product.h"
#include "engine/system.h"
#include "engine/utf8.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <tuple>

namespace engine {
namespace {

// Limits that keep a silly style or a pasted novel from asking for gigabytes.
constexpr int MaxFontPx = 512;
constexpr int MaxOutlinePx = 32;
constexpr int MaxShadowPx = 64;
constexpr int MaxPictureSide = 4096; // px; also the largest texture most phones take
constexpr float MaxLineSpacing = 10.0f;
constexpr int MaxCodePoints = 4096; // far beyond any label; bounds the shaping work at big sizes
constexpr size_t MaxOpenFonts = 32; // a size tween opens one font per size it passes through
// The workers' faces (words in pictures, texts drawn ahead): opening one again costs a worker,
// not a frame, so they keep fewer, each with its glyph caches.
constexpr size_t MaxOpenWorkerFonts = 6;
constexpr float ShadowOpacity = 0.6f; // of the outline colour's alpha

// ---------------------------------------------------------------------------------------------
// Markup

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

/// "<color=#RRGGBB>" or "<color=#RRGGBBAA>" at the start of s: its length and colour, or 0.
size_t MatchOpenTag(std::string_view s, Color32& color) {
  constexpr std::string_view prefix = "<color=#";
  if (s.substr(0, prefix.size()) != prefix) return 0;
  size_t digits = 0;
  while (prefix.size() + digits < s.size() && HexDigit(s[prefix.size() + digits]) >= 0)
    ++digits;
  if (digits != 6 && digits != 8) return 0;
  size_t end = prefix.size() + digits;
  if (end >= s.size() || s[end] != '>') return 0;
  uint8_t channel[4] = {0, 0, 0, 255};
  for (size_t k = 0; k < digits / 2; ++k)
    channel[k] =
        uint8_t(HexDigit(s[prefix.size() + 2 * k]) * 16 + HexDigit(s[prefix.size() + 2 * k + 1]));
  color = {channel[0], channel[1], channel[2], channel[3]};
  return end + 1;
}

constexpr std::string_view CloseTag = "</color>";

// ---------------------------------------------------------------------------------------------
// Fonts

struct FontFile {
  std::string path; // empty = not found
  long index = 0;   // face inside a .ttc collection
  bool synthBold = false;
};

struct FontFiles {
  bool resolved = false;
  FontFile latinBold, latinRegular, cjkRegular, cjkBold;
};

struct FontKey {
  std::string path;
  long index;
  int size;
  int outline;
  bool synthBold;
  friend bool operator<(const FontKey& a, const FontKey& b) {
    return std::tie(a.path, a.index, a.size, a.outline, a.synthBold) <
           std::tie(b.path, b.index, b.size, b.outline, b.synthBold);
  }
};

struct OpenFont {
  std::unique_ptr<FontFace> face; // nullptr: failed to open, do not retry
  uint64_t lastUse = 0;
};

/// The faces open for one kind of caller. Faces are closed with the state (at exit too, so a
/// leak checker sees nothing left open).
struct FontState {
  FontBackend* backend = nullptr; // the faces' library; another one empties the state
  bool started = false;
  bool ready = false;
  bool warnedNoFont = false;
  FontFiles files;
  std::map<FontKey, OpenFont> open;
  uint64_t useClock = 0;
};

std::atomic<FontBackend*> chosenBackend{nullptr}; // nullptr: the platform's

/// Text drawn by the UI, on the main thread.
FontState& UiFonts() {
  static FontState state;
  return state;
}

/// Words inside pictures, made on workers: they take turns with their own faces, so neither
/// waits for the UI's text nor touches its cache.
FontState& PictureFonts() {
  static FontState state;
  return state;
}

std::mutex& PictureTurn() {
  static std::mutex turn;
  return turn;
}

bool FileExists(const std::string& path) {
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  std::fclose(f);
  return true;
}

std::vector<std::string> FontDirs() {
  if (const char* dir = Product::Env("FONT_DIR")) return {dir};
  return {"/usr/share/fonts/truetype/dejavu",
          "/usr/share/fonts/dejavu",
          "/usr/share/fonts/TTF",
          "/usr/share/fonts/truetype/wqy",
          "/usr/share/fonts/wqy-microhei",
          "/usr/share/fonts/opentype/noto",
          "/usr/share/fonts/noto-cjk",
          "/system/fonts",
          "/fonts"}; // the browser's build packs its fonts there
}

std::string FindFile(const std::vector<std::string>& dirs,
                     std::initializer_list<const char*> names) {
  for (const char* name : names)
    for (const std::string& dir : dirs)
      if (std::string path = dir + "/" + name; FileExists(path)) return path;
  return "";
}

std::string JoinDirs(const std::vector<std::string>& dirs) {
  std::string out;
  for (const std::string& d : dirs)
    out += (out.empty() ? "" : ", ") + d;
  return out;
}

FontFiles FindFontFiles() {
  FontFiles files;
  std::vector<std::string> dirs = FontDirs();
  files.latinBold = {FindFile(dirs, {"DejaVuSans-Bold.ttf"}), 0, false};
  files.latinRegular = {FindFile(dirs, {"DejaVuSans.ttf"}), 0, false};
  files.cjkRegular = {
      FindFile(dirs, {"wqy-microhei.ttc", "NotoSansCJK-Regular.ttc", "NotoSansCJKjp-Regular.otf",
                      "wqy-microhei-subset.ttf"}), // the browser's, cut at build time
      0, false};
  files.cjkBold = {FindFile(dirs, {"NotoSansCJK-Bold.ttc", "NotoSansCJKjp-Bold.otf"}), 0, false};
  if (files.cjkBold.path.empty()) files.cjkBold = {files.cjkRegular.path, 0, true};
  if (files.latinBold.path.empty() && files.latinRegular.path.empty())
    Debug::LogWarning("Text: DejaVu Sans not found in " + JoinDirs(dirs) +
                      "; Latin text falls back to any other font");
  files.resolved = true;
  return files;
}

/// Kana, Hangul, Chinese characters and kanji, and their full-width forms: the letters only a
/// CJK font draws.
bool IsCjk(char32_t cp) {
  return (cp >= 0x1100 && cp <= 0x11FF) || (cp >= 0x2E80 && cp <= 0x9FFF) ||
         (cp >= 0xAC00 && cp <= 0xD7AF) || (cp >= 0xF900 && cp <= 0xFAFF) ||
         (cp >= 0xFF00 && cp <= 0xFFEF);
}

/// Most games never draw a CJK letter, so a missing CJK font is only worth a word once a text
/// needs one and no font for it can be had; then once, not for every letter.
std::atomic<bool> warnedNoCjk{false};

void WarnNoCjkFont() {
  if (warnedNoCjk.exchange(true)) return;
  Debug::LogWarning("Text: no CJK font (wqy-microhei or Noto CJK) found in " +
                    JoinDirs(FontDirs()) + "; kana and Hangul will not draw");
}

std::mutex& FontFilesLock() {
  static std::mutex lock;
  return lock;
}

FontFiles& KnownFontFiles() {
  static FontFiles files;
  return files;
}

/// Where the fonts are, looked up once for every state (so a missing font is reported once).
FontFiles FontFilesFound() {
  std::lock_guard lock(FontFilesLock());
  FontFiles& files = KnownFontFiles();
  if (!files.resolved) files = FindFontFiles();
  return files;
}

/// Readies the state for a layout: the active library started, the font files found.
bool Prepare(FontState& st) {
  FontBackend& backend = ActiveFontBackend();
  if (st.backend != &backend) {
    st = FontState{};
    st.backend = &backend;
  }
  if (!st.started) {
    st.started = true;
    st.ready = backend.Start();
    if (!st.ready)
      Debug::LogWarning(std::string("Text: ") + backend.Name() +
                        " cannot start: " + backend.LastError());
  }
  if (st.ready && !st.files.resolved) st.files = FontFilesFound();
  return st.ready;
}

FontFace* GetFont(FontState& st, const FontFile& file, int size, int outline) {
  auto [it, fresh] =
      st.open.try_emplace(FontKey{file.path, file.index, size, outline, file.synthBold});
  it->second.lastUse = ++st.useClock;
  if (!fresh) return it->second.face.get(); // a font that failed stays nullptr: logged once
  it->second.face = st.backend->Open({file.path, file.index, size, outline, file.synthBold});
  if (!it->second.face)
    Debug::LogWarning("Text: cannot open font " + file.path + " (" + st.backend->LastError() + ")");
  return it->second.face.get();
}

/// Closes the least recently used fonts; only between calls, never while a layout holds some.
void TrimFonts(FontState& st) {
  const size_t most = &st == &PictureFonts() ? MaxOpenWorkerFonts : MaxOpenFonts;
  while (st.open.size() > most) {
    auto oldest =
        std::min_element(st.open.begin(), st.open.end(), [](const auto& a, const auto& b) {
          return a.second.lastUse < b.second.lastUse;
        });
    st.open.erase(oldest);
  }
}

// ---------------------------------------------------------------------------------------------
// Layout

struct Params {
  int size = 0;
  int outline = 0;
  int shadow = 0;
  int blur = 0;
  float lineSpacing = 1;
};

Params Sanitize(const TextStyle& style) {
  Params p;
  if (style.sizePx >= 0.5f) // also false for NaN
    p.size = int(std::lround(std::min(style.sizePx, float(MaxFontPx))));
  if (style.outlinePx > 0.0f)
    p.outline = std::clamp(int(std::lround(style.outlinePx)), 1, MaxOutlinePx);
  if (style.shadowPx > 0.0f) {
    p.shadow = std::clamp(int(std::lround(style.shadowPx)), 1, MaxShadowPx);
    p.blur = std::max(1, p.shadow / 2);
  }
  p.lineSpacing =
      std::isfinite(style.lineSpacing) ? std::clamp(style.lineSpacing, 0.0f, MaxLineSpacing) : 1.0f;
  return p;
}

/// The fonts tried for each glyph, in order. Each is opened on first need, so Latin-only text
/// at a new size never pays for opening the large CJK font.
class FontChain {
public:
  FontChain(FontState& st, const Params& p, bool bold)
      : st_(st), size_(p.size), outline_(p.outline) {
    if (!Prepare(st)) return;
    const FontFiles& f = st.files;
    const FontFile& latin = bold ? f.latinBold : f.latinRegular;
    const FontFile& latinOther = bold ? f.latinRegular : f.latinBold;
    for (const FontFile* file :
         {latin.path.empty() ? &latinOther : &latin, bold ? &f.cjkBold : &f.cjkRegular})
      if (!file->path.empty()) links_.push_back({file});
    for (size_t k = 0; k < links_.size() && primary_ == None; ++k)
      if (Fill(k)) primary_ = k;
    if (primary_ == None && !st.warnedNoFont) {
      st.warnedNoFont = true;
      Debug::LogWarning("Text: no usable font; text is not drawn (set " +
                        Product::Names().envPrefix + "_FONT_DIR?)");
    }
  }

  bool Usable() const { return primary_ != None; }
  size_t Count() const { return links_.size(); }
  size_t Primary() const { return primary_; }
  FontBackend& Backend() const { return *st_.backend; }

  FontFace* Fill(size_t k) {
    Link& link = links_[k];
    if (!link.fillTried) link.fill = GetFont(st_, *link.file, size_, 0), link.fillTried = true;
    return link.fill;
  }

  /// The outlined twin of font k (nullptr without an outline).
  FontFace* Outline(size_t k) {
    Link& link = links_[k];
    if (outline_ > 0 && !link.outlineTried)
      link.outline = GetFont(st_, *link.file, size_, outline_), link.outlineTried = true;
    return link.outline;
  }

  /// The first font that has the glyph; the primary one (its box) when none has it.
  size_t Pick(char32_t cp) {
    for (size_t k = primary_; k < links_.size(); ++k)
      if (FontFace* font = Fill(k); font && font->HasGlyph(cp)) return k;
    if (cp != ' ' && !system::FontMissing(cp) && IsCjk(cp) && st_.files.cjkRegular.path.empty())
      WarnNoCjkFont();
    return primary_;
  }

private:
  static constexpr size_t None = size_t(-1);
  struct Link {
    const FontFile* file;
    FontFace* fill = nullptr;
    FontFace* outline = nullptr;
    bool fillTried = false, outlineTried = false;
  };
  FontState& st_;
  int size_, outline_;
  std::vector<Link> links_;
  size_t primary_ = None;
};

struct Segment {
  std::string utf8;
  Color32 color;
  size_t font = 0; // index into the chain
  int x = 0;       // from the line's left edge
};

struct Line {
  std::vector<Segment> segments;
  int top = 0; // of the primary font's line box, from the first line's
  int width = 0;
};

struct Layout {
  std::vector<Line> lines;
  std::vector<int> yOffset; // per chain font: its top below the primary font's, so baselines meet
  Params params;
  int contentWidth = 0;
  int contentTop = 0; // min over the lines' ink boxes, relative to the first line's top
  int contentHeight = 0;
  int padX = 0, padTop = 0, padBottom = 0;
  int Width() const { return contentWidth > 0 ? contentWidth + 2 * padX : 0; }
  int Height() const { return contentWidth > 0 ? contentHeight + padTop + padBottom : 0; }
};

/// Cuts each run into lines and single-font segments; control characters other than '\n' go.
/// False when the text was too long and its end was dropped.
bool SplitLines(std::string_view markup, Color32 baseColor, bool parseMarkup, FontChain& chain,
                std::vector<Line>& lines) {
  lines.assign(1, Line{});
  int budget = MaxCodePoints;
  const std::vector<TextRun> runs = parseMarkup
                                        ? ParseColorMarkup(markup, baseColor)
                                        : std::vector<TextRun>{{std::string(markup), baseColor}};
  for (const TextRun& run : runs) {
    for (size_t i = 0; i < run.utf8.size();) {
      if (--budget < 0) return false;
      char32_t cp = utf8::Decode(run.utf8, i);
      if (cp == '\n') {
        lines.emplace_back();
        continue;
      }
      if (cp == '\t') cp = ' ';
      if (cp < 0x20 || cp == 0x7F || (cp >= 0x80 && cp < 0xA0)) continue;
      size_t font = chain.Pick(cp);
      std::vector<Segment>& segs = lines.back().segments;
      if (segs.empty() || segs.back().font != font || !(segs.back().color == run.color))
        segs.push_back({"", run.color, font});
      utf8::Append(segs.back().utf8, cp);
    }
  }
  return true;
}

/// Keeps the first `count` code points of valid UTF-8.
void KeepCodePoints(std::string& s, int count) {
  size_t i = 0;
  for (int k = 0; k < count && i < s.size(); ++k)
    utf8::Decode(s, i);
  s.resize(i);
}

bool MeasureLines(FontChain& chain, std::vector<Line>& lines, bool& clipped) {
  for (Line& line : lines) {
    int x = 0;
    for (size_t s = 0; s < line.segments.size(); ++s) {
      Segment& seg = line.segments[s];
      FontFace* font = chain.Fill(seg.font);
      int w = 0, h = 0;
      if (!font->Size(seg.utf8, w, h)) {
        Debug::LogWarning("Text: cannot measure text (" + chain.Backend().LastError() + ")");
        return false;
      }
      if (x + w > MaxPictureSide) {
        int extent = 0, count = 0;
        font->Fit(seg.utf8, MaxPictureSide - x, extent, count);
        KeepCodePoints(seg.utf8, count);
        font->Size(seg.utf8, w, h);
        line.segments.resize(s + 1);
        clipped = true;
      }
      seg.x = x;
      x += w;
    }
    std::erase_if(line.segments, [](const Segment& seg) { return seg.utf8.empty(); });
    line.width = x;
  }
  return true;
}

bool BuildLayout(FontState& st, std::string_view markup, const TextStyle& style,
                 std::optional<FontChain>& chain, Layout& layout) {
  layout = Layout{};
  layout.params = Sanitize(style);
  const Params& p = layout.params;
  if (markup.empty() || p.size == 0) return false;
  TrimFonts(st);
  FontChain& fonts = chain.emplace(st, p, style.bold);
  if (!fonts.Usable()) return false;

  bool clipped = !SplitLines(markup, style.color, style.markup, fonts, layout.lines);
  if (!MeasureLines(fonts, layout.lines, clipped)) return false;

  const FontFace* primary = fonts.Fill(fonts.Primary());
  const int ascent = primary->Ascent();
  const int height = primary->Height();
  const float step = float(primary->LineSkip()) * p.lineSpacing;
  // Only fonts some segment uses are open; the others keep offset 0 and are never read.
  layout.yOffset.assign(fonts.Count(), 0);
  for (const Line& line : layout.lines)
    for (const Segment& seg : line.segments)
      layout.yOffset[seg.font] = ascent - fonts.Fill(seg.font)->Ascent();

  int top = 0, bottom = 0, width = 0;
  for (size_t i = 0; i < layout.lines.size(); ++i) {
    Line& line = layout.lines[i];
    line.top = int(std::lround(float(i) * step));
    int lineTop = line.top, lineBottom = line.top + height;
    for (const Segment& seg : line.segments) {
      lineTop = std::min(lineTop, line.top + layout.yOffset[seg.font]);
      lineBottom = std::max(lineBottom,
                            line.top + layout.yOffset[seg.font] + fonts.Fill(seg.font)->Height());
    }
    if (i > 0 && lineBottom - top > MaxPictureSide) {
      layout.lines.resize(i);
      clipped = true;
      break;
    }
    top = i == 0 ? lineTop : std::min(top, lineTop);
    bottom = i == 0 ? lineBottom : std::max(bottom, lineBottom);
    width = std::max(width, line.width);
  }
  if (clipped)
    Debug::LogWarning("Text: text too long or larger than " + std::to_string(MaxPictureSide) +
                      " px was cut");
  layout.contentWidth = width;
  layout.contentTop = top;
  layout.contentHeight = bottom - top;
  layout.padX = p.outline + p.blur;
  layout.padTop = p.outline + std::max(0, p.blur - p.shadow);
  layout.padBottom = p.outline + p.shadow + p.blur;
  return width > 0;
}

// ---------------------------------------------------------------------------------------------
// Drawing

/// Straight-alpha "over": paints colour (r,g,b) at coverage a (0..255) onto d.
inline void Over(uint8_t* d, int r, int g, int b, int a) {
  if (a <= 0) return;
  int da = d[3];
  if (a >= 255 || da == 0) {
    d[0] = uint8_t(r), d[1] = uint8_t(g), d[2] = uint8_t(b), d[3] = uint8_t(a);
    return;
  }
  const int src = a * 255;         // source weight, scaled by 255
  const int keep = da * (255 - a); // destination weight, scaled by 255
  const float inv = 1.0f / float(src + keep);
  d[0] = uint8_t(float(r * src + d[0] * keep) * inv + 0.5f);
  d[1] = uint8_t(float(g * src + d[1] * keep) * inv + 0.5f);
  d[2] = uint8_t(float(b * src + d[2] * keep) * inv + 0.5f);
  d[3] = uint8_t((src + keep + 127) / 255);
}

/// Paints coverage onto the picture at (x, y) in a colour.
void PaintCoverage(Image& img, const CoverageMask& m, int x, int y, Color32 color) {
  const int y0 = std::max(0, -y), y1 = std::min(m.height, img.height - y);
  const int x0 = std::max(0, -x), x1 = std::min(m.width, img.width - x);
  for (int my = y0; my < y1; ++my) {
    const uint8_t* row = &m.alpha[size_t(my) * size_t(m.width)];
    uint8_t* out = img.At(x + x0, y + my);
    for (int mx = x0; mx < x1; ++mx, out += 4) {
      const int coverage = row[mx];
      if (coverage == 0) continue;
      Over(out, color.r, color.g, color.b, (coverage * color.a + 127) / 255);
    }
  }
}

/// Adds coverage to a mask at (x, y), keeping the stronger where they meet.
void AddCoverage(CoverageMask& to, const CoverageMask& m, int x, int y) {
  const int y0 = std::max(0, -y), y1 = std::min(m.height, to.height - y);
  const int x0 = std::max(0, -x), x1 = std::min(m.width, to.width - x);
  for (int my = y0; my < y1; ++my)
    for (int mx = x0; mx < x1; ++mx) {
      uint8_t& d = to.alpha[size_t(y + my) * size_t(to.width) + size_t(x + mx)];
      d = std::max(d, m.At(mx, my));
    }
}

/// Renders every segment, the outlines or the fills, and hands each mask with its place in the
/// picture (and its segment) to `paint`.
template <class Paint>
void DrawSegments(const Layout& layout, FontChain& fonts, TextAlign align, bool outlinePass,
                  const Paint& paint) {
  // An outlined glyph reaches `grow` px further out on every side than its fill.
  const int grow = outlinePass ? layout.params.outline : 0;
  CoverageMask mask;
  for (const Line& line : layout.lines) {
    int free = layout.contentWidth - line.width;
    int alignX = align == TextAlign::Left ? 0 : align == TextAlign::Right ? free : free / 2;
    int lineX = layout.padX + alignX;
    int lineY = layout.padTop + line.top - layout.contentTop;
    for (const Segment& seg : line.segments) {
      FontFace* font = outlinePass ? fonts.Outline(seg.font) : fonts.Fill(seg.font);
      if (!font) continue;
      if (!font->Render(seg.utf8, mask)) {
        Debug::LogWarning("Text: cannot render text (" + fonts.Backend().LastError() + ")");
        continue;
      }
      paint(mask, lineX + seg.x - grow, lineY + layout.yOffset[seg.font] - grow, seg);
    }
  }
}

/// Box blur of an alpha mask, along rows then columns, radius r; outside the mask counts as
/// clear. Both passes walk memory in order, and divide by multiplying.
void BlurMask(std::vector<uint8_t>& mask, int w, int h, int r) {
  const int span = 2 * r + 1;
  const int scale = (1 << 16) / span; // sum * scale >> 16 == sum / span, near enough
  std::vector<uint8_t> tmp(mask.size());
  for (int y = 0; y < h; ++y) {
    const uint8_t* row = &mask[size_t(y) * size_t(w)];
    uint8_t* out = &tmp[size_t(y) * size_t(w)];
    int sum = 0;
    for (int x = 0; x < std::min(r, w); ++x)
      sum += row[x];
    for (int x = 0; x < w; ++x) {
      if (x + r < w) sum += row[x + r];
      if (x - r - 1 >= 0) sum -= row[x - r - 1];
      out[x] = uint8_t((sum * scale) >> 16);
    }
  }
  std::vector<int> column(size_t(w), 0);
  for (int y = 0; y < std::min(r, h); ++y)
    for (int x = 0; x < w; ++x)
      column[size_t(x)] += tmp[size_t(y) * size_t(w) + size_t(x)];
  for (int y = 0; y < h; ++y) {
    const uint8_t* enter = y + r < h ? &tmp[size_t(y + r) * size_t(w)] : nullptr;
    const uint8_t* leave = y - r - 1 >= 0 ? &tmp[size_t(y - r - 1) * size_t(w)] : nullptr;
    uint8_t* out = &mask[size_t(y) * size_t(w)];
    for (int x = 0; x < w; ++x) {
      int& sum = column[size_t(x)];
      if (enter) sum += enter[x];
      if (leave) sum -= leave[x];
      out[x] = uint8_t((sum * scale) >> 16);
    }
  }
}

/// Slides a soft, darkened copy of the drawn text `offset` px down, under the text.
void AddShadow(Image& img, int offset, int blur, Color32 tint) {
  const int w = img.width, h = img.height;
  const size_t stride = size_t(w) * 4;
  std::vector<uint8_t> mask(size_t(w) * size_t(h), 0);
  for (int y = offset; y < h; ++y) {
    const uint8_t* src = &img.rgba[size_t(y - offset) * stride + 3];
    uint8_t* dst = &mask[size_t(y) * size_t(w)];
    for (int x = 0; x < w; ++x)
      dst[x] = src[size_t(x) * 4];
  }
  BlurMask(mask, w, h, blur);
  const int opacity = int(std::lround(float(tint.a) * ShadowOpacity));
  uint8_t* d = img.rgba.data();
  for (size_t i = 0; i < mask.size(); ++i, d += 4) {
    if (d[3] == 255) continue; // the letter hides it
    int shadowA = (mask[i] * opacity + 127) / 255;
    if (shadowA == 0) continue;
    uint8_t text[4] = {d[0], d[1], d[2], d[3]};
    d[0] = tint.r, d[1] = tint.g, d[2] = tint.b, d[3] = uint8_t(shadowA);
    Over(d, text[0], text[1], text[2], text[3]);
  }
}

} // namespace

std::vector<TextRun> ParseColorMarkup(std::string_view text, Color32 baseColor) {
  // Pass 1: find the tags and pair them; a tag without a partner stays text.
  struct Tag {
    size_t pos, len;
    bool open;
    Color32 color;
    bool paired = false;
  };
  std::vector<Tag> tags;
  std::vector<size_t> openTags;
  for (size_t i = text.find('<'); i != std::string_view::npos; i = text.find('<', i)) {
    Color32 c;
    if (size_t len = MatchOpenTag(text.substr(i), c)) {
      openTags.push_back(tags.size());
      tags.push_back({i, len, true, c});
      i += len;
    } else if (text.substr(i, CloseTag.size()) == CloseTag) {
      if (!openTags.empty()) {
        tags[openTags.back()].paired = true;
        openTags.pop_back();
        tags.push_back({i, CloseTag.size(), false, {}, true});
      }
      i += CloseTag.size();
    } else {
      ++i;
    }
  }

  // Pass 2: emit the text between paired tags under the colour on top of the stack.
  std::vector<TextRun> runs;
  std::vector<Color32> colors{baseColor};
  auto emit = [&](std::string_view piece) {
    if (piece.empty()) return;
    if (!runs.empty() && runs.back().color == colors.back())
      runs.back().utf8.append(piece);
    else
      runs.push_back({std::string(piece), colors.back()});
  };
  size_t at = 0;
  for (const Tag& tag : tags) {
    if (!tag.paired) continue;
    emit(text.substr(at, tag.pos - at));
    if (tag.open)
      colors.push_back(tag.color);
    else
      colors.pop_back();
    at = tag.pos + tag.len;
  }
  emit(text.substr(at));
  return runs;
}

namespace {

Image Raster(FontState& st, std::string_view markup, const TextStyle& style) {
  std::optional<FontChain> fonts;
  Layout layout;
  if (!BuildLayout(st, markup, style, fonts, layout)) return Image();
  Image img(layout.Width(), layout.Height());
  const Params& p = layout.params;
  // All outlines first, so one segment's outline never covers its neighbour's fill.
  if (p.outline > 0)
    DrawSegments(layout, *fonts, style.align, true,
                 [&](const CoverageMask& m, int x, int y, const Segment&) {
                   PaintCoverage(img, m, x, y, style.outlineColor);
                 });
  DrawSegments(layout, *fonts, style.align, false,
               [&](const CoverageMask& m, int x, int y, const Segment& seg) {
                 PaintCoverage(img, m, x, y, seg.color);
               });
  if (p.shadow > 0) AddShadow(img, p.shadow, p.blur, style.outlineColor);
  return img;
}

} // namespace

Image RasterizeText(std::string_view markup, const TextStyle& style) {
  return Raster(UiFonts(), markup, style);
}

Image RasterizeTextAnyThread(std::string_view markup, const TextStyle& style) {
  std::lock_guard turn(PictureTurn());
  return Raster(PictureFonts(), markup, style);
}

void MeasureText(std::string_view markup, const TextStyle& style, int& width, int& height) {
  std::optional<FontChain> fonts;
  Layout layout;
  BuildLayout(UiFonts(), markup, style, fonts, layout);
  width = layout.Width();
  height = layout.Height();
}

bool RasterizeLineCoverage(std::string_view utf8, int sizePx, int outlinePx, LineCoverage& out) {
  out = LineCoverage{};
  TextStyle style;
  style.sizePx = float(sizePx);
  style.outlinePx = float(outlinePx);
  style.markup = false;
  std::lock_guard turn(PictureTurn());
  std::optional<FontChain> fonts;
  Layout layout;
  if (!BuildLayout(PictureFonts(), utf8, style, fonts, layout)) return false;
  for (CoverageMask* m : {&out.fill, &out.outline}) {
    m->width = layout.Width();
    m->height = layout.Height();
    m->alpha.assign(size_t(m->width) * size_t(m->height), 0);
  }
  for (bool outlinePass : {true, false}) {
    if (outlinePass && layout.params.outline == 0) continue;
    CoverageMask& to = outlinePass ? out.outline : out.fill;
    DrawSegments(
        layout, *fonts, style.align, outlinePass,
        [&](const CoverageMask& m, int x, int y, const Segment&) { AddCoverage(to, m, x, y); });
  }
  return true;
}

int MeasureLineWidth(std::string_view utf8, int sizePx) {
  TextStyle style;
  style.sizePx = float(sizePx);
  style.markup = false;
  std::lock_guard turn(PictureTurn());
  std::optional<FontChain> fonts;
  Layout layout;
  BuildLayout(PictureFonts(), utf8, style, fonts, layout);
  return layout.Width();
}

FontBackend& ActiveFontBackend() {
  FontBackend* chosen = chosenBackend.load();
  return chosen ? *chosen : PlatformFonts();
}

void UseFontBackend(FontBackend& backend) {
  std::lock_guard turn(PictureTurn());
  chosenBackend = &backend;
  // The faces of the other library close now, not at the next text drawn.
  UiFonts() = FontState{};
  PictureFonts() = FontState{};
}

std::atomic<uint64_t> fontsGeneration{0};

void ResetTextFonts() {
  ++fontsGeneration;
  std::lock_guard turn(PictureTurn());
  UiFonts() = FontState{};
  PictureFonts() = FontState{};
  std::lock_guard lock(FontFilesLock());
  KnownFontFiles() = FontFiles{};
  warnedNoCjk = false;
}

uint64_t TextFontsGeneration() { return fontsGeneration.load(); }

} // namespace engine
