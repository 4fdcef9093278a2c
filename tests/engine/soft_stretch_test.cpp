// The stretch a software window draws with: it must look as SDL's own stretch of the same
// picture, tint and blend as SDL does, and give every pixel the same colour however the
// rectangle is cut into pieces.
#include "engine/soft_stretch.h"

#include <SDL.h>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace engine;

namespace {

// A picture or a screen in one of the layouts a software window comes in.
struct Layout {
  const char* name;
  Uint32 format, pictureFormat;
  int rShift, bShift;
  bool alpha;
};
const Layout Layouts[] = {
    {"ARGB8888", SDL_PIXELFORMAT_ARGB8888, SDL_PIXELFORMAT_ARGB8888, 16, 0, true},
    {"RGB888", SDL_PIXELFORMAT_RGB888, SDL_PIXELFORMAT_ARGB8888, 16, 0, false},
    {"ABGR8888", SDL_PIXELFORMAT_ABGR8888, SDL_PIXELFORMAT_ABGR8888, 0, 16, true},
};

struct Buffer {
  std::vector<uint32_t> px;
  int w, h;
  Pixels View(const Layout& l, bool alpha) const {
    Pixels p;
    p.data = const_cast<uint32_t*>(px.data()), p.w = w, p.h = h, p.stride = w;
    p.rShift = l.rShift, p.gShift = 8, p.bShift = l.bShift, p.alpha = alpha;
    return p;
  }
};

uint32_t Pack(const Layout& l, int r, int g, int b, int a) {
  return uint32_t(a) << 24 | uint32_t(r) << l.rShift | uint32_t(g) << 8 | uint32_t(b) << l.bShift;
}

// Busy pixels, so that a stretch sampled a little differently, or a pixel off, shows.
Buffer Picture(const Layout& l, int w, int h, bool opaque) {
  Buffer p{std::vector<uint32_t>(size_t(w * h)), w, h};
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      p.px[size_t(y * w + x)] = Pack(l, (x * 23 + y * 7) % 256, (x * y * 3 + 40) % 256,
                                     ((x ^ y) * 9) % 256, opaque ? 255 : 60 + (x * 5 + y) % 196);
  return p;
}

Buffer Screen(const Layout& l, int w, int h) {
  Buffer s{std::vector<uint32_t>(size_t(w * h)), w, h};
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      s.px[size_t(y * w + x)] =
          Pack(l, (x * 3) % 256, (y * 5) % 256, 255 - (x + y) % 256, l.alpha ? (x * 7) % 256 : 0);
  return s;
}

int Channel(uint32_t p, int shift) { return int(p >> shift & 255); }

// The largest difference of one channel between two screens, and the mean; the top byte only
// where the screen keeps alpha.
struct Difference {
  int worst = 0;
  double mean = 0;
};
Difference Compare(const Buffer& a, const Buffer& b, bool alpha) {
  Difference d;
  long long sum = 0, n = 0;
  for (size_t i = 0; i < a.px.size(); ++i)
    for (int s = 0; s < (alpha ? 32 : 24); s += 8, ++n) {
      const int e = std::abs(Channel(a.px[i], s) - Channel(b.px[i], s));
      d.worst = std::max(d.worst, e);
      sum += e;
    }
  d.mean = double(sum) / double(n);
  return d;
}

struct Case {
  const char* name;
  bool opaque;
  SDL_Rect from;
  SDL_FRect to;
  SDL_Color tint;
  int flip;
};

// SDL's software renderer stretching the picture onto the screen, linearly filtered.
void SdlStretch(const Layout& l, const Buffer& picture, Buffer& screen, const Case& c) {
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(screen.px.data(), screen.w, screen.h,
                                                            32, screen.w * 4, l.format);
  ASSERT_TRUE(surface);
  SDL_Renderer* r = SDL_CreateSoftwareRenderer(surface);
  ASSERT_TRUE(r);
  SDL_Texture* t =
      SDL_CreateTexture(r, l.pictureFormat, SDL_TEXTUREACCESS_STREAMING, picture.w, picture.h);
  ASSERT_TRUE(t);
  SDL_UpdateTexture(t, nullptr, picture.px.data(), picture.w * 4);
  SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
  SDL_SetTextureColorMod(t, c.tint.r, c.tint.g, c.tint.b);
  SDL_SetTextureAlphaMod(t, c.tint.a);
  SDL_SetTextureBlendMode(t,
                          c.opaque && c.tint.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
  SDL_RenderCopyExF(r, t, &c.from, &c.to, 0, nullptr, SDL_RendererFlip(c.flip));
  SDL_RenderFlush(r);
  SDL_DestroyTexture(t);
  SDL_DestroyRenderer(r);
  SDL_FreeSurface(surface);
}

SoftStretch Own(const Case& c) {
  SoftStretch s;
  s.from = {c.from.x, c.from.y, c.from.w, c.from.h};
  s.to = WholePixels(c.to.x, c.to.y, c.to.w, c.to.h);
  s.mirrorX = (c.flip & SDL_FLIP_HORIZONTAL) != 0;
  s.mirrorY = (c.flip & SDL_FLIP_VERTICAL) != 0;
  s.r = c.tint.r, s.g = c.tint.g, s.b = c.tint.b, s.a = c.tint.a;
  s.blend = !(c.opaque && c.tint.a == 255);
  return s;
}

constexpr SDL_Color White{255, 255, 255, 255};

// Stretched up and down, with edges between pixels, faded, tinted, set, mirrored either way.
const Case Cases[] = {
    {"up", false, {0, 0, 60, 44}, {10.6f, 12.3f, 131.7f, 97.2f}, White, SDL_FLIP_NONE},
    {"down", false, {5, 3, 50, 38}, {20, 30, 33, 21}, White, SDL_FLIP_NONE},
    {"faded", false, {0, 0, 60, 44}, {3.5f, 4.5f, 90.9f, 70.1f}, {255, 255, 255, 130}, 0},
    {"tinted", false, {0, 0, 60, 44}, {30, 9.75f, 77, 101}, {255, 180, 60, 200}, 0},
    {"set", true, {0, 0, 60, 44}, {1.25f, 2, 150.5f, 120}, White, SDL_FLIP_NONE},
    {"set tinted", true, {7, 0, 40, 44}, {0, 0, 61, 99.9f}, {200, 150, 100, 255}, 0},
    {"mirrored across", false, {0, 0, 60, 44}, {10, 12, 131, 97}, White, SDL_FLIP_HORIZONTAL},
    {"mirrored up", true, {0, 0, 60, 44}, {10, 12, 131, 97}, White, SDL_FLIP_VERTICAL},
    {"turned",
     false,
     {0, 0, 60, 44},
     {10, 12, 50, 30},
     {255, 255, 255, 200},
     SDL_FLIP_HORIZONTAL | SDL_FLIP_VERTICAL},
};

TEST(SoftStretch, LooksAsSdlsStretchOfTheSamePicture) {
  for (const Layout& l : Layouts)
    for (const Case& c : Cases) {
      SCOPED_TRACE(std::string(l.name) + ", " + c.name);
      const Buffer picture = Picture(l, 60, 44, c.opaque);
      Buffer want = Screen(l, 160, 130), got = want;
      SdlStretch(l, picture, want, c);
      Stretch(picture.View(l, true) /* pictures keep alpha */, got.View(l, l.alpha), Own(c),
              {0, 0, got.w, got.h});
      // Both filter linearly and round each step their own way: a pixel off, a wrong weight or
      // a mirrored picture is tens of levels off on these pixels.
      const Difference d = Compare(want, got, l.alpha);
      EXPECT_LE(d.worst, 6);
      EXPECT_LT(d.mean, 1.5);
    }
}

// The same stretch drawn whole, and in pieces cut at odd places (as a window redraws what
// changed), gives the same pixels, here reaching past the screen's edge too.
TEST(SoftStretch, DrawnInPiecesIsDrawnWhole) {
  const Layout& l = Layouts[0];
  const int xs[] = {0, 5, 17, 18, 40, 61, 97}, ys[] = {0, 3, 30, 31, 83};
  for (const Case& c : Cases) {
    SCOPED_TRACE(c.name);
    const Buffer picture = Picture(l, 60, 44, c.opaque);
    SoftStretch s = Own(c);
    s.to.x -= 23, s.to.y -= 9; // reaching past the top left
    Buffer whole = Screen(l, 97, 83), pieces = whole;
    Stretch(picture.View(l, true), whole.View(l, true), s, {0, 0, whole.w, whole.h});
    for (int i = 0; i + 1 < int(std::size(xs)); ++i)
      for (int j = 0; j + 1 < int(std::size(ys)); ++j)
        Stretch(picture.View(l, true), pieces.View(l, true), s,
                {xs[i], ys[j], xs[i + 1] - xs[i], ys[j + 1] - ys[j]});
    EXPECT_TRUE(whole.px == pieces.px);
  }
  // One large enough to be shared out between two threads, against small pieces of it.
  const Buffer picture = Picture(l, 60, 44, false);
  const Case c{"large", false, {0, 0, 60, 44}, {-5, -3, 810, 613}, {255, 200, 90, 170}, 0};
  Buffer whole = Screen(l, 800, 600), pieces = whole;
  Stretch(picture.View(l, true), whole.View(l, true), Own(c), {0, 0, whole.w, whole.h});
  for (int y = 0; y < 600; y += 150)
    for (int x = 0; x < 800; x += 200)
      Stretch(picture.View(l, true), pieces.View(l, true), Own(c), {x, y, 200, 150});
  EXPECT_TRUE(whole.px == pieces.px);
}

// Tint and blending, against sums done in real numbers: the picture drawn at its own size, so
// that nothing but the tint and the blend is at work. Alpha kept where the screen keeps it.
TEST(SoftStretch, TintsAndBlendsAsTheSumsSay) {
  const SDL_Color tints[] = {
      {255, 255, 255, 255}, {255, 255, 255, 90}, {40, 160, 250, 255}, {200, 30, 120, 170}};
  for (const Layout& l : Layouts)
    for (SDL_Color tint : tints)
      for (bool opaque : {false, true}) {
        SCOPED_TRACE(std::string(l.name) + " tint " + std::to_string(tint.r) + "," +
                     std::to_string(tint.g) + "," + std::to_string(tint.b) + "," +
                     std::to_string(tint.a) + (opaque ? " opaque" : ""));
        const Buffer picture = Picture(l, 21, 13, opaque);
        const Buffer before = Screen(l, 30, 20);
        Buffer got = before;
        const Case c{"", opaque, {0, 0, 21, 13}, {5, 4, 21, 13}, tint, 0};
        Stretch(picture.View(l, true), got.View(l, l.alpha), Own(c), {0, 0, got.w, got.h});
        int worst = 0;
        for (int y = 0; y < got.h; ++y)
          for (int x = 0; x < got.w; ++x) {
            const uint32_t d = before.px[size_t(y * got.w + x)],
                           out = got.px[size_t(y * got.w + x)];
            const bool inside = x >= 5 && x < 26 && y >= 4 && y < 17;
            if (!inside) {
              ASSERT_EQ(out, d) << x << "," << y;
              continue;
            }
            const uint32_t p = picture.px[size_t((y - 4) * 21 + x - 5)];
            const double a = Channel(p, 24) / 255.0 * tint.a / 255.0;
            const int shifts[3] = {l.rShift, 8, l.bShift};
            const double mods[3] = {tint.r / 255.0, tint.g / 255.0, tint.b / 255.0};
            for (int k = 0; k < 3; ++k) {
              const double src = Channel(p, shifts[k]) * mods[k];
              const double want =
                  c.opaque && tint.a == 255 ? src : src * a + Channel(d, shifts[k]) * (1 - a);
              worst = std::max(worst, int(std::abs(want - Channel(out, shifts[k])) + 0.5));
            }
            const double wantA = !l.alpha ? 0 : a * 255 + Channel(d, 24) * (1 - a);
            worst = std::max(worst, int(std::abs(wantA - Channel(out, 24)) + 0.5));
          }
        EXPECT_LE(worst, 1);
      }
}

} // namespace
