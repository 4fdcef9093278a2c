// The browser draws text with stb_truetype; the desktop with SDL_ttf. These hold the first
// against the second, face by face and through the whole text picture, so the web build's
// labels keep the desktop's sizes and look.
#include "content/pictures.h"
#include "engine/font_backend.h"
#include "engine/log.h"
#include "engine/text_raster.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;
using engine::CoverageMask;
using engine::FontSpec;

const char* const DejaVuBold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
const char* const DejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const char* const MicroHei = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";

long Sum(const CoverageMask& m) {
  long s = 0;
  for (uint8_t a : m.alpha)
    s += a;
  return s;
}

/// Mean absolute difference over the pixels either mask covers, the masks laid top-left on
/// top-left (their sizes may differ by a pixel or two), `a` moved by (dx, dy).
double MeanInkDifference(const CoverageMask& a, const CoverageMask& b, int dx = 0, int dy = 0) {
  auto at = [](const CoverageMask& m, int x, int y) {
    return x >= 0 && y >= 0 && x < m.width && y < m.height ? int(m.At(x, y)) : 0;
  };
  long diff = 0, pixels = 0;
  for (int y = -1; y < std::max(a.height, b.height) + 1; ++y)
    for (int x = -1; x < std::max(a.width, b.width) + 1; ++x) {
      const int va = at(a, x - dx, y - dy);
      const int vb = at(b, x, y);
      if (va == 0 && vb == 0) continue;
      diff += std::abs(va - vb);
      ++pixels;
    }
  return pixels ? double(diff) / double(pixels) : 0;
}

struct Faces {
  std::unique_ptr<engine::FontFace> sdl, stb;
};

Faces Open(const FontSpec& spec) {
  Faces f{engine::SdlTtfFonts().Open(spec), engine::StbFonts().Open(spec)};
  EXPECT_TRUE(f.sdl) << engine::SdlTtfFonts().LastError();
  EXPECT_TRUE(f.stb) << engine::StbFonts().LastError();
  return f;
}

class StbFontTest : public testing::Test {
protected:
  void SetUp() override {
    engine::Debug::SetEcho(false);
    engine::Debug::Clear();
    if (std::getenv("HOOPHOP_FONT_DIR")) GTEST_SKIP() << "font directory overridden";
    if (!fs::exists(DejaVuBold) || !fs::exists(DejaVu)) GTEST_SKIP() << "DejaVu fonts";
    ASSERT_TRUE(engine::SdlTtfFonts().Start());
    ASSERT_TRUE(engine::StbFonts().Start());
  }
  void TearDown() override { engine::UseFontBackend(engine::PlatformFonts()); }
};

const char* const Samples[] = {"Hello World 128", "OUT",      "VS", "x2 PERFECT!", "gjy|", "Kai",
                               "0123456789",      "Ready? Go"};

TEST_F(StbFontTest, MetricsAndAdvancesMatchSdlTtf) {
  for (const char* path : {DejaVuBold, DejaVu})
    for (int size : {14, 24, 40, 56, 84, 120}) {
      SCOPED_TRACE(std::string(path) + " @" + std::to_string(size));
      Faces f = Open({path, 0, size, 0, false});
      ASSERT_TRUE(f.sdl && f.stb);
      EXPECT_EQ(f.stb->Ascent(), f.sdl->Ascent());
      EXPECT_EQ(f.stb->Height(), f.sdl->Height());
      EXPECT_EQ(f.stb->LineSkip(), f.sdl->LineSkip());
      for (const char* text : Samples) {
        SCOPED_TRACE(text);
        int ws = 0, hs = 0, wt = 0, ht = 0;
        ASSERT_TRUE(f.sdl->Size(text, ws, hs));
        ASSERT_TRUE(f.stb->Size(text, wt, ht));
        EXPECT_NEAR(wt, ws, 2);
        EXPECT_NEAR(ht, hs, 1); // ink hanging below the line box: hinting may save a row
      }
    }
}

TEST_F(StbFontTest, CoverageLooksLikeSdlTtf) {
  struct Case {
    int size;
    double inkTolerance;      // of the total coverage; hinting thins small sizes most
    double maxMeanDifference; // over inked pixels, of 255
  };
  for (const char* path : {DejaVuBold, DejaVu})
    for (Case c :
         {Case{14, 0.20, 40}, Case{24, 0.05, 32}, Case{40, 0.05, 32}, Case{84, 0.03, 12}}) {
      SCOPED_TRACE(std::string(path) + " @" + std::to_string(c.size));
      Faces f = Open({path, 0, c.size, 0, false});
      ASSERT_TRUE(f.sdl && f.stb);
      for (const char* text : Samples) {
        SCOPED_TRACE(text);
        CoverageMask ms, mt;
        ASSERT_TRUE(f.sdl->Render(text, ms));
        ASSERT_TRUE(f.stb->Render(text, mt));
        EXPECT_NEAR(mt.width, ms.width, 2);
        EXPECT_NEAR(mt.height, ms.height, 1);
        EXPECT_NEAR(double(Sum(mt)), double(Sum(ms)), c.inkTolerance * double(Sum(ms)));
        const double difference = MeanInkDifference(mt, ms);
        EXPECT_LT(difference, c.maxMeanDifference);
        // The glyphs sit where SDL_ttf puts them: moved a pixel any way, they match worse.
        for (int dy = -1; dy <= 1; ++dy)
          for (int dx = -1; dx <= 1; ++dx) {
            if (dx == 0 && dy == 0) continue;
            EXPECT_LT(difference, MeanInkDifference(mt, ms, dx, dy)) << dx << "," << dy;
          }
      }
    }
}

TEST_F(StbFontTest, OutlinesGrowTheGlyphsLikeSdlTtf) {
  for (int outline : {2, 4, 6})
    for (int size : {40, 84}) {
      SCOPED_TRACE("outline " + std::to_string(outline) + " @" + std::to_string(size));
      Faces fill = Open({DejaVuBold, 0, size, 0, false});
      Faces grown = Open({DejaVuBold, 0, size, outline, false});
      ASSERT_TRUE(fill.stb && grown.sdl && grown.stb);
      for (const char* text : {"OUT", "x2 PERFECT!"}) {
        SCOPED_TRACE(text);
        CoverageMask plain, ms, mt;
        ASSERT_TRUE(fill.stb->Render(text, plain));
        ASSERT_TRUE(grown.sdl->Render(text, ms));
        ASSERT_TRUE(grown.stb->Render(text, mt));
        EXPECT_EQ(mt.width, plain.width + 2 * outline);
        EXPECT_EQ(mt.height, plain.height + 2 * outline);
        EXPECT_NEAR(mt.width, ms.width, 2);
        // Everything the fill covers, the outline covers too, shifted by its width.
        int uncovered = 0;
        for (int y = 0; y < plain.height; ++y)
          for (int x = 0; x < plain.width; ++x)
            uncovered += mt.At(x + outline, y + outline) < plain.At(x, y);
        EXPECT_EQ(uncovered, 0);
        // SDL_ttf strokes a ring round each contour, hollow inside thick stems, where the fill
        // covers it anyway: compare only what shows round the fill.
        long showsSdl = 0, showsStb = 0;
        for (int y = 0; y < std::min(ms.height, mt.height); ++y)
          for (int x = 0; x < std::min(ms.width, mt.width); ++x) {
            const bool underFill = x >= outline && y >= outline && x - outline < plain.width &&
                                   y - outline < plain.height &&
                                   plain.At(x - outline, y - outline) > 0;
            if (underFill) continue;
            showsSdl += ms.At(x, y), showsStb += mt.At(x, y);
          }
        EXPECT_NEAR(double(showsStb), double(showsSdl), 0.12 * double(showsSdl));
      }
    }
}

TEST_F(StbFontTest, TextPicturesKeepTheirSizeOnEitherLibrary) {
  struct Case {
    const char* markup;
    float size, outline, shadow;
    bool bold;
  };
  const Case cases[] = {
      {"128", 96, 6, 4, true},
      {"<color=#FFD23F>x2</color> PERFECT", 56, 4, 0, true},
      {"Settings\nMusic", 40, 0, 3, false},
      {"Whistles: 250", 28, 2, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.markup);
    engine::TextStyle style;
    style.sizePx = c.size, style.outlinePx = c.outline, style.shadowPx = c.shadow;
    style.bold = c.bold;
    engine::UseFontBackend(engine::SdlTtfFonts());
    const engine::Image sdl = engine::RasterizeText(c.markup, style);
    engine::UseFontBackend(engine::StbFonts());
    const engine::Image stb = engine::RasterizeText(c.markup, style);
    int w = 0, h = 0;
    engine::MeasureText(c.markup, style, w, h);
    ASSERT_FALSE(sdl.Empty());
    EXPECT_EQ(stb.width, w);
    EXPECT_EQ(stb.height, h);
    EXPECT_NEAR(stb.width, sdl.width, 3);
    EXPECT_EQ(stb.height, sdl.height);
  }
}

TEST_F(StbFontTest, MissingGlyphsFallBackInsteadOfFailing) {
  engine::UseFontBackend(engine::StbFonts());
  engine::TextStyle style;
  style.sizePx = 40;
  style.outlinePx = 3;
  if (fs::exists(MicroHei)) {
    // Kana and Hangul come from the CJK font, the Latin part keeps DejaVu.
    auto dejavu = engine::StbFonts().Open({DejaVuBold, 0, 40, 0, false});
    auto cjk = engine::StbFonts().Open({MicroHei, 0, 40, 0, true});
    ASSERT_TRUE(dejavu && cjk);
    ASSERT_FALSE(dejavu->HasGlyph(U'さ'));
    ASSERT_TRUE(cjk->HasGlyph(U'さ'));
    int wLatin = 0, wCjk = 0, h = 0, w = 0;
    dejavu->Size("Kai ", wLatin, h);
    cjk->Size("さくら", wCjk, h);
    engine::MeasureText("Kai さくら", style, w, h);
    EXPECT_EQ(w, wLatin + wCjk + 2 * 3);
    EXPECT_FALSE(engine::RasterizeText("김민준", style).Empty());
  }
  // No font has these: they draw as the first font's box for a missing glyph, and the text
  // round them is kept. (The browser packs no CJK font at all, so kana and Hangul draw so there:
  // TextLayoutTest.MissingFontsDegradeWithOneLogLine has only DejaVu.)
  for (const char* text : {"\xF4\x8F\xBF\xBD",
                           "A\xF4\x8F\xBF\xBD"
                           "B",
                           "\xEE\x80\x80"}) {
    SCOPED_TRACE(testing::PrintToString(std::string(text)));
    engine::Image img = engine::RasterizeText(text, style);
    EXPECT_FALSE(img.Empty());
    long ink = 0;
    for (size_t i = 3; i < img.rgba.size(); i += 4)
      ink += img.rgba[i];
    EXPECT_GT(ink, 0);
  }
  int withBox = 0, without = 0, h = 0;
  engine::MeasureText("A\xF4\x8F\xBF\xBD"
                      "B",
                      style, withBox, h);
  engine::MeasureText("AB", style, without, h);
  EXPECT_GT(withBox, without);
}

TEST_F(StbFontTest, WordsInPicturesCoverAlike) {
  for (int outline : {0, 6}) {
    SCOPED_TRACE(outline);
    engine::LineCoverage sdl, stb;
    engine::UseFontBackend(engine::SdlTtfFonts());
    ASSERT_TRUE(engine::RasterizeLineCoverage("GREAT", 84, outline, sdl));
    const int sdlWidth = engine::MeasureLineWidth("GREAT", 84);
    engine::UseFontBackend(engine::StbFonts());
    ASSERT_TRUE(engine::RasterizeLineCoverage("GREAT", 84, outline, stb));
    EXPECT_NEAR(engine::MeasureLineWidth("GREAT", 84), sdlWidth, 2);
    EXPECT_NEAR(stb.fill.width, sdl.fill.width, 2);
    EXPECT_EQ(stb.fill.height, sdl.fill.height);
    EXPECT_EQ(stb.outline.width, stb.fill.width);
    EXPECT_LT(MeanInkDifference(stb.fill, sdl.fill), 12);
    if (outline > 0) {
      EXPECT_GT(Sum(stb.outline), Sum(stb.fill));
    } else {
      EXPECT_EQ(Sum(stb.outline), 0);
    }
  }
}

// The browser's pictures: the same size as the desktop's, and where words are painted in, the
// same picture but for the glyphs' edges.
TEST_F(StbFontTest, EveryPictureLooksTheSameOnEitherLibrary) {
  for (const std::string& name : content::PictureNames()) {
    SCOPED_TRACE(name);
    engine::UseFontBackend(engine::SdlTtfFonts());
    const engine::Image sdl = content::MakePicture(name);
    engine::UseFontBackend(engine::StbFonts());
    const engine::Image stb = content::MakePicture(name);
    ASSERT_EQ(stb.width, sdl.width);
    ASSERT_EQ(stb.height, sdl.height);
    long diff = 0;
    for (size_t i = 0; i < sdl.rgba.size(); ++i)
      diff += std::abs(int(stb.rgba[i]) - int(sdl.rgba[i]));
    // Measured: at most 1.5 (a long word placed a pixel apart); a word left out costs 9 or more.
    EXPECT_LT(double(diff) / double(sdl.rgba.size()), 2.5) << "levels per channel, on average";
  }
}

TEST_F(StbFontTest, BadFontFilesAreRefused) {
  char pattern[] = "/tmp/hoophop-badfont-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const fs::path dir = pattern;
  const fs::path empty = dir / "empty.ttf", junk = dir / "junk.ttf", cut = dir / "cut.ttf";
  auto write = [](const fs::path& path, const std::string& bytes) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  };
  write(empty, "");
  write(junk, "this is not a font, only words");
  // A real font cut short: its table directory promises tables past the end of the file.
  std::string start(4096, '\0');
  std::FILE* f = std::fopen(DejaVu, "rb");
  ASSERT_NE(f, nullptr);
  start.resize(std::fread(start.data(), 1, start.size(), f));
  std::fclose(f);
  write(cut, start);
  for (const fs::path& path : {empty, junk, cut, dir / "missing.ttf"}) {
    SCOPED_TRACE(path);
    EXPECT_EQ(engine::StbFonts().Open({path.string(), 0, 40, 0, false}), nullptr);
    EXPECT_FALSE(engine::StbFonts().LastError().empty());
  }
  EXPECT_EQ(engine::StbFonts().Open({DejaVu, 3, 40, 0, false}), nullptr); // no fourth face
  fs::remove_all(dir);
}

} // namespace
