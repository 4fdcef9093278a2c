/*
 * Checks that pictures written as PNG files read back byte for byte, and that failed writes are
 * reported. Both engine::WritePng and engine::SavePngStb are covered; the first reports through
 * the log, the second through an error string. The fixture gives each test a temporary folder and
 * removes it afterwards. Sample makes the picture, and ExpectFileHolds decodes the file with
 * SDL_image and compares every channel.
 */
#include "engine/image.h"
#include "engine/image_backend.h"
#include "engine/log.h"

#include <SDL.h>
#include <SDL_image.h>
#include <filesystem>
#include <gtest/gtest.h>

using engine::Debug;
using engine::Image;

namespace {

namespace fs = std::filesystem;

class WritePngTest : public testing::Test {
protected:
  void SetUp() override {
    Debug::SetEcho(false);
    Debug::Clear();
    // A folder of its own: ctest runs these tests side by side, in separate processes.
    char pattern[] = "/tmp/hoophop-png-XXXXXX";
    // mkdtemp replaces the X's in place, so the pattern must be a writable array; afterwards it
    // holds the real folder name.
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir = pattern;
  }
  void TearDown() override { fs::remove_all(dir); }
  fs::path dir;
};

/// A picture whose colour under low alpha must survive: premultiplying anywhere would lose it.
Image Sample() {
  Image img(5, 3);
  for (int y = 0; y < img.height; ++y)
    for (int x = 0; x < img.width; ++x) {
      uint8_t* p = img.At(x, y);
      // Every value fits a byte: at x = 4, y = 2 it is 200, 160, 200, 242. At 0,0 alpha is 0 while
      // blue is 200, which premultiplying would turn into 0.
      p[0] = uint8_t(50 * x), p[1] = uint8_t(80 * y), p[2] = 200, p[3] = uint8_t(x * 60 + y);
    }
  return img;
}

// A failed ASSERT here leaves only this helper; the calling test carries on.
void ExpectFileHolds(const std::string& path, const Image& img) {
  SDL_Surface* loaded = IMG_Load(path.c_str());
  ASSERT_NE(loaded, nullptr) << IMG_GetError();
  // RGBA32 means the byte order R, G, B, A on any machine, so channel c can be compared directly
  // with the picture's own bytes.
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(loaded);
  ASSERT_NE(rgba, nullptr);
  ASSERT_EQ(rgba->w, img.width);
  ASSERT_EQ(rgba->h, img.height);
  // Rows are stepped by pitch, since a surface may pad them beyond width times 4.
  for (int y = 0; y < img.height; ++y)
    for (int x = 0; x < img.width; ++x)
      for (int c = 0; c < 4; ++c)
        EXPECT_EQ(static_cast<uint8_t*>(rgba->pixels)[y * rgba->pitch + x * 4 + c], img.At(x, y)[c])
            << x << "," << y << " channel " << c;
  SDL_FreeSurface(rgba);
}

TEST_F(WritePngTest, RoundTripKeepsStraightAlpha) {
  const Image img = Sample();
  const std::string path = (dir / "shot.png").string();
  ASSERT_TRUE(engine::WritePng(img, path));
  // No partial file may stay beside the finished one.
  EXPECT_FALSE(fs::exists(path + ".part"));
  ExpectFileHolds(path, img);
}

// The browser's encoder, read back by the desktop's decoder.
TEST_F(WritePngTest, StbEncoderRoundTripsAndReportsFailures) {
  const Image img = Sample();
  const std::string path = (dir / "stb.png").string();
  std::string error;
  ASSERT_TRUE(engine::SavePngStb(img, path, error)) << error;
  ExpectFileHolds(path, img);

  struct Case {
    const char* what;
    std::string path;
  };
  const Case cases[] = {
      {"missing folder", (dir / "no" / "such.png").string()},
      {"full disk", "/dev/full"}, // every write fails with ENOSPC
  };
  for (const Case& c : cases) {
    // Not every system has this device, so the case is skipped where it is absent.
    if (c.path == "/dev/full" && !fs::exists(c.path)) continue;
    SCOPED_TRACE(c.what);
    // Emptied so that a message left by the previous case cannot satisfy the check below.
    error.clear();
    EXPECT_FALSE(engine::SavePngStb(Image(64, 64), c.path, error));
    EXPECT_FALSE(error.empty());
  }
}

TEST_F(WritePngTest, FailuresReturnFalseAndLeaveNoFile) {
  Image empty, good(2, 2), torn(4, 4);
  // A 4 by 4 picture needs 64 bytes; this one keeps 10.
  torn.rgba.resize(10); // a picture whose buffer does not match its size
  struct Case {
    const char* what;
    const Image* image;
    std::string path;
  };
  const Case cases[] = {
      {"empty picture", &empty, (dir / "empty.png").string()},
      {"short buffer", &torn, (dir / "torn.png").string()},
      {"no file name", &good, ""},
      {"missing folder", &good, (dir / "no" / "such" / "dir.png").string()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case must log its own line, not pass on the one before.
    Debug::Clear();
    EXPECT_FALSE(engine::WritePng(*c.image, c.path));
    EXPECT_TRUE(Debug::Contains("WritePng"));
    if (!c.path.empty()) {
      EXPECT_FALSE(fs::exists(c.path));
      EXPECT_FALSE(fs::exists(c.path + ".part"));
    }
  }
}

// The sizes differ so that a width of 8 proves the second write replaced the first.
TEST_F(WritePngTest, OverwritesAnOldShot) {
  const std::string path = (dir / "again.png").string();
  Image small(1, 1), big(8, 8);
  ASSERT_TRUE(engine::WritePng(small, path));
  ASSERT_TRUE(engine::WritePng(big, path));
  SDL_Surface* loaded = IMG_Load(path.c_str());
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(loaded->w, 8);
  SDL_FreeSurface(loaded);
}

} // namespace
