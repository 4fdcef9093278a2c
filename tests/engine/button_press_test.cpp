// A tap in the frame a panel appears goes to what the player saw, not to the panel's button;
// the next tap presses it.
#include "engine/engine.h"
#include "engine/host_bridge.h"
#include "engine/input.h"
#include "engine/object.h"
#include "engine/ui.h"
#include "engine/ui_build.h"
#include "tests/support/harness.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

// Shows its panel early in a frame, before the pointer is routed, as a basket does when its
// contact decides a battle (here through a host callback, which arrives at the frame's start).
class ShowsPanel : public Component {
public:
  GameObject* panel = nullptr;
  bool OnMessage(std::string_view, const std::string&) override {
    panel->SetActive(true);
    return true;
  }
};

TEST(ButtonPress, ATapInTheFrameAPanelAppearsDoesNotPressItsButton) {
  testing_support::Harness h;
  Canvas* canvas = ui::MakeCanvas("TestCanvas", 5);
  ui::Layout full;
  full.stretch = true;
  GameObject* panel = ui::MakeRect(canvas->gameObject(), "Panel", full)->gameObject();
  int clicks = 0;
  ui::MakeButton(panel, "Menu", full, Sprites::White(), "MENU", [&] { ++clicks; });
  panel->SetActive(false);
  auto* shower = GameObject::Create("Rules")->AddComponent<ShowsPanel>();
  shower->panel = panel;
  h.Step(1);
  HostBridge::SendCallback("Rules", "Show", "");
  h.Tap(540, 960); // pressed and released in the very frame the panel is shown
  h.Step(3);
  EXPECT_TRUE(panel->activeSelf());
  EXPECT_EQ(clicks, 0);
  h.Tap(540, 960);
  h.Step(3);
  EXPECT_EQ(clicks, 1);
}

} // namespace
