// What the drawing back end does to save time and memory must not change a pixel: the software
// renderer's ready-stretched copies, and pictures whose pixels were let go after upload.
#include "engine/object.h"
#include "engine/render.h"
#include "engine/render_device.h"
#include "engine/render_sdl.h"
#include "engine/texture.h"
#include "engine/threads.h"
#include "tests/support/harness.h"

#include <SDL.h>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <utility>

using namespace engine;

namespace {

constexpr int W = 1080, H = 1920;

Image Draw(RenderDevice& device) {
  SceneRenderer::Render(device);
  Image shot;
  EXPECT_TRUE(device.ReadPixels(shot));
  return shot;
}

// The largest difference of one channel between two frames. Ready-made copies are exact but
// for rounding: a tinted stretch comes from a tinted copy, a level or two apart.
constexpr int Rounding = 2;

int WorstDifference(const Image& a, const Image& b) {
  if (a.rgba.size() != b.rgba.size()) return 256;
  int worst = 0;
  for (size_t i = 0; i < a.rgba.size(); ++i)
    worst = std::max(worst, std::abs(int(a.rgba[i]) - int(b.rgba[i])));
  return worst;
}

TEST(SoftwareDrawing, StretchedCourtFromItsCopyMatchesTheDirectStretch) {
  testing_support::Harness game;
  game.Load(1);
  auto device = CreateOffscreenRenderDevice(W, H);
  ASSERT_TRUE(device);
  const Image direct = Draw(*device); // first sight: stretched directly
  EXPECT_EQ(device->PrescaledDraws(), 0);
  Draw(*device); // seen again: the copy is made
  const Image fromCopy = Draw(*device);
  EXPECT_GT(device->PrescaledDraws(), 0) << "the court should come from its stretched copy";
  EXPECT_LE(WorstDifference(direct, fromCopy), Rounding);
}

// The logical screen squeezed or stretched into an output of another size, by averaging the
// logical pixels each output pixel covers: what the player should see, to within filtering.
Image Resampled(const Image& from, int w, int h) {
  Image out(w, h);
  const double sx = double(from.width) / w, sy = double(from.height) / h;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const int x0 = int(x * sx), x1 = std::max(x0 + 1, int((x + 1) * sx));
      const int y0 = int(y * sy), y1 = std::max(y0 + 1, int((y + 1) * sy));
      int sum[4] = {0, 0, 0, 0}, n = 0;
      for (int v = y0; v < std::min(y1, from.height); ++v)
        for (int u = x0; u < std::min(x1, from.width); ++u, ++n)
          for (int c = 0; c < 4; ++c)
            sum[c] += from.At(u, v)[c];
      for (int c = 0; c < 4; ++c)
        out.At(x, y)[c] = uint8_t(sum[c] / std::max(n, 1));
    }
  return out;
}

// A window of another size draws the logical screen straight at its own size: it looks as the
// logical frame scaled, and its first frame (pictures stretched as they come) as the later ones
// (the opaque court from the stretched copy kept for that size).
TEST(SoftwareDrawing, AScaledScreenLooksAsTheLogicalOneScaled) {
  testing_support::Harness game;
  game.Load(1);
  const Image logical = Draw(*CreateOffscreenRenderDevice(W, H));
  const std::pair<int, int> sizes[] = {{540, 960}, {1035, 1840}, {1440, 2560}};
  for (auto [w, h] : sizes) {
    SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
    auto device = CreateOffscreenRenderDevice(W, H, w, h, true);
    ASSERT_TRUE(device);
    EXPECT_EQ(device->Width(), W); // the scene still draws in logical pixels
    const Image first = Draw(*device);
    ASSERT_EQ(first.width, w);
    ASSERT_EQ(first.height, h);
    Draw(*device);
    const Image later = Draw(*device);
    EXPECT_GT(device->PrescaledDraws(), 0) << "the court should come from its scaled copy";
    EXPECT_LE(WorstDifference(first, later), Rounding);
    const Image want = Resampled(logical, w, h);
    long long total = 0, far = 0;
    for (size_t i = 0; i < want.rgba.size(); ++i) {
      const int d = std::abs(int(want.rgba[i]) - int(first.rgba[i]));
      total += d;
      far += d > 64;
    }
    // Measured: 0.7 to 1.5 levels on average, 0.2 to 0.4 % of channels far apart (edges, where
    // the two filters differ); a picture misplaced or missing shows far more.
    EXPECT_LT(double(total) / double(want.rgba.size()), 3.0);
    EXPECT_LT(double(far) / double(want.rgba.size()), 0.01);
  }
}

TEST(SoftwareDrawing, ReleasedPicturesStillDrawAndKeepNoPixels) {
  testing_support::Harness game;
  game.Load(1);
  GameObject* player = GameObject::FindWithTag("Player");
  auto* shown = player ? player->GetComponent<SpriteRenderer>() : nullptr;
  ASSERT_TRUE(shown && shown->sprite && shown->sprite->texture);
  const Texture& ball = *shown->sprite->texture;
  EXPECT_FALSE(ball.EverMade()) << "a scene is built without making its pictures";
  auto device = CreateOffscreenRenderDevice(W, H);
  ASSERT_TRUE(device);
  device->SetReleasePixels(true);
  const Image first = Draw(*device);
  EXPECT_TRUE(ball.EverMade()) << "the first frame made the ball to draw it";
  EXPECT_FALSE(ball.HasPixels()) << "the shown ball keeps its pixels twice";
  EXPECT_EQ(ball.width(), 160);
  // Long enough for the device's clean-ups to have run several times.
  for (int i = 0; i < 250; ++i)
    SceneRenderer::Render(*device);
  const Image later = Draw(*device);
  EXPECT_LE(WorstDifference(first, later), Rounding);
}

// A device that let a picture's pixels go drops its own copy too once the picture has not been
// drawn for a while, if the picture can be made again: after a few seconds, or at once when it
// is large; it is made again off the frame when next drawn. One that cannot be made again (a
// text) keeps its copy.
TEST(SoftwareDrawing, IdleCopiesGoOnlyWhenThePictureCanBeMadeAgain) {
  struct Case {
    int side;
    bool remakeable;
    int idleFrames;
    bool madeAgain;
  } cases[] = {
      {64, true, 100, false}, // small and lately drawn: kept
      {64, true, 600, true},  // not drawn for seconds
      {600, true, 100, true}, // 1.4 MB waiting: let go sooner
      {64, false, 600, false}, {600, false, 600, false},
  };
  for (const Case& c : cases) {
    const std::string name = std::to_string(c.side) + (c.remakeable ? " remakeable " : " ") +
                             std::to_string(c.idleFrames);
    auto checker = [side = c.side] {
      Image img(side, side);
      for (size_t i = 0; i < img.rgba.size(); ++i)
        img.rgba[i] = i % 4 == 3 ? 255 : uint8_t((i / 4 % side / 8 + i / 4 / side / 8) % 2 * 200);
      return img;
    };
    int made = 0;
    auto texture = c.remakeable ? std::make_shared<Texture>(checker(),
                                                            [&] {
                                                              ++made;
                                                              return checker();
                                                            })
                                : std::make_shared<Texture>(checker());
    auto device = CreateOffscreenRenderDevice(256, 256);
    ASSERT_TRUE(device);
    device->SetReleasePixels(true);
    auto frame = [&](bool show) {
      const Color32 white{255, 255, 255, 255};
      const Vertex q[4] = {{100, 228, white, 0, 1},
                           {228, 228, white, 1, 1},
                           {228, 100, white, 1, 0},
                           {100, 100, white, 0, 0}};
      const int idx[] = {0, 1, 2, 0, 2, 3};
      device->Begin({0, 0, 0, 255});
      if (show) device->Draw(texture.get(), q, 4, idx, 6);
      device->End();
      Image shot;
      if (show) {
        EXPECT_TRUE(device->ReadPixels(shot));
      }
      return shot;
    };
    const Image first = frame(true);
    EXPECT_FALSE(texture->HasPixels()) << name;
    for (int i = 0; i < c.idleFrames; ++i)
      frame(false);
    EXPECT_EQ(made, 0) << name << ": made again before it was drawn";
    Image again = frame(true);
    if (c.madeAgain) {
      // Made again on a worker: the frame that asked goes without it rather than wait.
      EXPECT_FALSE(first.rgba == again.rgba) << name << ": waited for the picture";
      Threads::WaitIdle();
      frame(true); // a large one is copied in over two frames, and shown once all there
      again = frame(true);
    }
    EXPECT_EQ(made, c.madeAgain ? 1 : 0) << name;
    EXPECT_TRUE(first.rgba == again.rgba) << name;
    EXPECT_FALSE(texture->HasPixels()) << name;
  }
}

// A shaking view moves the court by a few pixels each frame: it is the still court, moved.
TEST(SoftwareDrawing, AShakenStretchIsTheStillOneMoved) {
  testing_support::Harness game;
  SpritePtr court = Sprites::Get("court/background");
  ASSERT_TRUE(court && court->width() < W);
  auto device = CreateOffscreenRenderDevice(W, H);
  ASSERT_TRUE(device);
  const Color32 white{255, 255, 255, 255}, clear{10, 20, 30, 255};
  auto frame = [&](float dx, float dy) {
    const Vertex q[4] = {{dx, H + dy, white, 0, 1},
                         {W + dx, H + dy, white, 1, 1},
                         {W + dx, dy, white, 1, 0},
                         {dx, dy, white, 0, 0}};
    const int idx[] = {0, 1, 2, 0, 2, 3};
    device->Begin(clear);
    device->Draw(court->texture.get(), q, 4, idx, 6);
    device->End();
    Image shot;
    EXPECT_TRUE(device->ReadPixels(shot));
    return shot;
  };
  const Image still = frame(0, 0);
  frame(0, 0);
  for (auto [dx, dy] : {std::pair{6, 5}, std::pair{-4, 3}, std::pair{2, -7}}) {
    const Image shaken = frame(float(dx), float(dy));
    EXPECT_EQ(device->PrescaledDraws(), 1) << dx << "," << dy;
    int wrong = 0;
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x) {
        const int sx = x - dx, sy = y - dy;
        const bool inside = sx >= 0 && sy >= 0 && sx < W && sy < H;
        const uint8_t* want = inside ? still.At(sx, sy) : &clear.r;
        wrong += std::memcmp(shaken.At(x, y), want, 3) != 0;
      }
    EXPECT_EQ(wrong, 0) << dx << "," << dy;
  }
}

// A view turned by half a turn (an upside-down level): the sine of pi is not quite 0 in floats,
// and the corners miss being upright by a hair. Drawn as two triangles, the stretched picture
// showed a seam along the diagonal; it must look as the exact half turn does.
TEST(SoftwareDrawing, AStretchTurnedHalfATurnInFloatsIsTheExactHalfTurn) {
  testing_support::Harness game;
  SpritePtr court = Sprites::Get("court/background");
  ASSERT_TRUE(court);
  auto device = CreateOffscreenRenderDevice(W, H);
  ASSERT_TRUE(device);
  const Color32 white{255, 255, 255, 255};
  auto frame = [&](float c, float s) {
    // The screen's corners turned about its centre, as a turned camera turns them.
    auto corner = [&](float x, float y, float u, float v) {
      return Vertex{W / 2.0f + x * c - y * s, H / 2.0f + x * s + y * c, white, u, v};
    };
    const float hw = W / 2.0f, hh = H / 2.0f;
    const Vertex q[4] = {corner(-hw, hh, 0, 1), corner(hw, hh, 1, 1), corner(hw, -hh, 1, 0),
                         corner(-hw, -hh, 0, 0)};
    const int idx[] = {0, 1, 2, 0, 2, 3};
    device->Begin({10, 20, 30, 255});
    device->Draw(court->texture.get(), q, 4, idx, 6);
    device->End();
    Image shot;
    EXPECT_TRUE(device->ReadPixels(shot));
    return shot;
  };
  const float pi = 3.14159265f;
  const Image exact = frame(-1, 0);
  EXPECT_LE(WorstDifference(frame(std::cos(pi), std::sin(pi)), exact), Rounding);
  EXPECT_LE(WorstDifference(frame(std::cos(-pi), std::sin(-pi)), exact), Rounding);
}

// A tinted glow that pulses (a new size each frame) is stretched from a copy with its tint.
TEST(SoftwareDrawing, APulsingTintedGlowLooksAsWhenTintedEachFrame) {
  testing_support::Harness game;
  SpritePtr glow = Sprites::Get("effect/glow");
  ASSERT_TRUE(glow);
  const Color32 tint{255, 200, 90, 170};
  auto frame = [&](RenderDevice& device, float side) {
    const Vertex q[4] = {{100, 300 + side, tint, 0, 1},
                         {100 + side, 300 + side, tint, 1, 1},
                         {100 + side, 300, tint, 1, 0},
                         {100, 300, tint, 0, 0}};
    const int idx[] = {0, 1, 2, 0, 2, 3};
    device.Begin({40, 60, 120, 255});
    device.Draw(glow->texture.get(), q, 4, idx, 6);
    device.End();
    Image shot;
    EXPECT_TRUE(device.ReadPixels(shot));
    return shot;
  };
  auto pulsing = CreateOffscreenRenderDevice(W, H);
  frame(*pulsing, 440);
  frame(*pulsing, 452);
  const Image fromCopy = frame(*pulsing, 467.5f);
  EXPECT_EQ(pulsing->PrescaledDraws(), 1);
  const Image direct = frame(*CreateOffscreenRenderDevice(W, H), 467.5f);
  EXPECT_LE(WorstDifference(direct, fromCopy), Rounding);
}

// A round picture (a soft dot) is drawn upright whatever its turn; one with corners (a star)
// is still turned.
TEST(SoftwareDrawing, ATurnedRoundPictureIsDrawnUprightAndAStarStaysTurned) {
  testing_support::Harness game;
  auto device = CreateOffscreenRenderDevice(W, H);
  ASSERT_TRUE(device);
  auto frame = [&](const char* picture, float degrees) {
    const Texture* t = Sprites::Get(picture)->texture.get();
    const float a = degrees * 3.14159265f / 180, c = std::cos(a), s = std::sin(a);
    const Color32 tint{255, 220, 130, 200};
    // Bottom-left, bottom-right, top-right, top-left of a 120-pixel square, turned.
    auto corner = [&](float x, float y, float u, float v) {
      return Vertex{300 + (x * c - y * s) * 60, 400 + (x * s + y * c) * 60, tint, u, v};
    };
    const Vertex q[4] = {corner(-1, 1, 0, 1), corner(1, 1, 1, 1), corner(1, -1, 1, 0),
                         corner(-1, -1, 0, 0)};
    const int idx[] = {0, 1, 2, 0, 2, 3};
    device->Begin({20, 30, 60, 255});
    device->Draw(t, q, 4, idx, 6);
    device->End();
    Image shot;
    EXPECT_TRUE(device->ReadPixels(shot));
    return shot;
  };
  EXPECT_TRUE(frame("effect/particle", 0).rgba == frame("effect/particle", 33).rgba);
  EXPECT_GT(WorstDifference(frame("effect/spark", 0), frame("effect/spark", 33)), 100);
}

// A large shaded mesh (the advert banner's gradient) drawn the same way frames running comes
// from a drawing of its own, blended in as the mesh itself would be.
TEST(SoftwareDrawing, AKeptMeshBlendsInAsTheMeshItself) {
  auto device = CreateOffscreenRenderDevice(W, H);
  ASSERT_TRUE(device);
  const Texture* white = Sprites::White()->texture.get();
  auto quad = [](float x0, float y0, float x1, float y1, Color32 top, Color32 bottom) {
    return std::vector<Vertex>{{x0, y1, bottom, 0, 1},
                               {x1, y1, bottom, 1, 1},
                               {x1, y0, top, 1, 0},
                               {x0, y0, top, 0, 0},
                               {(x0 + x1) / 2, y1, bottom, 0.5f, 1}};
  };
  const int idx[] = {0, 4, 3, 4, 2, 3, 4, 1, 2}, quadIdx[] = {0, 1, 2, 0, 2, 3};
  // A banner over a striped ground, and a fainter band over both; the last one is too small to
  // keep.
  const auto banner = quad(0, 1770, 1080, 1920, {44, 52, 104, 245}, {18, 20, 44, 245});
  const auto band = quad(100.5f, 1700.25f, 900.75f, 1850, {255, 200, 40, 90}, {10, 220, 160, 30});
  const auto small = quad(10, 10, 60, 60, {255, 0, 0, 128}, {0, 0, 255, 128});
  auto frame = [&] {
    device->Begin({30, 42, 90, 255});
    for (int i = 0; i < 20; ++i) {
      const auto stripe = quad(0, 1650 + i * 15.0f, 1080, 1657 + i * 15.0f, {250, 250, 250, 255},
                               {250, 250, 250, 255});
      device->Draw(nullptr, stripe.data(), 4, quadIdx, 6);
    }
    device->Draw(white, banner.data(), 5, idx, 9);
    device->Draw(nullptr, band.data(), 5, idx, 9);
    device->Draw(white, small.data(), 5, idx, 9);
    device->End();
    Image shot;
    EXPECT_TRUE(device->ReadPixels(shot));
    return shot;
  };
  const Image direct = frame();
  EXPECT_EQ(device->PrescaledDraws(), 0);
  frame();
  const Image fromKept = frame();
  EXPECT_EQ(device->PrescaledDraws(), 2) << "the banner and the band come from their drawings";
  ASSERT_EQ(direct.rgba.size(), fromKept.rgba.size());
  // A plain-colour mesh blends exactly as before. SDL's blitter rounds its blend a step or two
  // apart from its textured-triangle filler, so a textured one may differ by that much.
  int worstPlain = 0;
  for (size_t i = 0; i < direct.rgba.size(); ++i) {
    const size_t x = i / 4 % W, y = i / 4 / W;
    if (y < 1770 && x > 100 && x < 900)
      worstPlain = std::max(worstPlain, std::abs(int(direct.rgba[i]) - int(fromKept.rgba[i])));
  }
  EXPECT_LE(WorstDifference(direct, fromKept), Rounding);
  EXPECT_EQ(worstPlain, 0);
}

// The advert banner is one mesh: its gradient, and a translucent gold edge over it. A window
// blends the edge over the banner in every frame, never over the floor under the banner (a copy
// of the mesh drawn unblended once did that, from its second frame on: 35 levels too bright).
TEST(SoftwareDrawing, AWindowBlendsAMeshsOwnTrianglesOverEachOther) {
  auto device = CreateOffscreenRenderDevice(W, H, 540, 960, true);
  ASSERT_TRUE(device);
  const Texture* white = Sprites::White()->texture.get();
  const Color32 clear{220, 169, 116, 255}, banner{44, 52, 104, 245}, edge{255, 214, 90, 200};
  // As the banner comes: its two triangles with corners of their own, then the edge's quad.
  const std::vector<Vertex> mesh = {{0, 1920, banner, 0, 1},    {1080, 1920, banner, 1, 1},
                                    {1080, 1700, banner, 1, 0}, {0, 1920, banner, 0, 1},
                                    {1080, 1700, banner, 1, 0}, {0, 1700, banner, 0, 0},
                                    {0, 1720, edge, 0, 1},      {1080, 1720, edge, 1, 1},
                                    {1080, 1700, edge, 1, 0},   {0, 1700, edge, 0, 0}};
  const int idx[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 6, 8, 9};
  auto over = [](Color32 s, double d[3]) {
    const double a = s.a / 255.0;
    const uint8_t c[3] = {s.r, s.g, s.b};
    for (int i = 0; i < 3; ++i)
      d[i] = c[i] * a + d[i] * (1 - a);
  };
  double want[3] = {double(clear.r), double(clear.g), double(clear.b)};
  over(banner, want);
  over(edge, want);
  for (int frame = 0; frame < 4; ++frame) {
    SCOPED_TRACE("frame " + std::to_string(frame));
    device->Begin(clear);
    device->Draw(white, mesh.data(), int(mesh.size()), idx, 12);
    device->End();
    Image shot;
    ASSERT_TRUE(device->ReadPixels(shot));
    const uint8_t* p = shot.At(270, 855); // half-way down the edge, in the output's pixels
    for (int i = 0; i < 3; ++i)
      EXPECT_NEAR(p[i], want[i], 2) << "channel " << i;
  }
}

// Pictures nothing has shown for a while let their pixels go and are made again when drawn.
TEST(SoftwareDrawing, PicturesLetGoUnshownAreMadeAgainTheSame) {
  testing_support::Harness game;
  game.Load(1);
  SpritePtr panel = Sprites::Get("ui/panel"); // hidden until a game ends
  ASSERT_TRUE(panel && panel->texture);
  const Image panelBefore = panel->texture->image();
  ASSERT_TRUE(panel->texture->HasPixels());
  const Image before = Draw(*CreateOffscreenRenderDevice(W, H));
  EXPECT_EQ(Sprites::ReleaseUnshown(3600), 0u) << "just made: kept";
  EXPECT_GE(Sprites::ReleaseUnshown(0), panelBefore.rgba.size());
  EXPECT_FALSE(panel->texture->HasPixels());
  EXPECT_EQ(panel->width(), panelBefore.width);
  const Image after = Draw(*CreateOffscreenRenderDevice(W, H));
  EXPECT_TRUE(before.rgba == after.rgba);
  EXPECT_TRUE(panel->texture->image().rgba == panelBefore.rgba);
}

// A one-pixel picture stretched with a tint (a dimming veil) is blended in place: every pixel
// as SDL's own blended fill gives it, over a busy screen, at any strength, cut at the edges, on
// a picture in memory and in a window (each has its own pixel layout).
TEST(SoftwareDrawing, AVeilBlendsAsSdlsOwnFill) {
  testing_support::Harness game;
  SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
  constexpr int SW = 300, SH = 400;
  Image busy(SW, SH);
  for (int y = 0; y < SH; ++y)
    for (int x = 0; x < SW; ++x) {
      uint8_t* p = busy.At(x, y);
      p[0] = uint8_t(x * 7 + y), p[1] = uint8_t(x ^ y), p[2] = uint8_t(y * 3), p[3] = 255;
    }
  const auto screen = std::make_shared<Texture>(std::move(busy));
  Image dot(1, 1);
  std::memset(dot.At(0, 0), 255, 4);
  const auto veil = std::make_shared<Texture>(std::move(dot));
  auto quad = [](RenderDevice& d, const Texture* t, float x0, float y0, float x1, float y1,
                 Color32 c) {
    const Vertex q[4] = {
        {x0, y1, c, 0, 1}, {x1, y1, c, 1, 1}, {x1, y0, c, 1, 0}, {x0, y0, c, 0, 0}};
    const int idx[] = {0, 1, 2, 0, 2, 3};
    d.Draw(t, q, 4, idx, 6);
  };
  SDL_Window* window = SDL_CreateWindow("veil", 0, 0, SW, SH, SDL_WINDOW_HIDDEN);
  ASSERT_TRUE(window) << SDL_GetError();
  for (bool inWindow : {false, true})
    for (uint8_t a : {1, 90, 128, 254}) {
      SCOPED_TRACE(std::string(inWindow ? "window" : "memory") + ", alpha " + std::to_string(a));
      const Color32 tint{200, 40, 90, a};
      auto device = inWindow ? CreateWindowRenderDevice(window, SW, SH)
                             : CreateOffscreenRenderDevice(SW, SH, SW, SH, true);
      ASSERT_TRUE(device);
      device->Begin({0, 0, 0, 255});
      quad(*device, screen.get(), 0, 0, SW, SH, {255, 255, 255, 255});
      device->End();
      Image under;
      ASSERT_TRUE(device->ReadPixels(under));
      device->Begin({0, 0, 0, 255});
      quad(*device, screen.get(), 0, 0, SW, SH, {255, 255, 255, 255});
      quad(*device, veil.get(), -50, 30, 250, 500, tint);
      device->End();
      Image veiled;
      ASSERT_TRUE(device->ReadPixels(veiled));
      // SDL's own fill over the same pixels, in the screen's layout.
      const Uint32 format =
          inWindow ? SDL_GetWindowPixelFormat(window) : Uint32(SDL_PIXELFORMAT_RGBA32);
      SDL_Surface* read = SDL_CreateRGBSurfaceWithFormatFrom(under.rgba.data(), SW, SH, 32, SW * 4,
                                                             SDL_PIXELFORMAT_RGBA32);
      SDL_Surface* s = read ? SDL_ConvertSurfaceFormat(read, format, 0) : nullptr;
      ASSERT_TRUE(s) << SDL_GetError();
      SDL_Renderer* r = SDL_CreateSoftwareRenderer(s);
      ASSERT_TRUE(r);
      SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
      SDL_SetRenderDrawColor(r, tint.r, tint.g, tint.b, tint.a);
      const SDL_Rect fill{0, 30, 250, SH - 30};
      SDL_RenderFillRect(r, &fill);
      SDL_RenderFlush(r);
      SDL_ConvertPixels(SW, SH, format, s->pixels, s->pitch, SDL_PIXELFORMAT_RGBA32,
                        under.rgba.data(), SW * 4);
      SDL_DestroyRenderer(r);
      SDL_FreeSurface(s);
      SDL_FreeSurface(read);
      EXPECT_TRUE(veiled.rgba == under.rgba);
    }
  SDL_DestroyWindow(window);
}

} // namespace
