// Buttons get clicks on release over themselves, the top-most one wins, and disabled ones or
// ones under a blocking panel get nothing.
#include "engine/engine.h"
#include "engine/input.h"
#include "engine/ui_build.h"

#include <gtest/gtest.h>

using namespace engine;
using namespace engine::ui;

namespace {

class ButtonTest : public ::testing::Test {
protected:
  void SetUp() override { Engine::Boot({}); }
  void TearDown() override { Engine::Shutdown(); }
  // Screen pixels from the top, as a player's finger sees them.
  void Press(float x, float y) {
    Input::BeginFrame();
    Input::InjectPointerDown(x, y);
    Engine::Frame(1.0f / 60.0f);
  }
  void Release(float x, float y) {
    Input::BeginFrame();
    Input::InjectPointerUp(x, y);
    Engine::Frame(1.0f / 60.0f);
  }
};

TEST_F(ButtonTest, ClickOnReleaseOverTheSameTopMostInteractableButton) {
  GameObject* c = MakeCanvas("Canvas", 0)->gameObject();
  int back = 0, front = 0;
  MakeButton(c, "Back", {{0.5f, 0.5f}, {0, 0}, {400, 200}}, nullptr, "", [&] { ++back; });
  Button* top =
      MakeButton(c, "Front", {{0.5f, 0.5f}, {0, 0}, {200, 200}}, nullptr, "", [&] { ++front; });
  Engine::Frame(1.0f / 60.0f);
  Press(540, 960);
  EXPECT_EQ(front, 0) << "nothing on press";
  Release(540, 960);
  EXPECT_EQ(front, 1);
  EXPECT_EQ(back, 0) << "only the top-most button";
  Press(540, 960);
  Release(900, 300); // slid off before letting go
  EXPECT_EQ(front, 1);
  top->interactable = false;
  Press(540, 960);
  Release(540, 960);
  EXPECT_EQ(front, 1);
  EXPECT_EQ(back, 0) << "a disabled button on top still hides the one below";
  Engine::Frame(1.0f / 60.0f);
  EXPECT_EQ(top->targetGraphic->tint, top->disabledColor) << "the disabled look";
}

TEST_F(ButtonTest, AFullScreenPanelBlocksTheButtonsBehindIt) {
  GameObject* c = MakeCanvas("Canvas", 0)->gameObject();
  int clicks = 0;
  MakeButton(c, "Play", {{0.5f, 0.5f}, {0, 0}, {400, 200}}, nullptr, "", [&] { ++clicks; });
  Layout full;
  full.stretch = true;
  UIImage* panel = MakeImage(c, "Panel", full, nullptr, {0, 0, 0, 128});
  Engine::Frame(1.0f / 60.0f);
  Press(540, 960);
  Release(540, 960);
  EXPECT_EQ(clicks, 0);
  panel->gameObject()->SetActive(false);
  Press(540, 960);
  Release(540, 960);
  EXPECT_EQ(clicks, 1);
}

TEST_F(ButtonTest, ScreenPointsMapIntoARectanglesOwnSpace) {
  GameObject* c = MakeCanvas("Canvas", 0)->gameObject();
  RectTransform* r = MakeRect(c, "Box", {{0, 0}, {100, 200}, {50, 50}});
  Vec2 local;
  ASSERT_TRUE(UI::ScreenPointToLocalPointInRectangle(r, {110, 230}, nullptr, local));
  EXPECT_NEAR(local.x, 10, 1e-3);
  EXPECT_NEAR(local.y, 30, 1e-3);
}

// The press area and what takes a press at its centre: the question a finger-like script click
// and a reachability check both ask.
TEST_F(ButtonTest, APressAtTheCentreOfTheAreaReachesTheButtonUnlessSomethingCoversIt) {
  GameObject* c = MakeCanvas("Canvas", 0)->gameObject();
  // 1080 x 1920 screen: a 200 x 100 button centred at canvas (340, 1060).
  Button* play =
      MakeButton(c, "Play", {{0.5f, 0.5f}, {-200, 100}, {200, 100}}, nullptr, "PLAY", nullptr);
  Engine::Frame(1.0f / 60.0f);
  UI::PressReach r = UI::ReachOf(play);
  EXPECT_TRUE(r.reaches);
  EXPECT_EQ(r.taker, play->gameObject());
  EXPECT_NEAR(r.area.x, 240, 1e-3);
  EXPECT_NEAR(r.area.y, 1010, 1e-3);
  EXPECT_NEAR(r.area.width, 200, 1e-3);
  EXPECT_NEAR(r.area.height, 100, 1e-3);

  // The press area may be larger than the picture, and a press there really lands.
  play->targetGraphic->raycastPadding = {20, 30};
  r = UI::ReachOf(play);
  EXPECT_NEAR(r.area.width, 240, 1e-3);
  EXPECT_NEAR(r.area.height, 160, 1e-3);
  EXPECT_EQ(UI::ButtonAt({240 - 10, 1010 - 20}), play) << "inside the padding";
  EXPECT_EQ(UI::ButtonAt({240 - 30, 1010}), nullptr) << "past it";

  // A button nested inside keeps its own area; a shown child picture widens the owner's.
  Button* info =
      MakeButton(play->gameObject(), "Info", {{1, 1}, {300, 0}, {50, 50}}, nullptr, "", nullptr);
  EXPECT_NEAR(UI::ReachOf(play).area.width, 240, 1e-3);
  UIImage* badge =
      MakeImage(play->gameObject(), "Badge", {{1, 0.5f}, {50, 0}, {100, 100}}, nullptr);
  EXPECT_NEAR(UI::ReachOf(play).area.width, 240 + 80, 1e-3);
  badge->raycastTarget = false;
  EXPECT_NEAR(UI::ReachOf(play).area.width, 240, 1e-3);
  EXPECT_TRUE(UI::ReachOf(info).reaches);

  // A panel above takes the press and is named; a hidden button has no area at all.
  GameObject* note = MakeRect(c, "Note", Stretched())->gameObject();
  MakeImage(note, "Dim", Stretched(), nullptr, {0, 0, 0, 160});
  r = UI::ReachOf(play);
  EXPECT_FALSE(r.reaches);
  ASSERT_NE(r.taker, nullptr);
  EXPECT_EQ(r.taker->Path(), "Canvas/Note/Dim");
  note->SetActive(false);
  EXPECT_TRUE(UI::ReachOf(play).reaches);
  play->gameObject()->SetActive(false);
  r = UI::ReachOf(play);
  EXPECT_FALSE(r.reaches);
  EXPECT_EQ(r.area.width, 0);
}

} // namespace
