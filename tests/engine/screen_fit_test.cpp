// The page's canvas fits the logical screen with the same letterboxing SDL gives the desktop
// window, and maps pointer positions back through it; SDL's own logical size is the reference.
#include "engine/screen_fit.h"

#include <SDL.h>
#include <gtest/gtest.h>

using namespace engine;

namespace {

struct FitCase {
  int outW, outH, logW, logH;
};

// Same shape, bars at the sides, bars above and below, odd sizes whose bars differ by a pixel,
// a picture shown smaller than its logical size, and a near-equal shape within SDL's tolerance.
constexpr FitCase FitCases[] = {
    {1080, 1920, 540, 960},   {1280, 720, 405, 720},   {1280, 720, 1080, 1920},
    {823, 1920, 1080, 1920},  {768, 1024, 1080, 1920}, {1081, 1921, 1080, 1920},
    {333, 1001, 1080, 1920},  {393, 852, 1080, 1920},  {1920, 1080, 608, 1080},
    {3000, 5333, 1080, 1920},
};

TEST(ScreenFit, PutsThePictureWhereSdlsLogicalSizeDoes) {
  // A window of SDL's dummy driver: its renderer maps window points as the desktop's does.
  SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
  for (const FitCase& c : FitCases) {
    SCOPED_TRACE(testing::Message()
                 << c.logW << "x" << c.logH << " in " << c.outW << "x" << c.outH);
    SDL_Window* window = SDL_CreateWindow("fit", 0, 0, c.outW, c.outH, SDL_WINDOW_HIDDEN);
    ASSERT_TRUE(window) << SDL_GetError();
    SDL_Renderer* r = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    ASSERT_TRUE(r) << SDL_GetError();
    int ow = 0, oh = 0;
    SDL_GetRendererOutputSize(r, &ow, &oh);
    ASSERT_EQ(ow, c.outW);
    ASSERT_EQ(oh, c.outH);
    ASSERT_EQ(SDL_RenderSetLogicalSize(r, c.logW, c.logH), 0);
    float sx = 0, sy = 0;
    SDL_RenderGetScale(r, &sx, &sy);
    const ScreenFit fit = FitLogicalScreen(c.outW, c.outH, c.logW, c.logH);
    EXPECT_FLOAT_EQ(fit.scale, sx);
    int left = 0, top = 0, right = 0, bottom = 0;
    SDL_RenderLogicalToWindow(r, 0, 0, &left, &top);
    SDL_RenderLogicalToWindow(r, float(c.logW), float(c.logH), &right, &bottom);
    EXPECT_EQ(fit.x, left);
    EXPECT_EQ(fit.y, top);
    EXPECT_NEAR(fit.x + fit.w, right, 1);
    EXPECT_NEAR(fit.y + fit.h, bottom, 1);
    // Points in the picture, on its edges and in the bars come back where SDL puts them.
    for (const auto& [px, py] : {std::pair{0, 0},
                                 {c.outW / 2, c.outH / 2},
                                 {c.outW - 1, 0},
                                 {0, c.outH - 1},
                                 {fit.x + 3, fit.y + fit.h - 2}}) {
      float lx = 0, ly = 0;
      SDL_RenderWindowToLogical(r, px, py, &lx, &ly);
      const Vec2 mine = OutputToLogical(fit, {float(px), float(py)});
      EXPECT_NEAR(mine.x, lx, 1e-3) << "at " << px << "," << py;
      EXPECT_NEAR(mine.y, ly, 1e-3) << "at " << px << "," << py;
    }
    SDL_DestroyRenderer(r);
    SDL_DestroyWindow(window);
  }
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

TEST(ScreenFit, AWideCanvasShowsThePortraitPictureBetweenBars) {
  // A computer's browser window: the 9:16 play area in the middle, a tap on its centre and one
  // in the left bar.
  const ScreenFit fit = FitLogicalScreen(1920, 1080, 608, 1080);
  EXPECT_EQ(fit.y, 0);
  EXPECT_EQ(fit.h, 1080);
  EXPECT_EQ(fit.w, 608);
  EXPECT_EQ(fit.x, (1920 - 608) / 2);
  const Vec2 centre = OutputToLogical(fit, {960, 540});
  EXPECT_FLOAT_EQ(centre.x, 304);
  EXPECT_FLOAT_EQ(centre.y, 540);
  EXPECT_LT(OutputToLogical(fit, {100, 540}).x, 0) << "a tap in the bar lies off the screen";
}

TEST(ScreenFit, DegenerateSizesFitWithoutDividingByZero) {
  for (const FitCase& c :
       {FitCase{0, 0, 1080, 1920}, FitCase{1080, 1920, 0, 0}, FitCase{-5, 100, 1080, 1920}}) {
    const ScreenFit fit = FitLogicalScreen(c.outW, c.outH, c.logW, c.logH);
    EXPECT_GT(fit.w, 0);
    EXPECT_GT(fit.h, 0);
    EXPECT_GT(fit.scale, 0);
    const Vec2 p = OutputToLogical(fit, {10, 10});
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
  }
}

TEST(ScreenFit, CanvasPixelsFollowTheDevicePixelRatio) {
  struct Case {
    double cssW, cssH, ratio;
    int w, h;
  };
  constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
  for (const Case& c : std::initializer_list<Case>{
           {540, 960, 1, 540, 960},       // a plain screen
           {393, 852, 3, 1179, 2556},     // a phone
           {360.5, 640.25, 2, 721, 1281}, // fractional CSS sizes round to whole pixels
           {412, 915, 2.625, 1082, 2402}, // a fractional ratio
           {0, 0, 2, 1, 1},               // a hidden canvas still has a pixel
           {540, 960, 0, 540, 960},       // a missing ratio counts as 1
           {540, NaN, NaN, 540, 1},       // so does one that is not a number
           {5000, 3000, 4, 8192, 8192},   // capped at the largest texture
       }) {
    int w = 0, h = 0;
    CanvasPixelSize(c.cssW, c.cssH, c.ratio, 8192, w, h);
    EXPECT_EQ(w, c.w) << c.cssW << " x " << c.ratio;
    EXPECT_EQ(h, c.h) << c.cssH << " x " << c.ratio;
  }
}

} // namespace

TEST(ScreenFit, ADenseScreenGetsASmallerLogicalScreenOfTheSameShape) {
  struct Case {
    int w, h, maxSide, wantW, wantH;
  };
  for (const Case& c : std::initializer_list<Case>{
           {1179, 2556, 2560, 1179, 2556}, // a phone: within the limit, kept
           {7680, 4320, 2560, 2560, 1440}, // a 4K monitor at twice the density
           {2160, 3840, 2560, 1440, 2560}, // the same, in portrait
           {3000, 3000, 2560, 2560, 2560}, // square
           {9000, 2, 2560, 2560, 1},       // a side never reaches 0
       }) {
    int w = c.w, h = c.h;
    ShrinkToFit(w, h, c.maxSide);
    EXPECT_EQ(w, c.wantW) << c.w << "x" << c.h;
    EXPECT_EQ(h, c.wantH) << c.w << "x" << c.h;
  }
}

TEST(ScreenFit, APointerOnThePageLandsWhereThePictureShowsIt) {
  struct Case {
    const char* what;
    double cssW, cssH;
    int outW, outH, logW, logH;
    Vec2 css, logical;
  };
  // On the wide page the bars are whole pixels, 437 on the left and 438 on the right.
  for (const Case& c : std::initializer_list<Case>{
           {"one to one", 540, 960, 540, 960, 540, 960, {10, 950}, {10, 950}},
           {"twice as dense", 540, 960, 1080, 1920, 540, 960, {270, 480}, {270, 480}},
           {"wide page, picture", 1280, 720, 1280, 720, 405, 720, {640, 360}, {203, 360}},
           {"wide page, left bar", 1280, 720, 1280, 720, 405, 720, {100, 360}, {-337, 360}},
           {"phone, bars above", 393, 852, 1179, 2556, 1080, 1920, {196, 426}, {538.63f, 960}},
           {"page zoomed out", 1080, 1920, 540, 960, 540, 960, {540, 960}, {270, 480}},
           {"not laid out yet", 0, 0, 540, 960, 540, 960, {20, 30}, {20, 30}},
       }) {
    const Vec2 p = FitCanvas(c.cssW, c.cssH, c.outW, c.outH, c.logW, c.logH).ToLogical(c.css);
    EXPECT_NEAR(p.x, c.logical.x, 0.01) << c.what;
    EXPECT_NEAR(p.y, c.logical.y, 0.01) << c.what;
  }
}
