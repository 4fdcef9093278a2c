// The offscreen renderer: quads far outside the picture (a ball that fell off the court, a huge
// scale) draw nothing and never crash, while quads on the picture still draw.
#include "engine/image.h"
#include "engine/render.h"
#include "engine/render_device.h"
#include "engine/texture.h"

#include <gtest/gtest.h>
#include <memory>

using namespace engine;

namespace {

TEST(OffscreenRender, FarAwayQuadsDrawNothingAndNearOnesStillDraw) {
  auto device = CreateOffscreenRenderDevice(64, 64);
  ASSERT_NE(device, nullptr);
  Image red(4, 4);
  for (size_t i = 0; i < red.rgba.size(); i += 4)
    red.rgba[i] = 255, red.rgba[i + 3] = 255;
  Texture tex(red);
  const float far[] = {3e4f,   -3e4f,   1e6f, -1e6f, 5e7f,  -5e7f,
                       2.2e9f, -2.2e9f, 1e9f, -1e9f, 3e38f, -3e38f};
  device->Begin({0, 0, 0, 255});
  {
    DrawList list(*device);
    const Vec2 uvs[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    for (float a : far) {
      for (float b : far) {
        const Vec2 corners[4] = {{a, b}, {a + 40, b}, {a + 40, b - 40}, {a, b - 40}};
        list.Quad(&tex, corners, uvs, {255, 255, 255, 255});
        // Turned a little, as a rolling ball is: drawn as triangles.
        const Vec2 turned[4] = {{a, b}, {a + 40, b + 3}, {a + 37, b - 37}, {a - 3, b - 40}};
        list.Quad(&tex, turned, uvs, {255, 255, 255, 255});
        // A quad spanning from the picture to far away is clipped, not dropped.
        const Vec2 span[4] = {{-a, 60}, {a, 60}, {a, 40}, {-a, 40}};
        list.Quad(&tex, span, uvs, {255, 255, 255, 255});
      }
    }
    const Vec2 near[4] = {{10, 20}, {20, 20}, {20, 10}, {10, 10}};
    list.Quad(&tex, near, uvs, {255, 255, 255, 255});
  }
  device->End();
  Image out;
  ASSERT_TRUE(device->ReadPixels(out));
  auto at = [&](int x, int y) { return out.rgba[size_t(y * 64 + x) * 4]; };
  EXPECT_EQ(at(15, 15), 255) << "the quad on the picture is drawn";
  EXPECT_EQ(at(30, 50), 255) << "the long quad is drawn where it crosses the picture";
  EXPECT_EQ(at(40, 5), 0) << "nothing else is";
}

} // namespace
