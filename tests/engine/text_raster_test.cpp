/*
 * Checks drawn and measured text by its size, its ink and its colours. Tests on TextRasterTest
 * demand the same width and ink as SDL_ttf gives when called directly with the expected font.
 * Those on TextLayoutTest run once for each font backend and mostly check proportions, since the
 * two need not draw identical pixels. Loaded fonts, the chosen backend and the log are shared by
 * the process, so fixtures and tests reset what they change. Comparisons that need particular
 * system fonts are skipped where those are not installed.
 */
#include "engine/font_backend.h"
#include "engine/log.h"
#include "engine/text_raster.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>

using engine::Color32;
using engine::Debug;
using engine::Image;
using engine::TextStyle;

namespace {

const char* const DejaVuBold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
const char* const DejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const char* const MicroHei = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";

bool Exists(const char* path) { return std::filesystem::exists(path); }

// Adds up the alpha bytes, every fourth from index 3, so two opaque pixels give 510. Equal sums
// show the same amount of ink without depending on where it lies.
long Coverage(const Image& img) {
  long sum = 0;
  for (size_t i = 3; i < img.rgba.size(); i += 4)
    sum += img.rgba[i];
  return sum;
}

/// Draws text straight with one SDL_ttf font, to compare against.
struct Reference {
  TTF_Font* font = nullptr;
  // Opening fails with a null font if the file is missing, and Width and Coverage use the font
  // unchecked, so tests look for the files first. With synthBold, SDL_ttf thickens the regular
  // face itself.
  Reference(const char* path, int size, bool synthBold = false) {
    if (!TTF_WasInit()) TTF_Init();
    font = TTF_OpenFont(path, size);
    if (font && synthBold) TTF_SetFontStyle(font, TTF_STYLE_BOLD);
  }
  ~Reference() {
    if (font) TTF_CloseFont(font);
  }
  int Width(const char* utf8) const {
    int w = 0, h = 0;
    TTF_SizeUTF8(font, utf8, &w, &h);
    return w;
  }
  // Blended text comes as 32-bit ARGB, so shifting right by 24 leaves the alpha. The pitch is in
  // bytes, which is why each row is found through a byte pointer before the cast to pixels.
  long Coverage(const char* utf8) const {
    SDL_Surface* s = TTF_RenderUTF8_Blended(font, utf8, SDL_Color{255, 255, 255, 255});
    long sum = 0;
    for (int y = 0; y < s->h; ++y)
      for (int x = 0; x < s->w; ++x)
        sum +=
            reinterpret_cast<const Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch)[x] >> 24;
    // The rendered surface belongs to the caller.
    SDL_FreeSurface(s);
    return sum;
  }
};

class TextRasterTest : public testing::Test {
protected:
  void SetUp() override {
    Debug::SetEcho(false);
    Debug::Clear();
    // With another font directory the engine may pick fonts other than those compared with here. A
    // skip during SetUp also keeps the test body from running.
    if (std::getenv("HOOPHOP_FONT_DIR")) GTEST_SKIP() << "font directory overridden";
  }
};

/// The layout, markup, effects and limits are shared by both font libraries: these run on each.
class TextLayoutTest : public TextRasterTest,
                       public testing::WithParamInterface<engine::FontBackend& (*)()> {
protected:
  void SetUp() override {
    TextRasterTest::SetUp();
    // The parameter is a function, so the backend is fetched when the test runs and not while
    // tests are being registered. A skip in the base SetUp returns only from there, so this line
    // still runs.
    engine::UseFontBackend(GetParam()());
  }
  // Puts the default back, as the plain TextRasterTest cases choose no backend of their own.
  // TearDown runs after a skip too.
  void TearDown() override { engine::UseFontBackend(engine::PlatformFonts()); }
};

TEST(ParseColorMarkupTest, Table) {
  const Color32 base{255, 255, 255, 255};
  const Color32 red{255, 0, 0, 255};
  const Color32 green{0, 255, 0, 255};
  struct Case {
    const char* markup;
    std::vector<engine::TextRun> runs;
  };
  // Six digits give an opaque colour and eight add alpha, so 80 becomes 128. Closing a tag returns
  // to the enclosing colour, and neighbours of equal colour join into one run. In the row with two
  // openings and one close, the close pairs with the inner tag, leaving the outer one as text.
  const Case cases[] = {
      {"", {}},
      {"plain", {{"plain", base}}},
      {"a<color=#FF0000>b</color>c", {{"a", base}, {"b", red}, {"c", base}}},
      {"<color=#ff0000>lower</color>", {{"lower", red}}},
      {"<color=#FF0000>r<color=#00FF0080>g</color>r</color>",
       {{"r", red}, {"g", {0, 255, 0, 128}}, {"r", red}}},
      {"<color=#FF0000>two\nlines</color>", {{"two\nlines", red}}},
      {"<color=#FF0000></color>x", {{"x", base}}},
      {"a<color=#FFFFFF>b</color>", {{"ab", base}}},
      // Not well formed: kept, character for character, as text.
      {"<color=#FF00>x</color>", {{"<color=#FF00>x</color>", base}}},
      {"<color=red>x</color>", {{"<color=red>x</color>", base}}},
      {"<color=#FF0000x</color>", {{"<color=#FF0000x</color>", base}}},
      {"<color=#FF0000>never closed", {{"<color=#FF0000>never closed", base}}},
      {"a</color>b", {{"a</color>b", base}}},
      {"<color=#FF0000>a<color=#00FF00>b</color>", {{"<color=#FF0000>a", base}, {"b", green}}},
      {"1 < 2 > 0", {{"1 < 2 > 0", base}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.markup);
    std::vector<engine::TextRun> runs = engine::ParseColorMarkup(c.markup, base);
    // Has to stop the test on a mismatch, because the loop below indexes both lists by the same
    // count.
    ASSERT_EQ(runs.size(), c.runs.size());
    for (size_t i = 0; i < runs.size(); ++i) {
      EXPECT_EQ(runs[i].utf8, c.runs[i].utf8);
      EXPECT_EQ(runs[i].color, c.runs[i].color);
    }
  }
}

TEST_F(TextRasterTest, LatinTextIsDrawnWithDejaVu) {
  if (!Exists(DejaVuBold) || !Exists(DejaVu) || !Exists(MicroHei)) GTEST_SKIP() << "fonts";
  const char* text = "Hello World 128";
  for (bool bold : {true, false}) {
    SCOPED_TRACE(bold);
    // DejaVu has a bold file of its own, while MicroHei has only the one face and gets its bold
    // from SDL_ttf.
    Reference latin(bold ? DejaVuBold : DejaVu, 40);
    Reference cjk(MicroHei, 40, bold);
    ASSERT_NE(latin.Width(text), cjk.Width(text)); // else this test could not tell them apart
    TextStyle style;
    style.sizePx = 40;
    style.bold = bold;
    Image img = engine::RasterizeText(text, style);
    EXPECT_EQ(img.width, latin.Width(text));
    // Exact equality, which can be expected only while the default backend draws with the same
    // library, size and face as the reference.
    EXPECT_EQ(Coverage(img), latin.Coverage(text));
  }
}

TEST_F(TextRasterTest, KanaAndHangulFallBackToTheCjkFontGlyphByGlyph) {
  if (!Exists(DejaVuBold) || !Exists(MicroHei)) GTEST_SKIP() << "fonts";
  Reference latin(DejaVuBold, 40);
  Reference cjk(MicroHei, 40, true); // bold style on a font without a bold face
  // Bold is left at its default, which is on; both references are therefore bold as well.
  TextStyle style;
  style.sizePx = 40;
  for (const char* name : {"さくら", "김민준", "ハル"}) {
    SCOPED_TRACE(name);
    Image img = engine::RasterizeText(name, style);
    EXPECT_EQ(img.width, cjk.Width(name));
    // Keeps the comparison below from passing with two blank pictures.
    EXPECT_GT(Coverage(img), 0);
    EXPECT_EQ(Coverage(img), cjk.Coverage(name));
  }
  // A mixed name: the Latin part keeps the Latin font.
  int w = 0, h = 0;
  engine::MeasureText("Kai さくら", style, w, h);
  // The widths simply add up, as each font's stretch is measured by itself. The space belongs to
  // the Latin part.
  EXPECT_EQ(w, latin.Width("Kai ") + cjk.Width("さくら"));
}

TEST_P(TextLayoutTest, LinesStackByTheLineHeight) {
  TextStyle style;
  style.sizePx = 50;
  int w1, h1, w2, h2, w3, h3;
  engine::MeasureText("WWWW", style, w1, h1);
  engine::MeasureText("WWWW\nI", style, w2, h2);
  engine::MeasureText("I\nWWWW\nI", style, w3, h3);
  ASSERT_GT(h1, 0);
  EXPECT_EQ(w2, w1); // the widest line sets the width
  EXPECT_EQ(w3, w1);
  const int step = h2 - h1;
  // 50 * 1.17 is 58.5, so whole steps from 55 to 62 pass, which leaves room for rounding in either
  // backend.
  EXPECT_NEAR(step, 50 * 1.17, 4); // DejaVu's line skip is about 1.17 em
  EXPECT_EQ(h3 - h2, step);
  int blank;
  // From here on w1 only receives widths nobody reads; the heights are what count.
  engine::MeasureText("I\n\nI", style, w1, blank);
  EXPECT_EQ(blank, h3); // an empty line still takes its room

  style.lineSpacing = 2.0f;
  int hs;
  engine::MeasureText("I\nI\nI", style, w1, hs);
  // Three lines have two steps between them, each now doubled, so the height beyond one line is
  // four normal steps: 232 for a step of 58.
  EXPECT_NEAR(hs - h1, 4 * step, 2);
  Image img = engine::RasterizeText("I\nI\nI", style);
  EXPECT_EQ(img.height, hs); // Measure and Rasterize agree
}

TEST_P(TextLayoutTest, AlignmentPlacesShortLines) {
  TextStyle style;
  style.sizePx = 40;
  // Finds the outermost columns with alpha above 128 in rows y0 up to but not including y1, so
  // faint edge pixels do not widen the span. Without ink it returns the width and -1.
  auto inkSpan = [](const Image& img, int y0, int y1) {
    int left = img.width, right = -1;
    for (int y = y0; y < y1; ++y)
      for (int x = 0; x < img.width; ++x)
        if (img.At(x, y)[3] > 128) left = std::min(left, x), right = std::max(right, x);
    return std::pair{left, right};
  };
  struct Case {
    engine::TextAlign align;
    bool nearLeft, nearRight;
  };
  for (Case c :
       {Case{engine::TextAlign::Left, true, false}, Case{engine::TextAlign::Center, false, false},
        Case{engine::TextAlign::Right, false, true}}) {
    style.align = c.align;
    Image img = engine::RasterizeText("WWWWWW\nI", style);
    ASSERT_FALSE(img.Empty());
    // The second line begins about halfway down; starting at three fifths leaves out the W's
    // above, so only the "I" is measured.
    auto [left, right] = inkSpan(img, img.height * 3 / 5, img.height);
    SCOPED_TRACE(int(c.align));
    EXPECT_EQ(left < img.width / 6, c.nearLeft);
    EXPECT_EQ(right > img.width * 5 / 6, c.nearRight);
  }
}

TEST_P(TextLayoutTest, ColoursOutlineAndShadow) {
  TextStyle style;
  style.sizePx = 60;
  // Four equal letters, two in each colour, put the change of colour exactly at half the width.
  Image plain = engine::RasterizeText("<color=#FF0000>HH</color>HH", style);
  ASSERT_FALSE(plain.Empty());
  int red = 0, white = 0, wrongSide = 0;
  for (int y = 0; y < plain.height; ++y)
    for (int x = 0; x < plain.width; ++x) {
      const uint8_t* p = plain.At(x, y);
      // Half-covered edge pixels are passed over, and only nearly solid ones are judged by colour.
      if (p[3] < 250) continue;
      // Both colours have full red, so green is what tells them apart.
      bool isRed = p[0] == 255 && p[1] == 0, isWhite = p[0] == 255 && p[1] == 255;
      red += isRed, white += isWhite;
      wrongSide += (x < plain.width / 2) ? isWhite : isRed;
    }
  EXPECT_GT(red, 100);
  EXPECT_GT(white, 100);
  EXPECT_EQ(wrongSide, 0);

  style.outlinePx = 4;
  Image outlined = engine::RasterizeText("<color=#FF0000>HH</color>HH", style);
  // An outline of 4 adds 4 on each of the two sides, so both dimensions grow by 8.
  EXPECT_EQ(outlined.width, plain.width + 8);
  EXPECT_EQ(outlined.height, plain.height + 8);
  int dark = 0;
  for (int y = 0; y < outlined.height; ++y)
    for (int x = 0; x < outlined.width; ++x) {
      const uint8_t* p = outlined.At(x, y);
      dark += p[3] >= 200 && p[0] == 20 && p[1] == 16 && p[2] == 40;
    }
  EXPECT_GT(dark, 100);
  EXPECT_GT(Coverage(outlined), Coverage(plain));

  style.outlinePx = 0;
  style.shadowPx = 6;
  // The same four letters without markup, so the picture still compares with the plain one row by
  // row.
  Image shadowed = engine::RasterizeText("HHHH", style);
  EXPECT_GT(shadowed.height, plain.height + 6);
  // Searches upwards from the bottom row and returns the first with any ink at all, or -1 for a
  // blank picture.
  auto lowestInk = [](const Image& img) {
    for (int y = img.height - 1; y >= 0; --y)
      for (int x = 0; x < img.width; ++x)
        if (img.At(x, y)[3] > 0) return y;
    return -1;
  };
  // Both pictures start at the line's top, so the shadow shows as ink reaching further down,
  // in the outline's tint where no letter covers it.
  EXPECT_GE(lowestInk(shadowed), lowestInk(plain) + 6);
  int shadowOnly = 0, wrongTint = 0;
  // Below the plain picture's last inked row there can be no letter, so whatever is found there is
  // shadow. It has to carry the outline's tint and stay translucent, with alpha under 220.
  for (int y = lowestInk(plain) + 1; y < shadowed.height; ++y)
    for (int x = 0; x < shadowed.width; ++x) {
      const uint8_t* p = shadowed.At(x, y);
      if (p[3] == 0) continue;
      ++shadowOnly;
      wrongTint += p[0] != 20 || p[1] != 16 || p[2] != 40 || p[3] >= 220;
    }
  EXPECT_GT(shadowOnly, 100);
  EXPECT_EQ(wrongTint, 0);
}

TEST_P(TextLayoutTest, InvalidUtf8DrawsReplacementCharacters) {
  TextStyle style;
  int replacementWidth, h;
  // These three bytes encode U+FFFD, the replacement character; its width is the unit for the
  // checks below.
  engine::MeasureText("\xEF\xBF\xBD", style, replacementWidth, h);
  ASSERT_GT(replacementWidth, 0);
  const char* const broken[] = {
      "\xFF",             // never valid
      "\x80",             // stray continuation byte
      "\xC3",             // cut short at the end
      "\xC0\xAF",         // overlong '/' (two bad bytes)
      "\xED\xA0\x80",     // a UTF-16 surrogate (three bad bytes)
      "\xF4\x90\x80\x80", // beyond U+10FFFF (four bad bytes)
  };
  for (const char* bytes : broken) {
    SCOPED_TRACE(testing::PrintToString(std::string(bytes)));
    Image img = engine::RasterizeText(bytes, style);
    ASSERT_FALSE(img.Empty());
    // Decoders may put one replacement for a whole bad sequence or one for each byte. For the
    // surrogate anything from one to three passes, as long as the width is a whole number of them.
    EXPECT_EQ(img.width % replacementWidth, 0);
    EXPECT_GE(img.width / replacementWidth, 1);
    EXPECT_LE(img.width / replacementWidth, int(std::strlen(bytes)));
  }
  // A three-byte character cut off after two bytes in the middle of text. The space also ends the
  // hex escape, which would otherwise take in the "c" and "d".
  Image mixed = engine::RasterizeText("ab\xE3\x81 cd", style);
  EXPECT_FALSE(mixed.Empty());
}

TEST_P(TextLayoutTest, NothingToDrawGivesAnEmptyPicture) {
  struct Case {
    const char* text;
    float size;
  };
  // NaN needs its own case because every ordering comparison with it is false, so a test for sizes
  // of zero or less would let it through. Line breaks and control characters alone leave nothing
  // to draw either.
  for (Case c :
       {Case{"", 40}, Case{"\n\n", 40}, Case{"\r\x01", 40}, Case{"abc", 0}, Case{"abc", -3},
        Case{"abc", std::nanf("")}, Case{"<color=#FF0000></color>", 40}}) {
    SCOPED_TRACE(c.text);
    TextStyle style;
    style.sizePx = c.size;
    Image img = engine::RasterizeText(c.text, style);
    EXPECT_EQ(img.width, 0);
    EXPECT_EQ(img.height, 0);
    // Starting from -1 shows that measuring writes the zeros itself.
    int w = -1, h = -1;
    engine::MeasureText(c.text, style, w, h);
    EXPECT_EQ(w, 0);
    EXPECT_EQ(h, 0);
  }
}

TEST_P(TextLayoutTest, HugeInputIsCutNotAllocated) {
  TextStyle style;
  style.sizePx = 1e9f;
  style.outlinePx = 1e9f;
  style.lineSpacing = 1e9f;
  // Two such lines push the width past its limit by their length and the height by the huge
  // spacing.
  std::string longLine(20000, 'W');
  Image img = engine::RasterizeText(longLine + "\n" + longLine, style);
  EXPECT_GT(img.width, 0);
  // 4096 for the text and 64 on each side make 4224 the largest size accepted here.
  EXPECT_LE(img.width, 4096 + 2 * 64);
  EXPECT_LE(img.height, 4096 + 2 * 64);
  EXPECT_TRUE(Debug::Contains("was cut"));
}

TEST_P(TextLayoutTest, MissingFontsDegradeWithOneLogLine) {
  namespace fs = std::filesystem;
  char pattern[] = "/tmp/hoophop-fonts-XXXXXX"; // a folder of its own, as tests run side by side
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const fs::path dir = pattern;
  // Its destructor runs however the test ends, including the early return of the skip below. The
  // variable is removed before the fonts are reset, so the next lookup does not go to the folder
  // about to be deleted.
  struct Restore {
    fs::path dir;
    ~Restore() {
      unsetenv("HOOPHOP_FONT_DIR");
      engine::ResetTextFonts();
      fs::remove_all(dir);
    }
  } restore{dir};
  TextStyle style;

  // No fonts at all: nothing is drawn, and the problem is reported once, not every frame.
  setenv("HOOPHOP_FONT_DIR", dir.c_str(), 1);
  // Drops the fonts loaded so far; otherwise those from an earlier test would go on being used
  // despite the new directory.
  engine::ResetTextFonts();
  for (int i = 0; i < 3; ++i)
    EXPECT_TRUE(engine::RasterizeText("128", style).Empty());
  int lines = 0;
  for (const auto& line : Debug::Lines())
    lines += line.text.find("no usable font") != std::string::npos;
  EXPECT_EQ(lines, 1);

  // Latin only: Latin draws without a word about the missing CJK font, kana does not crash and
  // is reported once, when a text first needs it.
  if (!Exists(DejaVuBold)) GTEST_SKIP() << "fonts";
  // The link carries the font's usual file name, as that is how it is found in the directory.
  fs::create_symlink(DejaVuBold, dir / "DejaVuSans-Bold.ttf");
  Debug::Clear();
  engine::ResetTextFonts();
  EXPECT_FALSE(engine::RasterizeText("128", style).Empty());
  EXPECT_FALSE(Debug::Contains("no CJK font"));
  EXPECT_FALSE(engine::RasterizeText("さくら", style).Empty()); // the font's boxes for them
  // A second text in another script, so a single log line shows that the report is made once and
  // not for each text.
  EXPECT_FALSE(engine::RasterizeText("하준", style).Empty());
  lines = 0;
  for (const auto& line : Debug::Lines())
    lines += line.text.find("no CJK font") != std::string::npos;
  EXPECT_EQ(lines, 1);

  unsetenv("HOOPHOP_FONT_DIR");
  // With the variable gone, a reset is enough to go back to the system's fonts within the same
  // process.
  engine::ResetTextFonts();
  EXPECT_FALSE(engine::RasterizeText("さくら", style).Empty());
}

INSTANTIATE_TEST_SUITE_P(Fonts, TextLayoutTest,
                         testing::Values(&engine::SdlTtfFonts, &engine::StbFonts),
                         [](const testing::TestParamInfo<TextLayoutTest::ParamType>& fonts) {
                           // The name becomes part of the test's full name, where GoogleTest
                           // allows only letters, digits and underscores.
                           return fonts.param == &engine::StbFonts ? "stb" : "sdl_ttf";
                         });

} // namespace
