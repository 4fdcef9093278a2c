// The loading screen: its percentage climbs one a frame and the next scene replaces the current
// one only once it shows 100.
#include "engine/object.h"
#include "engine/scene.h"
#include "engine/ui.h"
#include "hud/loading.h"
#include "shooting/gm.h"
#include "tests/support/harness.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

TEST(LoadingScreen, ClimbsOneAFrameAndSwitchesOnlyAtAHundred) {
  testing_support::Harness h;
  h.Load(1);
  GM::gm->GameOverMenu(); // the way back to the lobby
  auto* loading = GM::gm->loading->GetComponent<Loading>();
  ASSERT_NE(loading, nullptr);
  int last = 0, frames = 0;
  while (SceneManager::ActiveSceneName() == "main" && frames < 300) {
    h.Step(1);
    ++frames;
    if (SceneManager::ActiveSceneName() != "main") break;
    ASSERT_TRUE(loading->progressText);
    const int shown = std::stoi(loading->progressText->text);
    EXPECT_EQ(loading->progressText->text, std::to_string(shown) + "%");
    EXPECT_TRUE(shown == last || shown == last + 1) << last << " then " << shown;
    last = shown;
  }
  EXPECT_EQ(SceneManager::ActiveSceneName(), "lobby");
  EXPECT_EQ(last, 100) << "the old scene stayed until the screen showed 100%";
  EXPECT_GE(frames, 100);
  EXPECT_LE(frames, 110);
}

} // namespace
