/*
 * Builds the content's pictures by name and measures their pixels instead of comparing them with
 * stored images. The first test holds the content's own name list against a separate table of
 * names and sizes; the others check groups of pictures for what drawing them relies on: balance
 * about the middle, soft edges, white ink for tinting, distinct average colours. Pictures come
 * through the fixture's shared cache, apart from the unknown name, which is asked for directly.
 * The log is cleared before each test, so error counts cover that test alone.
 */
#include "content/pictures.h"
#include "engine/log.h"
#include "tests/support/error_lines.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <string>

using engine::Debug;
using engine::Image;

namespace {

struct Size {
  int w, h;
};

// The pictures the game asks for, with the sizes its scenes are laid out for.
std::map<std::string, Size> ExpectedPictures() {
  // Written out by hand and not derived from PictureNames(), so that a picture lost, added or
  // resized on one side alone shows up. A new picture has to be entered here as well as in the
  // content.
  std::map<std::string, Size> m;
  for (int i = 0; i < 14; ++i)
    m["ball/" + std::to_string(i)] = {160, 160};
  m["effect/glow"] = {256, 256};
  m["effect/particle"] = {64, 64};
  m["effect/spark"] = {64, 64};
  m["effect/ring"] = {256, 256};
  m["effect/flame"] = {128, 192};
  m["hoop/board"] = {100, 330};
  for (const char* c : {"red", "green", "blue"}) {
    m[std::string("hoop/rim_back_") + c] = {240, 64};
    m[std::string("hoop/rim_front_") + c] = {240, 64};
  }
  m["hoop/net"] = {220, 170};
  m["court/background"] = {540, 960};
  m["court/floor"] = {1080, 320};
  m["whistle"] = {128, 128};
  for (int i = 0; i < 10; ++i)
    m["cheer/" + std::to_string(i)] = {640, 220};
  for (int i = 0; i < 8; ++i)
    m["avatar/" + std::to_string(i)] = {200, 200};
  m["ui/white"] = {8, 8};
  m["ui/panel"] = {920, 1180};
  for (const char* c : {"green", "orange", "blue", "red", "grey"})
    m[std::string("ui/button_") + c] = {480, 160};
  m["ui/knob_on"] = {480, 160};
  m["ui/round_button"] = {200, 200};
  m["ui/bar_bg"] = {640, 44};
  m["ui/bar_fill"] = {640, 44};
  m["ui/tap_mark"] = {180, 180};
  m["ui/ball_marker"] = {120, 130};
  m["ui/shadow"] = {200, 60};
  m["ui/badge_out"] = {220, 100};
  m["ui/vs"] = {240, 240};
  m["ui/top_bar"] = {1080, 220};
  for (const char* icon :
       {"pause", "play", "replay", "home", "video", "close", "clock", "whistle", "trophy", "star",
        "sound", "music", "vibrate", "gift", "shop", "lock", "settings", "back", "check"})
    m[std::string("icon/") + icon] = {96, 96};
  return m;
}

const uint8_t* Px(const Image& img, int x, int y) { return img.At(x, y); }

class PicturesTest : public testing::Test {
protected:
  void SetUp() override {
    Debug::SetEcho(false);
    Debug::Clear();
  }
  // Built once for the whole suite: they are deterministic and take a moment.
  static const Image& Get(const std::string& name) {
    // Map nodes do not move when others are added, so a reference handed out earlier stays valid
    // while more pictures are built. A picture already here is not built again and so cannot log
    // an error again.
    static std::map<std::string, Image> cache;
    auto it = cache.find(name);
    if (it == cache.end()) it = cache.emplace(name, content::MakePicture(name)).first;
    return it->second;
  }
};

TEST_F(PicturesTest, EveryListedNameBuildsAVisiblePictureOfItsSize) {
  const auto expected = ExpectedPictures();
  const auto& names = content::PictureNames();
  const std::set<std::string> listed(names.begin(), names.end());
  EXPECT_EQ(listed.size(), names.size()) << "a picture name is listed twice";
  for (const auto& [name, size] : expected) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(listed.count(name)) << "not listed by PictureNames()";
    const Image& img = Get(name);
    ASSERT_FALSE(img.Empty());
    EXPECT_EQ(img.width, size.w);
    EXPECT_EQ(img.height, size.h);
    ASSERT_EQ(img.rgba.size(), size_t(img.width) * size_t(img.height) * 4);
    // Steps through the alpha bytes, every fourth from index 3, and counts pixels with any
    // opacity. More than one in fifty must show: for a 256x256 picture that is above 65536 / 50 =
    // 1310.
    size_t visible = 0;
    for (size_t i = 3; i < img.rgba.size(); i += 4)
      visible += img.rgba[i] > 0;
    EXPECT_GT(visible, img.rgba.size() / 4 / 50) << "picture is (nearly) blank";
  }
  // The opposite direction: a listed name absent from the table fails here, so the two loops
  // together make both lists the same.
  for (const std::string& name : names)
    EXPECT_TRUE(expected.count(name)) << name << " is not a picture the game uses";
  EXPECT_EQ(Debug::ErrorCount(), 0);
}

TEST_F(PicturesTest, UnknownNameLogsOneErrorAndGivesAnEmptyPicture) {
  testing_support::AllowErrorLines({"MakePicture: no picture is named"});
  // Called directly and not through Get(), which would keep the empty picture and log nothing on a
  // repeated run in the same process.
  const Image img = content::MakePicture("ball/99");
  EXPECT_TRUE(img.Empty());
  EXPECT_EQ(Debug::ErrorCount(), 1);
  EXPECT_TRUE(Debug::Contains("ball/99"));
}

TEST_F(PicturesTest, BallLooksAreNamedAndAllDifferent) {
  ASSERT_EQ(content::BallLookCount(), 14);
  std::set<std::string> names;
  std::vector<std::array<double, 3>> means;
  for (int i = 0; i < content::BallLookCount(); ++i) {
    const std::string name = content::BallLookName(i);
    EXPECT_FALSE(name.empty());
    names.insert(name);
    const Image& img = Get("ball/" + std::to_string(i));
    // The mean is weighted by opacity, so clear pixels add nothing whatever colour they hold, and
    // soft edge pixels count in part.
    std::array<double, 3> sum{};
    double weight = 0;
    for (size_t p = 0; p < img.rgba.size(); p += 4) {
      const double a = img.rgba[p + 3] / 255.0;
      for (int c = 0; c < 3; ++c)
        sum[size_t(c)] += img.rgba[p + size_t(c)] * a;
      weight += a;
    }
    // A wholly clear picture would divide zero by zero; the resulting NaN fails the distance check
    // below.
    for (double& s : sum)
      s /= weight;
    means.push_back(sum);
  }
  EXPECT_EQ(names.size(), 14u) << "two looks share a display name";
  // One step outside the range 0 to 13 on either side gives an empty string, not a null pointer.
  EXPECT_STREQ(content::BallLookName(-1), "");
  EXPECT_STREQ(content::BallLookName(14), "");
  // Any two looks must differ clearly in their average colour, so the shop never shows twins.
  for (size_t a = 0; a < means.size(); ++a)
    for (size_t b = a + 1; b < means.size(); ++b) {
      // Straight-line distance in RGB on the 0 to 255 scale. Means 5 apart in each channel are
      // sqrt(75) = 8.7 apart and pass; 4 apart in each give 6.9 and fail.
      double d2 = 0;
      for (int c = 0; c < 3; ++c)
        d2 += std::pow(means[a][size_t(c)] - means[b][size_t(c)], 2);
      EXPECT_GT(std::sqrt(d2), 8.0) << "ball/" << a << " and ball/" << b << " look alike";
    }
}

TEST_F(PicturesTest, RoundThingsAreCentredWithSoftEdges) {
  // The game scales and spins these about their middle, so their ink must balance there, and
  // their outline must be anti-aliased (partial alpha), never stair-stepped.
  std::vector<std::string> round;
  for (int i = 0; i < 14; ++i)
    round.push_back("ball/" + std::to_string(i));
  for (int i = 0; i < 8; ++i)
    round.push_back("avatar/" + std::to_string(i));
  for (const char* n :
       {"effect/glow", "effect/particle", "effect/ring", "ui/round_button", "ui/tap_mark", "ui/vs"})
    round.push_back(n);
  for (const std::string& name : round) {
    SCOPED_TRACE(name);
    const Image& img = Get(name);
    // Opacity-weighted centre of the picture. The 0.5 takes each pixel at its middle: in a picture
    // 160 wide, columns 0 and 159 count as 0.5 and 159.5, which balance at exactly 80.
    double sx = 0, sy = 0, sw = 0;
    int partial = 0;
    for (int y = 0; y < img.height; ++y)
      for (int x = 0; x < img.width; ++x) {
        const uint8_t a = Px(img, x, y)[3];
        sx += (x + 0.5) * a, sy += (y + 0.5) * a, sw += a;
        partial += a > 0 && a < 255;
      }
    EXPECT_NEAR(sx / sw, img.width / 2.0, img.width * 0.02);
    EXPECT_NEAR(sy / sw, img.height / 2.0, img.height * 0.03);
    EXPECT_GT(partial, img.width) << "edge pixels are not anti-aliased";
  }
  // Balls are solid discs: opaque at the middle, clear at the corners.
  for (int i = 0; i < 14; ++i) {
    const Image& img = Get("ball/" + std::to_string(i));
    EXPECT_EQ(Px(img, 80, 80)[3], 255) << i;
    EXPECT_EQ(Px(img, 0, 0)[3], 0) << i;
    EXPECT_EQ(Px(img, 159, 159)[3], 0) << i;
  }
}

TEST_F(PicturesTest, TintablePiecesAreWhite) {
  // The game colours these in code by multiplying, so any colour in them would shift the tint.
  std::vector<std::string> white = {"ui/white",     "effect/glow", "effect/particle",
                                    "effect/spark", "effect/ring", "ui/tap_mark"};
  // rfind from position 0 can match only at the start, so this is a prefix test; icons added to
  // the content later are checked without a change here.
  for (const std::string& n : content::PictureNames())
    if (n.rfind("icon/", 0) == 0) white.push_back(n);
  for (const std::string& name : white) {
    SCOPED_TRACE(name);
    const Image& img = Get(name);
    for (size_t p = 0; p < img.rgba.size(); p += 4) {
      // A fully clear pixel shows no colour, so its other bytes may hold anything.
      if (img.rgba[p + 3] == 0) continue;
      ASSERT_GE(img.rgba[p], 250);
      ASSERT_GE(img.rgba[p + 1], 250);
      ASSERT_GE(img.rgba[p + 2], 250);
    }
  }
  // Stricter than the loop above, which skips clear pixels: here each pixel must be fully opaque.
  const Image& solid = Get("ui/white");
  for (size_t p = 3; p < solid.rgba.size(); p += 4)
    EXPECT_EQ(solid.rgba[p], 255);
}

TEST_F(PicturesTest, RimHalvesSpanThePictureWidthAndSplitAtTheMiddle) {
  for (const char* colour : {"red", "green", "blue"}) {
    for (bool front : {false, true}) {
      const std::string name = std::string(front ? "hoop/rim_front_" : "hoop/rim_back_") + colour;
      SCOPED_TRACE(name);
      const Image& img = Get(name);
      // These starting values fail for a blank picture: left stays 240 and right -1, outside the
      // limits of 3 and 236 for a picture 240 wide.
      int left = img.width, right = -1;
      double rowSum = 0, weight = 0;
      for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x)
          if (const uint8_t a = Px(img, x, y)[3]; a > 0) {
            left = std::min(left, x), right = std::max(right, x);
            rowSum += y * a, weight += a;
          }
      EXPECT_LE(left, 3);
      EXPECT_GE(right, img.width - 4);
      // The far half lies above the ring's centre line, the near half below it.
      if (front) {
        EXPECT_GT(rowSum / weight, img.height / 2.0);
      } else {
        EXPECT_LT(rowSum / weight, img.height / 2.0);
      }
    }
  }
}

TEST_F(PicturesTest, CheerBadgesCarryTheirWordInTheirOwnColours) {
  std::vector<std::array<double, 3>> means;
  for (int i = 0; i < 10; ++i) {
    const Image& img = Get("cheer/" + std::to_string(i));
    // The word sits across the middle row: bright, nearly white glyph pixels must be there.
    int bright = 0;
    for (int x = 0; x < img.width; ++x) {
      // Four rows above the middle, which is row 106 of 220. Only fully opaque pixels with each
      // colour channel above 225 count, and more than 30 of the 640 are needed.
      const uint8_t* p = Px(img, x, img.height / 2 - 4);
      bright += p[3] == 255 && p[0] > 225 && p[1] > 225 && p[2] > 225;
    }
    EXPECT_GT(bright, 30) << "cheer/" << i << " shows no word";
    std::array<double, 3> sum{};
    double w = 0;
    for (size_t p = 0; p < img.rgba.size(); p += 4) {
      const double a = img.rgba[p + 3] / 255.0;
      for (int c = 0; c < 3; ++c)
        sum[size_t(c)] += img.rgba[p + size_t(c)] * a;
      w += a;
    }
    for (double& s : sum)
      s /= w;
    means.push_back(sum);
  }
  for (size_t a = 0; a < means.size(); ++a)
    for (size_t b = a + 1; b < means.size(); ++b) {
      double d2 = 0;
      for (int c = 0; c < 3; ++c)
        d2 += std::pow(means[a][size_t(c)] - means[b][size_t(c)], 2);
      // A looser limit than for the balls: means 4 apart in each channel, sqrt(48) = 6.9, pass
      // here but would fail there.
      EXPECT_GT(std::sqrt(d2), 6.0)
          << "cheer/" << a << " and cheer/" << b << " share a colour scheme";
    }
}

} // namespace
