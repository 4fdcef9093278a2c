// A window drawn in software redraws only where its frame differs from the last one: every
// frame must still be, pixel for pixel, the one a full redraw gives.
#include "engine/render.h"
#include "engine/render_device.h"
#include "engine/texture.h"
#include "tests/support/harness.h"

#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using namespace engine;

namespace {

constexpr int W = 1080, H = 1920;

Image Shot(RenderDevice& device) {
  Image shot;
  EXPECT_TRUE(device.ReadPixels(shot));
  return shot;
}

// Where two frames differ: the count of differing pixels and the first of them.
std::string Differences(const Image& a, const Image& b) {
  if (a.width != b.width || a.height != b.height) return "sizes differ";
  long long n = 0, first = -1;
  for (size_t i = 0; i < a.rgba.size(); i += 4)
    if (std::memcmp(&a.rgba[i], &b.rgba[i], 4) != 0) {
      if (first < 0) first = (long long)(i / 4);
      ++n;
    }
  if (n == 0) return {};
  return std::to_string(n) + " pixels differ, the first at " + std::to_string(first % a.width) +
         "," + std::to_string(first / a.width);
}

std::shared_ptr<Texture> Picture(int w, int h, bool opaque, bool round) {
  Image img(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint8_t* p = img.At(x, y);
      // Busy pixels, so that a stretch sampled a little differently shows.
      p[0] = uint8_t((x * 37 + y * 11) % 256);
      p[1] = uint8_t((x * y + 90) % 256);
      p[2] = uint8_t((x ^ y) * 5 % 256);
      const float dx = x + 0.5f - w / 2.0f, dy = y + 0.5f - h / 2.0f;
      const float r = std::sqrt(dx * dx + dy * dy) / (w / 2.0f);
      p[3] = opaque ? 255 : round ? uint8_t(r >= 1 ? 0 : 255 * (1 - r)) : uint8_t(80 + x % 170);
    }
  return std::make_shared<Texture>(std::move(img));
}

// A quad on (x, y) of the given size, turned by `degrees` about its centre.
void Quad(RenderDevice& device, const Texture* t, float x, float y, float w, float h, Color32 tint,
          float degrees = 0) {
  const float c = std::cos(degrees * 3.14159265f / 180), s = std::sin(degrees * 3.14159265f / 180);
  const float cx = x + w / 2, cy = y + h / 2;
  const float px[4] = {-w / 2, w / 2, w / 2, -w / 2}, py[4] = {h / 2, h / 2, -h / 2, -h / 2};
  const float us[4] = {0, 1, 1, 0}, vs[4] = {1, 1, 0, 0};
  Vertex q[4];
  for (int i = 0; i < 4; ++i)
    q[i] = {cx + px[i] * c - py[i] * s, cy + px[i] * s + py[i] * c, tint, us[i], vs[i]};
  const int idx[] = {0, 1, 2, 0, 2, 3};
  device.Draw(t, q, 4, idx, 6);
}

// A fan of coloured triangles turning about a point: sparks drawn as a mesh.
void Sparks(RenderDevice& device, float cx, float cy, float radius, float turn) {
  std::vector<Vertex> v{{cx, cy, {255, 255, 200, 230}, 0, 0}};
  std::vector<int> idx;
  for (int i = 0; i < 8; ++i) {
    const float a = turn + i * 0.785f;
    v.push_back({cx + radius * std::cos(a), cy + radius * std::sin(a), {255, 150, 40, 0}, 0, 0});
    v.push_back({cx + radius * std::cos(a + 0.3f),
                 cy + radius * std::sin(a + 0.3f),
                 {255, 90, 20, 60},
                 0,
                 0});
    idx.insert(idx.end(), {0, int(v.size()) - 2, int(v.size()) - 1});
  }
  device.Draw(nullptr, v.data(), int(v.size()), idx.data(), int(idx.size()));
}

TEST(ChangedRedraw, FramesMatchAFullRedrawAndRedrawLess) {
  testing_support::Harness game; // the engine up, for pictures
  const auto court = Picture(270, 480, true, false);
  const auto ball = Picture(64, 64, false, true);
  const auto star = Picture(96, 96, false, false);
  const auto panel = Picture(200, 120, false, false);
  const Color32 white{255, 255, 255, 255};
  auto frame = [&](RenderDevice& d, int f) {
    d.Begin({30, 40, 90, 255});
    // The court, stretched over the whole screen; shaken for a few frames, showing the clear
    // colour along two edges.
    const float shake = f >= 3 && f < 6 ? 7.5f * float(f - 2) : 0;
    Quad(d, court.get(), shake, shake / 2, W, H, white);
    Quad(d, star.get(), 600, 200, 300, 300, {255, 255, 255, 160}); // still, under the ball
    // Still triangles the ball rolls over: a turned picture and a shaded mesh, cut by the
    // pieces redrawn around the ball.
    Quad(d, star.get(), 250, 250, 260, 260, {255, 230, 200, 200}, 33);
    Sparks(d, 400, 500, 150, 1.0f);
    // Still, and stretched too far for a ready-stretched copy: drawn directly every frame.
    Quad(d, panel.get(), -2000, 100, 5000, 3000, {255, 255, 255, 90});
    if (f < 14) {
      Quad(d, ball.get(), 80.0f + 41.3f * f, 150.0f + 27.7f * f, 150, 150, white); // rolling
      Quad(d, star.get(), 300, 1300, 220, 220, {255, 220, 160, 255}, 9.5f * f);    // turning
      Quad(d, ball.get(), 500, 900, 360, 360, {255, 200, 90, uint8_t(120 + 25 * (f % 5))}); // glow
      Quad(d, ball.get(), 540 - 10.0f * f, 1500 - 10.0f * f, 100 + 20.0f * f, 100 + 20.0f * f,
           white); // a ring growing
      Sparks(d, 760, 1500, 180, 0.37f * f);
      Quad(d, ball.get(), -60 + 13.0f * f, 1750, 200, 200, white); // across the screen's edge
    }
    if (f >= 6 && f < 10) Quad(d, panel.get(), 90, 600, 900, 540, white); // a panel comes up
    if (f >= 8) Quad(d, star.get(), 700, 1600, 140, 140, white);          // a badge, then still
    d.End();
  };
  const std::pair<int, int> sizes[] = {{540, 960}, {1035, 1840}, {1440, 2560}, {1080, 2520}};
  for (auto [w, h] : sizes) {
    SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
    auto full = CreateOffscreenRenderDevice(W, H, w, h, true);
    auto changes = CreateOffscreenRenderDevice(W, H, w, h, true);
    ASSERT_TRUE(full && changes);
    changes->SetRedrawChangesOnly(true);
    for (int f = 0; f < 18; ++f) {
      SCOPED_TRACE("frame " + std::to_string(f));
      frame(*full, f);
      frame(*changes, f);
      EXPECT_EQ(Differences(Shot(*full), Shot(*changes)), "");
      const long long all = (long long)w * h;
      if (f == 0) {
        EXPECT_EQ(changes->RedrawnPixels(), all);
      } else if (f == 15) { // the effects are gone, the badge stays: a little changed
        EXPECT_LT(changes->RedrawnPixels(), all / 4);
      } else if (f == 17) { // nothing changed at all
        EXPECT_EQ(changes->RedrawnPixels(), 0);
      }
    }
  }
}

// A stretch cut at the screen's edge is made whole once and kept: the same picture cut in
// another size, or another part of it, must be stretched anew, not taken from the first.
TEST(ChangedRedraw, AKeptEdgeStretchIsOnlyReusedForTheSameStretch) {
  testing_support::Harness game;
  const auto star = Picture(96, 96, false, false);
  struct Cut {
    float w;
    float u1; // how much of the picture, across
  };
  auto frame = [&](RenderDevice& d, Cut c) {
    d.Begin({30, 40, 90, 255});
    const Vertex q[4] = {{-40, 400, {255, 255, 255, 255}, 0, 1},
                         {-40 + c.w, 400, {255, 255, 255, 255}, c.u1, 1},
                         {-40 + c.w, 200, {255, 255, 255, 255}, c.u1, 0},
                         {-40, 200, {255, 255, 255, 255}, 0, 0}};
    const int idx[] = {0, 1, 2, 0, 2, 3};
    d.Draw(star.get(), q, 4, idx, 6);
    d.End();
  };
  const std::pair<Cut, Cut> cases[] = {{{300, 1}, {340, 1}}, {{300, 1}, {300, 0.5f}}};
  for (auto [before, after] : cases) {
    SCOPED_TRACE(std::to_string(after.w) + " wide, " + std::to_string(after.u1) + " of it");
    auto used = CreateOffscreenRenderDevice(W, H, 540, 960, true);
    auto fresh = CreateOffscreenRenderDevice(W, H, 540, 960, true);
    ASSERT_TRUE(used && fresh);
    for (int f = 0; f < 3; ++f) {
      frame(*used, before);
      frame(*fresh, after);
    }
    frame(*used, after);
    frame(*fresh, after);
    EXPECT_EQ(Differences(Shot(*used), Shot(*fresh)), "");
  }
}

// The game itself, played: the court, balls thrown and scored, the clock and the score.
TEST(ChangedRedraw, APlayedGameMatchesAFullRedraw) {
  testing_support::Harness game(app::Scenario{.seed = 5});
  const std::pair<int, int> sizes[] = {{540, 960}, {1035, 1840}};
  std::vector<std::pair<std::unique_ptr<RenderDevice>, std::unique_ptr<RenderDevice>>> devices;
  for (auto [w, h] : sizes) {
    devices.emplace_back(CreateOffscreenRenderDevice(W, H, w, h, true),
                         CreateOffscreenRenderDevice(W, H, w, h, true));
    ASSERT_TRUE(devices.back().first && devices.back().second);
    devices.back().second->SetRedrawChangesOnly(true);
  }
  long long redrawn = 0, all = 0;
  for (int f = 0; f < 240; ++f) {
    game.Step();
    for (size_t i = 0; i < devices.size(); ++i) {
      auto& [full, changes] = devices[i];
      SceneRenderer::Render(*full);
      SceneRenderer::Render(*changes);
      if (f % 4 != 0) continue;
      SCOPED_TRACE("frame " + std::to_string(f) + ", " + std::to_string(sizes[i].first) + " wide");
      const std::string diff = Differences(Shot(*full), Shot(*changes));
      ASSERT_EQ(diff, "");
      if (f > 0) redrawn += changes->RedrawnPixels();
      all += (long long)sizes[i].first * sizes[i].second;
    }
  }
  EXPECT_LT(redrawn, all / 2) << "most of a played frame should stay as it was";
}

} // namespace
