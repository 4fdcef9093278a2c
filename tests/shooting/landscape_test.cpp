// Landscape outputs show the portrait game centred between side bars, every scene alike.
#include "engine/device.h"
#include "engine/image.h"
#include "engine/render.h"
#include "engine/render_device.h"
#include "engine/scene.h"
#include "engine/ui.h"
#include "tests/support/harness.h"

#include <cstring>
#include <gtest/gtest.h>

using namespace engine;

namespace {

TEST(PlayArea, PortraitOutputsAreTheirOwnAreaWiderOnesGetANineBySixteenColumn) {
  // Output size, then the expected play area. A ratio of exactly 0.75 (768x1024) keeps the full
  // output, while 770x1024 is just wider and drops to 1024 * 9 / 16 = 576. For 1920x1080 the
  // column is 607.5, rounded to 608.
  struct Case {
    int ow, oh, w, h;
  } cases[] = {{1080, 1920, 1080, 1920}, {768, 1024, 768, 1024},  {823, 1920, 823, 1920},
               {1280, 720, 405, 720},    {1920, 1080, 608, 1080}, {1024, 1024, 576, 1024},
               {770, 1024, 576, 1024}};
  for (const Case& c : cases) {
    int w = 0, h = 0;
    Screen::PlayAreaFor(c.ow, c.oh, w, h);
    EXPECT_EQ(w, c.w) << c.ow << "x" << c.oh;
    EXPECT_EQ(h, c.h) << c.ow << "x" << c.oh;
  }
}

TEST(PlayArea, EveryScenesPictureSitsBetweenBarsAndItsUiInsideTheColumn) {
  for (int scene : {0, 1}) {
    testing_support::Harness h(4, 1280, 720);
    h.Load(scene);
    h.StepSeconds(0.5f);
    ASSERT_EQ(Screen::width, 405);
    // The device takes both sizes: the 405 pixel column the game is laid out in and the 1280 pixel
    // output around it.
    auto device = CreateOffscreenRenderDevice(Screen::width, Screen::height, Screen::outputWidth,
                                              Screen::outputHeight);
    SceneRenderer::Render(*device);
    Image shot;
    ASSERT_TRUE(device->ReadPixels(shot));
    ASSERT_EQ(shot.width, 1280);
    auto pixel = [&](int x, int y) { return &shot.rgba[size_t(y * shot.width + x) * 4]; };
    // One pixel well inside the left bar is the reference for all the others. The column spans
    // roughly x 437 to 842, so 430 and 850 test the bars close to its edges. Three bytes are
    // compared, leaving alpha out.
    const uint8_t* bar = pixel(10, 360);
    for (int x : {0, 200, 430, 850, 1000, 1279})
      for (int y : {0, 360, 719})
        EXPECT_EQ(std::memcmp(pixel(x, y), bar, 3), 0) << "scene " << scene << " at " << x;
    // Samples 18 rows down the middle and needs at least 11 to differ from the bar, so some rows
    // may happen to match its colour.
    int differs = 0;
    for (int y = 0; y < 720; y += 40)
      differs += std::memcmp(pixel(640, y), bar, 3) != 0;
    EXPECT_GT(differs, 10) << "the game is drawn in the middle";
    // The canvases are the column's size, so nothing is laid out beyond it.
    for (Canvas* c : Canvas::All())
      EXPECT_LE(c->size().x * c->scaleFactor(), 405.5f) << "scene " << scene;
  }
}

} // namespace
