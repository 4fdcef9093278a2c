// "Tap to hop" shows over the court of a fresh install until the first tap, and never again.
#include "engine/input.h"
#include "engine/preferences.h"
#include "engine/scene.h"
#include "engine/ui.h"
#include "shooting/tap_hint.h"
#include "tests/support/harness.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

GameObject* Hint() { return GameObject::FindByName("TapHintSlot")->Find("TapHint"); }

TEST(TapHint, ShowsUntilTheFirstTakenTapThenNeverAgain) {
  testing_support::Harness h(8);
  h.Load(1);
  h.Step(1);
  EXPECT_TRUE(UI::IsShown(Hint()));
  h.Tap(540, 60); // the top strip: not a hop, the hint stays
  h.Step(2);
  EXPECT_TRUE(UI::IsShown(Hint()));
  h.Tap(540, 1200);
  h.Step(2);
  EXPECT_FALSE(UI::IsShown(Hint()));
  EXPECT_EQ(PlayerPrefs::GetInt(TapHint::SeenKey, 0), 1);
  PlayerPrefs::ResetForTests(); // as a new start of the game reads the file again
  SceneManager::LoadScene("main");
  h.Step(2);
  EXPECT_FALSE(UI::IsShown(Hint())) << "a later game starts without it";
}

// A mouse is told to click; a finger, or a pointer not yet known, to tap; the words follow the
// pointer the player takes up.
TEST(TapHint, SaysClickForAMouseAndTapOtherwise) {
  testing_support::Harness h(8);
  h.Load(1);
  auto words = [&](PointerKind kind) {
    Input::SetPointerKind(kind);
    h.Step(1);
    return Hint()->Find("Text")->GetComponent<Text>()->text;
  };
  EXPECT_EQ(words(PointerKind::Unknown), "Tap to hop");
  EXPECT_EQ(words(PointerKind::Mouse), "Click to hop");
  EXPECT_EQ(words(PointerKind::Touch), "Tap to hop");
  Input::SetPointerKind(PointerKind::Unknown);
}

} // namespace
