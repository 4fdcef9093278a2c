// What the drawing back end does to save time and memory must not change a pixel: the software
// renderer's ready-stretched copies, and pictures whose pixels were let go after upload.
#include "engine/object.h"
#include "engine/render.h"
#include "engine/render_device.h"
#include "engine/texture.h"
#include "tests/support/harness.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

constexpr int W = 1080, H = 1920;

Image Draw(RenderDevice& device) {
  SceneRenderer::Render(device);
  Image shot;
  EXPECT_TRUE(device.ReadPixels(shot));
  return shot;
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
  ASSERT_EQ(direct.rgba.size(), fromCopy.rgba.size());
  EXPECT_TRUE(direct.rgba == fromCopy.rgba);
}

TEST(SoftwareDrawing, ReleasedPicturesStillDrawAndKeepNoPixels) {
  testing_support::Harness game;
  game.Load(1);
  GameObject* player = GameObject::FindWithTag("Player");
  auto* shown = player ? player->GetComponent<SpriteRenderer>() : nullptr;
  ASSERT_TRUE(shown && shown->sprite && shown->sprite->texture->HasPixels());
  const Texture& ball = *shown->sprite->texture;
  auto device = CreateOffscreenRenderDevice(W, H);
  ASSERT_TRUE(device);
  device->SetReleasePixels(true);
  const Image first = Draw(*device);
  EXPECT_FALSE(ball.HasPixels()) << "the shown ball keeps its pixels twice";
  EXPECT_EQ(ball.width(), 160);
  // Long enough for the device's clean-ups to have run several times.
  for (int i = 0; i < 250; ++i)
    SceneRenderer::Render(*device);
  const Image later = Draw(*device);
  EXPECT_TRUE(first.rgba == later.rgba);
}

// Pictures nothing has shown for a while let their pixels go and are made again when drawn.
TEST(SoftwareDrawing, PicturesLetGoUnshownAreMadeAgainTheSame) {
  testing_support::Harness game;
  game.Load(1);
  SpritePtr panel = Sprites::Get("ui/panel"); // hidden until a game ends
  ASSERT_TRUE(panel && panel->texture->HasPixels());
  const Image panelBefore = panel->texture->image();
  const Image before = Draw(*CreateOffscreenRenderDevice(W, H));
  EXPECT_EQ(Sprites::ReleaseUnshown(3600), 0u) << "just made: kept";
  EXPECT_GE(Sprites::ReleaseUnshown(0), panelBefore.rgba.size());
  EXPECT_FALSE(panel->texture->HasPixels());
  EXPECT_EQ(panel->width(), panelBefore.width);
  const Image after = Draw(*CreateOffscreenRenderDevice(W, H));
  EXPECT_TRUE(before.rgba == after.rgba);
  EXPECT_TRUE(panel->texture->image().rgba == panelBefore.rgba);
}

} // namespace
