// In-game widgets: the frame animation's stepping and ends, and the bottom-to-top gradient.
#include "engine/gradient.h"
#include "engine/log.h"
#include "engine/render.h"
#include "engine/render_device.h"
#include "engine/time.h"
#include "engine/ui_build.h"
#include "shooting/fps_anim.h"
#include "tests/support/harness.h"

#include <gtest/gtest.h>

using namespace engine;
using testing_support::Harness;

namespace {

// ---------------------------------------------------------------- frame animation

class FrameAnim : public ::testing::Test {
protected:
  Harness h{3, 108, 192};
  std::vector<SpritePtr> frames;
  GameObject* object = nullptr;
  UIImage* image = nullptr;
  FPSContorlAnim* anim = nullptr;

  // Frames of different sizes, so the native-size step is visible too.
  void Make(int frameCount, bool loop) {
    for (int i = 0; i < frameCount; ++i) {
      auto s = std::make_shared<Sprite>();
      s->name = "frame" + std::to_string(i);
      s->texture = std::make_shared<Texture>(Image(10 + i, 20 + i));
      frames.push_back(s);
    }
    Canvas* canvas = ui::MakeCanvas("Canvas", 0);
    image = ui::MakeImage(canvas->gameObject(), "Anim", {}, frameCount ? frames[0] : nullptr);
    object = image->gameObject();
    anim = object->AddComponent<FPSContorlAnim>();
    anim->SpriteFrames = frames;
    anim->Loop = loop;
    h.Step(1);        // wakes it: takes the image, and enabling starts playback
    anim->mDelta = 0; // the engine's own first update gathered a frame's time
  }
  // One frame of animation: a time step well over 1 / FPS.
  void Tick() {
    Time::deltaTime = 0.3f;
    anim->Update();
  }
  int Shown() const {
    for (size_t i = 0; i < frames.size(); ++i)
      if (image->sprite == frames[i]) return int(i);
    return -1;
  }
};

TEST_F(FrameAnim, ForwardWithoutLoopEndsOnFrameZeroAndDeactivatesThenPlaysAgainWhenShown) {
  Make(3, false);
  ASSERT_EQ(anim->ImageSource, image);
  EXPECT_TRUE(anim->IsPlaying);
  Tick();
  EXPECT_EQ(Shown(), 1);
  EXPECT_EQ(image->rectTransform()->sizeDelta.x, 11); // resized to the picture
  Tick();
  EXPECT_EQ(Shown(), 2);
  Tick();
  EXPECT_EQ(Shown(), 0);
  EXPECT_EQ(anim->mCurFrame, 0);
  EXPECT_FALSE(anim->IsPlaying);
  EXPECT_FALSE(object->activeSelf());

  anim->Foward = false;
  object->SetActive(true);
  EXPECT_TRUE(anim->IsPlaying);
  EXPECT_TRUE(anim->Foward);
  Tick();
  EXPECT_EQ(Shown(), 1);
}

TEST_F(FrameAnim, BackwardWithoutLoopStopsBelowZeroUntilRewindOrStop) {
  Make(3, false);
  anim->PlayReverse();
  Tick();
  EXPECT_EQ(anim->mCurFrame, -1);
  EXPECT_FALSE(anim->IsPlaying);
  EXPECT_EQ(Shown(), 0); // the frame shown stays
  EXPECT_TRUE(object->activeSelf());

  anim->Resume();
  Tick();
  EXPECT_EQ(anim->mCurFrame, -2);
  EXPECT_FALSE(anim->IsPlaying);
  EXPECT_EQ(Shown(), 0);

  anim->Rewind();
  EXPECT_EQ(anim->mCurFrame, 0);
  EXPECT_TRUE(anim->IsPlaying);
  EXPECT_TRUE(anim->Foward);
  Tick();
  EXPECT_EQ(Shown(), 1);
  anim->Stop();
  EXPECT_EQ(anim->mCurFrame, 0);
  EXPECT_EQ(Shown(), 0);
  EXPECT_FALSE(anim->IsPlaying);
}

TEST_F(FrameAnim, LoopWrapsAtBothEndsAndKeepsPlaying) {
  Make(3, true);
  struct Step {
    bool forward;
    int shown;
  } steps[] = {{true, 1}, {true, 2}, {true, 0}, {false, 2}, {false, 1}, {false, 0}, {false, 2}};
  for (const Step& s : steps) {
    if (s.forward)
      anim->Play();
    else
      anim->PlayReverse();
    Tick();
    EXPECT_EQ(Shown(), s.shown);
    EXPECT_EQ(anim->mCurFrame, s.shown);
    EXPECT_TRUE(anim->IsPlaying);
  }
  EXPECT_TRUE(object->activeSelf());
}

TEST_F(FrameAnim, AdvancesOnlyPastStrictlyOneFrameTimeAndDropsTheRemainder) {
  Make(3, false);
  anim->FPS = 4; // 0.25 s a frame, exact in floats
  Time::deltaTime = 0.25f;
  anim->Update();
  EXPECT_EQ(anim->mCurFrame, 0);
  EXPECT_FLOAT_EQ(anim->mDelta, 0.25f);
  Time::deltaTime = 0.5f;
  anim->Update(); // 0.75 gathered: one frame, and the extra 0.5 is dropped
  EXPECT_EQ(anim->mCurFrame, 1);
  EXPECT_EQ(anim->mDelta, 0.0f);
  Time::deltaTime = 0.0f; // a paused game
  for (int i = 0; i < 5; ++i)
    anim->Update();
  EXPECT_EQ(anim->mCurFrame, 1);
}

TEST_F(FrameAnim, EmptyFrameListDoesNothing) {
  Make(0, false);
  Debug::Clear();
  anim->Play();
  for (int i = 0; i < 5; ++i)
    Tick();
  EXPECT_EQ(anim->mCurFrame, 0);
  EXPECT_EQ(anim->mDelta, 0.0f);
  anim->Stop();
  anim->Rewind();
  EXPECT_EQ(image->sprite, nullptr);
  EXPECT_TRUE(object->activeSelf());
  EXPECT_TRUE(Debug::Lines().empty());
}

// ---------------------------------------------------------------- gradient

UIVertex At(float y) { return {{0, y}, {9, 9, 9, 9}, {}}; }

TEST(GradientVertices, ColoursByHeightBetweenLowestAndHighest) {
  Gradient g;
  g.bottomColor = {0, 200, 255, 255};
  g.topColor = {200, 0, 55, 55};
  // Out of order on purpose: the first vertex is neither the lowest nor the highest.
  std::vector<UIVertex> v = {At(50), At(100), At(0), At(25), At(100), At(0)};
  g.ModifyVertices(v);
  const Color32 bottom = g.bottomColor, top = g.topColor;
  EXPECT_EQ(v[2].color, bottom);
  EXPECT_EQ(v[5].color, bottom);
  EXPECT_EQ(v[1].color, top);
  EXPECT_EQ(v[4].color, top);
  EXPECT_EQ(v[0].color, (Color32{100, 100, 155, 155}));
  EXPECT_EQ(v[3].color, (Color32{50, 150, 205, 205}));
}

TEST(GradientVertices, FlatMeshTakesTheBottomColour) {
  Gradient g;
  g.bottomColor = {10, 20, 30, 255};
  std::vector<UIVertex> v = {At(40), At(40), At(40)};
  g.ModifyVertices(v);
  for (const UIVertex& x : v)
    EXPECT_EQ(x.color, g.bottomColor);
  std::vector<UIVertex> none;
  g.ModifyVertices(none); // no vertices: nothing to do, nothing to read
  EXPECT_TRUE(none.empty());
}

// Keeps what the UI hands to the renderer.
class RecordingDevice : public RenderDevice {
public:
  std::vector<Vertex> vertices;
  int Width() const override { return 108; }
  int Height() const override { return 192; }
  void Begin(Color32) override { vertices.clear(); }
  void Draw(const Texture*, const Vertex* v, int n, const int*, int) override {
    vertices.insert(vertices.end(), v, v + n);
  }
  void End() override {}
  bool ReadPixels(Image&) override { return false; }
  int DrawCalls() const override { return 0; }
};

TEST(GradientOnImage, DrawnQuadRunsFromBottomToTopColourAndFollowsColourChanges) {
  Harness h{3, 108, 192};
  Canvas* canvas = ui::MakeCanvas("Canvas", 0);
  ui::Layout full;
  full.stretch = true;
  UIImage* img =
      ui::MakeImage(canvas->gameObject(), "Shade", full, Sprites::White(), {255, 0, 0, 255});
  auto* g = img->gameObject()->AddComponent<Gradient>();
  g->topColor = {250, 250, 250, 255};
  g->bottomColor = {0, 0, 100, 255};
  h.Step(1);

  RecordingDevice device;
  auto check = [&](Color32 bottom, Color32 top) {
    SceneRenderer::Render(device);
    ASSERT_GE(device.vertices.size(), 4u);
    for (const Vertex& v : device.vertices) {
      // Output pixels run from the top: y 192 is the bottom edge.
      if (v.y > 191)
        EXPECT_EQ(v.color, bottom) << v.y;
      else
        EXPECT_EQ(v.color, top) << v.y;
    }
  };
  check({0, 0, 100, 255}, {250, 250, 250, 255});

  g->topColor = {0, 255, 0, 255};
  h.Step(1); // the change must rebuild the mesh, though nothing else about the image changed
  check({0, 0, 100, 255}, {0, 255, 0, 255});

  g->SetEnabled(false);
  check({255, 0, 0, 255}, {255, 0, 0, 255}); // the image's own colour again
}

} // namespace
