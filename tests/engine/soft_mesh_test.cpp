// Triangles drawn by our own loop must look as SDL's software renderer draws them, cover each
// pixel of a mesh once, and give the same pixels however the screen is cut into pieces.
#include "engine/soft_mesh.h"

#include <SDL.h>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace engine;

namespace {

// 32-bit pixels in memory, red at bit 16: a window's layout (no alpha kept) or a picture's.
struct Canvas {
  std::vector<uint32_t> px;
  Pixels view;
  Canvas(int w, int h, bool alpha) : px(size_t(w) * size_t(h), 0) {
    view.data = px.data(), view.w = w, view.h = h, view.stride = w, view.alpha = alpha;
  }
  Canvas(const Canvas& o) : px(o.px), view(o.view) { view.data = px.data(); }
  uint32_t& At(int x, int y) { return px[size_t(y) * size_t(view.w) + size_t(x)]; }
};

// A busy screen: neighbouring pixels far apart, so any pixel drawn over shows.
Canvas Busy(int w, int h) {
  Canvas c(w, h, false);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      c.At(x, y) = uint32_t((x * 37 + y * 11) & 255) << 16 | uint32_t((x * 5 + y * 29) & 255) << 8 |
                   uint32_t((x ^ y) & 255);
  return c;
}

// A smooth picture with an alpha that falls to the right: neighbouring pixels a level or two
// apart, so a sample taken half a pixel elsewhere changes little.
Canvas Smooth(int w, int h) {
  Canvas c(w, h, true);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      c.At(x, y) = uint32_t(255 - x * 200 / w) << 24 | uint32_t(40 + x * 180 / w) << 16 |
                   uint32_t(200 - y * 150 / h) << 8 | uint32_t(90 + (x + y) * 60 / (w + h));
  return c;
}

struct Mesh {
  std::vector<Vertex> v;
  std::vector<int> idx;
};

Mesh Quad(float cx, float cy, float half, float turn, Color32 c) {
  Mesh m;
  const float us[4] = {0, 1, 1, 0}, vs[4] = {1, 1, 0, 0};
  for (int i = 0; i < 4; ++i) {
    const float a = turn + float(i) * 1.5707963f;
    m.v.push_back({cx + half * std::cos(a), cy + half * std::sin(a), c, us[i], vs[i]});
  }
  m.idx = {0, 1, 2, 0, 2, 3};
  return m;
}

// SDL's software renderer drawing the same triangles onto a copy of `screen`.
std::vector<uint32_t> SdlDrawn(const Canvas& screen, const Canvas* picture, const Mesh& m) {
  std::vector<uint32_t> out = screen.px;
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(out.data(), screen.view.w, screen.view.h, 32,
                                                      screen.view.w * 4, SDL_PIXELFORMAT_RGB888);
  SDL_Renderer* r = s ? SDL_CreateSoftwareRenderer(s) : nullptr;
  EXPECT_TRUE(r) << SDL_GetError();
  if (!r) return out;
  SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
  SDL_Texture* t = nullptr;
  if (picture) {
    SDL_Surface* p = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<uint32_t*>(picture->px.data()), picture->view.w, picture->view.h, 32,
        picture->view.w * 4, SDL_PIXELFORMAT_ARGB8888);
    t = SDL_CreateTextureFromSurface(r, p);
    SDL_FreeSurface(p);
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
  }
  SDL_RenderGeometry(r, t, reinterpret_cast<const SDL_Vertex*>(m.v.data()), int(m.v.size()),
                     m.idx.data(), int(m.idx.size()));
  SDL_RenderFlush(r);
  if (t) SDL_DestroyTexture(t);
  SDL_DestroyRenderer(r);
  SDL_FreeSurface(s);
  return out;
}

bool Drawn(Canvas& screen, const Canvas* picture, const Mesh& m, PixelRect clip) {
  MeshPaint paint;
  if (picture) paint.picture = &picture->view;
  return DrawMesh(screen.view, clip, paint, m.v.data(), int(m.v.size()), m.idx.data(),
                  int(m.idx.size()));
}
bool Drawn(Canvas& screen, const Canvas* picture, const Mesh& m) {
  return Drawn(screen, picture, m, {0, 0, screen.view.w, screen.view.h});
}

// How far a pixel's centre lies from the nearest edge of the mesh's triangles.
float EdgeDistance(const Mesh& m, float px, float py) {
  float best = 1e9f;
  for (size_t i = 0; i + 2 < m.idx.size(); i += 3)
    for (int k = 0; k < 3; ++k) {
      const Vertex& a = m.v[size_t(m.idx[i + size_t(k)])];
      const Vertex& b = m.v[size_t(m.idx[i + size_t((k + 1) % 3)])];
      const float dx = b.x - a.x, dy = b.y - a.y, len2 = dx * dx + dy * dy;
      const float t =
          len2 > 0 ? std::clamp(((px - a.x) * dx + (py - a.y) * dy) / len2, 0.f, 1.f) : 0.f;
      best = std::min(best, std::hypot(px - a.x - t * dx, py - a.y - t * dy));
    }
  return best;
}

int ChannelDifference(uint32_t a, uint32_t b) {
  int worst = 0;
  for (int s = 0; s < 24; s += 8)
    worst = std::max(worst, std::abs(int((a >> s) & 255) - int((b >> s) & 255)));
  return worst;
}

// Beside SDL's triangles on the same input: away from the edges every pixel within a few levels
// (the same pixels covered, the picture sampled alike, tinted and blended alike).
TEST(SoftMesh, LooksAsSdlsTrianglesDo) {
  constexpr int SW = 200, SH = 160;
  const Canvas busy = Busy(SW, SH);
  const Canvas picture = Smooth(48, 40);
  Mesh shaded;
  shaded.v = {{10, 10, {255, 0, 0, 255}, 0, 0},
              {190, 30, {0, 255, 0, 160}, 1, 0},
              {40, 150, {0, 0, 255, 40}, 0, 1},
              {180, 140, {255, 255, 255, 255}, 1, 1}};
  shaded.idx = {0, 1, 2, 1, 3, 2};
  struct Case {
    const char* name;
    bool textured;
    Mesh mesh;
  } cases[] = {
      {"plain, one colour", false, Quad(100, 80, 70, 0.4f, {30, 200, 120, 150})},
      {"plain, opaque", false, Quad(100, 80, 70, 1.0f, {30, 200, 120, 255})},
      {"plain, shaded", false, shaded},
      {"textured", true, Quad(100, 80, 75, 0.3f, {255, 255, 255, 255})},
      {"textured, tinted", true, Quad(90, 70, 60, 2.2f, {255, 240, 150, 180})},
      {"textured, shaded", true, shaded},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    // SDL moves each vertex to a whole pixel first; on whole pixels both draw the same shape.
    for (Vertex& v : c.mesh.v)
      v.x = std::round(v.x), v.y = std::round(v.y);
    const Canvas* pic = c.textured ? &picture : nullptr;
    const std::vector<uint32_t> sdl = SdlDrawn(busy, pic, c.mesh);
    Canvas ours = busy;
    ASSERT_TRUE(Drawn(ours, pic, c.mesh));
    int worst = 0, covered = 0;
    for (int y = 0; y < SH; ++y)
      for (int x = 0; x < SW; ++x) {
        const size_t i = size_t(y) * SW + size_t(x);
        if (sdl[i] != busy.px[i]) ++covered;
        // SDL places vertices on whole pixels: a pixel an edge passes near may go either way.
        if (EdgeDistance(c.mesh, float(x) + 0.5f, float(y) + 0.5f) < 1.5f) continue;
        worst = std::max(worst, ChannelDifference(ours.px[i], sdl[i]));
      }
    EXPECT_GT(covered, 3000); // it drew something to compare with
    // A sample on the other side of a picture's pixel boundary is one step of its gradient
    // away, about four levels in each of colour and alpha.
    EXPECT_LE(worst, 5);
  }
}

// Two triangles sharing an edge neither overlap nor leave a gap: a half-clear quad, turned, at
// places between pixels, and a fan of thin triangles round a point, show every pixel they cover
// blended once, and every pixel well inside them covered.
TEST(SoftMesh, ASharedEdgeCoversEachPixelOnce) {
  constexpr int SW = 120, SH = 120;
  const Color32 half{255, 255, 255, 128};
  Mesh fan;
  fan.v.push_back({60.3f, 59.7f, half, 0, 0});
  for (int i = 0; i <= 24; ++i) {
    const float a = float(i) * 6.2831853f / 24;
    fan.v.push_back({60.3f + 50.7f * std::cos(a), 59.7f + 45.1f * std::sin(a), half, 0, 0});
  }
  for (int i = 1; i <= 24; ++i)
    fan.idx.insert(fan.idx.end(), {0, i, i + 1});
  const Mesh quads[] = {Quad(60.37f, 59.81f, 48.3f, 0.6f, half), Quad(60, 60, 50, 0, half),
                        Quad(60.5f, 60.5f, 44.2f, 0.7853982f, half), fan};
  for (const Mesh& m : quads) {
    Canvas c(SW, SH, false);
    ASSERT_TRUE(Drawn(c, nullptr, m));
    int once = 0;
    for (int y = 0; y < SH; ++y)
      for (int x = 0; x < SW; ++x) {
        const uint32_t p = c.At(x, y);
        ASSERT_TRUE(p == 0 || p == 0x808080u) << "at " << x << "," << y << ": " << std::hex << p;
        once += p != 0;
        // Inside the outline, away from it: covered (the outline is convex).
        bool inside = true;
        const size_t n = m.v.size() == 4 ? 4 : m.v.size() - 1;
        for (size_t k = 0; k < n; ++k) {
          const Vertex& a = m.v[m.v.size() == 4 ? k : k + 1];
          const Vertex& b = m.v[m.v.size() == 4 ? (k + 1) % 4 : k + 2 > n ? 1 : k + 2];
          const float cross =
              (b.x - a.x) * (float(y) + 0.5f - a.y) - (b.y - a.y) * (float(x) + 0.5f - a.x);
          inside = inside && cross > 0.1f * std::hypot(b.x - a.x, b.y - a.y);
        }
        if (inside) {
          ASSERT_EQ(p, 0x808080u) << "a gap at " << x << "," << y;
        }
      }
    EXPECT_GT(once, 3000);
  }
}

// A screen drawn in pieces (a frame redrawn where it changed) is, pixel for pixel, the one drawn
// whole; pieces past the screen's edge draw only what lies on it.
TEST(SoftMesh, DrawnInPiecesEqualsDrawnWhole) {
  constexpr int SW = 173, SH = 141;
  const Canvas picture = Smooth(37, 29);
  Mesh m = Quad(80.3f, 70.6f, 66.1f, 0.9f, {255, 200, 100, 220});
  const Mesh more = Quad(120.7f, 40.2f, 50.4f, 2.5f, {40, 80, 255, 255});
  for (const Vertex& v : more.v)
    m.v.push_back(v);
  m.v[5].color = {255, 0, 0, 60}; // shaded
  for (int i : more.idx)
    m.idx.push_back(i + 4);
  for (bool textured : {false, true}) {
    SCOPED_TRACE(textured ? "textured" : "plain");
    const Canvas* pic = textured ? &picture : nullptr;
    Canvas whole = Busy(SW, SH);
    ASSERT_TRUE(Drawn(whole, pic, m));
    Canvas pieces = Busy(SW, SH);
    const PixelRect cuts[] = {{-20, -20, 57, 93}, {37, -20, 200, 33}, {37, 13, 11, 11},
                              {48, 13, 200, 60},  {37, 24, 11, 49},   {-20, 73, 61, 100},
                              {41, 73, 150, 1},   {41, 74, 90, 100},  {131, 74, 100, 100}};
    for (const PixelRect& r : cuts)
      ASSERT_TRUE(Drawn(pieces, pic, m, r));
    int differ = 0;
    for (size_t i = 0; i < whole.px.size(); ++i)
      differ += whole.px[i] != pieces.px[i];
    EXPECT_EQ(differ, 0);
  }
}

// Shapes that cover nothing draw nothing; what cannot be drawn is refused before a pixel changes.
TEST(SoftMesh, OffScreenDegenerateAndBadInput) {
  constexpr int SW = 64, SH = 48;
  const Color32 c{10, 20, 30, 255};
  auto mesh = [&](std::vector<Vertex> v, std::vector<int> idx) { return Mesh{std::move(v), idx}; };
  const float nan = std::nanf("");
  struct Case {
    const char* name;
    Mesh mesh;
    bool drawn;
  } cases[] = {
      {"off the left", Quad(-40, 20, 20, 0.3f, c), true},
      {"below", Quad(30, 90, 30, 0.2f, c), true},
      {"a line", mesh({{0, 0, c, 0, 0}, {30, 30, c, 0, 0}, {60, 60, c, 0, 0}}, {0, 1, 2}), true},
      {"a point", mesh({{5, 5, c, 0, 0}}, {0, 0, 0}), true},
      {"a sliver thinner than a pixel row",
       mesh({{0, 10.1f, c, 0, 0}, {60, 10.2f, c, 0, 0}, {30, 10.3f, c, 0, 0}}, {0, 1, 2}), true},
      {"not a number", mesh({{nan, 0, c, 0, 0}, {60, 0, c, 0, 0}, {0, 40, c, 0, 0}}, {0, 1, 2}),
       true},
      {"an index past the end",
       mesh({{0, 0, c, 0, 0}, {60, 0, c, 0, 0}, {0, 40, c, 0, 0}}, {0, 1, 2, 0, 1, 3}), false},
      {"a negative index", mesh({{0, 0, c, 0, 0}, {60, 0, c, 0, 0}, {0, 40, c, 0, 0}}, {0, -1, 2}),
       false},
      {"a vertex far out", mesh({{0, 0, c, 0, 0}, {1e9f, 0, c, 0, 0}, {0, 40, c, 0, 0}}, {0, 1, 2}),
       false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    Canvas screen = Busy(SW, SH);
    const Canvas before = screen;
    EXPECT_EQ(Drawn(screen, nullptr, k.mesh), k.drawn);
    EXPECT_TRUE(screen.px == before.px);
  }
  // A triangle over the whole screen and beyond fills all of it, and nothing past it: the screen
  // is a window into a larger canvas, whose other pixels stay.
  Canvas big(SW + 20, SH + 20, false);
  Pixels inner = big.view;
  inner.data = &big.At(10, 10), inner.w = SW, inner.h = SH;
  const Mesh huge =
      mesh({{-5000, -5000, c, 0, 0}, {9000, -10, c, 0, 0}, {-10, 9000, c, 0, 0}}, {0, 1, 2});
  ASSERT_TRUE(DrawMesh(inner, {-100, -100, 1000, 1000}, {}, huge.v.data(), 3, huge.idx.data(), 3));
  for (int y = 0; y < SH + 20; ++y)
    for (int x = 0; x < SW + 20; ++x) {
      const bool on = x >= 10 && x < SW + 10 && y >= 10 && y < SH + 10;
      ASSERT_EQ(big.At(x, y), on ? 0x0a141eu : 0u) << x << "," << y;
    }
}

// A picture of one colour a row (a strip fading downwards) stretched upright looks as SDL's
// linear stretch of it, tinted and blended, mirrored too; drawn in pieces it is drawn whole.
TEST(SoftMesh, BandsLookAsSdlsLinearStretch) {
  constexpr int SW = 160, SH = 200;
  Canvas strip(7, 40, true);
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 7; ++x)
      strip.At(x, y) = uint32_t(250 - y * 6) << 24 | uint32_t(20 + y * 5) << 16 |
                       uint32_t(200 - y * 3) << 8 | uint32_t(60 + y * 2);
  const Canvas busy = Busy(SW, SH);
  const PixelRect to{13, 17, 130, 171};
  const Color32 tint{255, 200, 120, 230};
  for (bool mirrored : {false, true}) {
    SCOPED_TRACE(mirrored ? "mirrored" : "upright");
    std::vector<uint32_t> sdl = busy.px;
    SDL_Surface* s =
        SDL_CreateRGBSurfaceWithFormatFrom(sdl.data(), SW, SH, 32, SW * 4, SDL_PIXELFORMAT_RGB888);
    SDL_Renderer* r = s ? SDL_CreateSoftwareRenderer(s) : nullptr;
    ASSERT_TRUE(r) << SDL_GetError();
    SDL_Surface* p = SDL_CreateRGBSurfaceWithFormatFrom(strip.px.data(), 7, 40, 32, 28,
                                                        SDL_PIXELFORMAT_ARGB8888);
    SDL_Texture* t = SDL_CreateTextureFromSurface(r, p);
    SDL_FreeSurface(p);
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    SDL_SetTextureColorMod(t, tint.r, tint.g, tint.b);
    SDL_SetTextureAlphaMod(t, tint.a);
    const SDL_Rect dst{to.x, to.y, to.w, to.h};
    SDL_RenderCopyEx(r, t, nullptr, &dst, 0, nullptr, mirrored ? SDL_FLIP_VERTICAL : SDL_FLIP_NONE);
    SDL_RenderFlush(r);
    SDL_DestroyTexture(t);
    SDL_DestroyRenderer(r);
    SDL_FreeSurface(s);

    const float v0 = mirrored ? 1.f : 0.f, v1 = mirrored ? 0.f : 1.f;
    Canvas whole = busy;
    ASSERT_TRUE(DrawBands(whole.view, {0, 0, SW, SH}, strip.view, v0, v1, to, tint));
    Canvas pieces = busy;
    for (const PixelRect& cut :
         {PixelRect{-5, -5, 70, 60}, PixelRect{65, -5, 200, 60}, PixelRect{-5, 55, 300, 300}})
      ASSERT_TRUE(DrawBands(pieces.view, cut, strip.view, v0, v1, to, tint));
    EXPECT_TRUE(pieces.px == whole.px);
    int worst = 0;
    for (size_t i = 0; i < sdl.size(); ++i)
      worst = std::max(worst, ChannelDifference(whole.px[i], sdl[i]));
    EXPECT_LE(worst, 4);
  }
}

} // namespace
