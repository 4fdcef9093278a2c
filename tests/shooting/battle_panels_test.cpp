// The battle's panels: they stack in the right order, read right, and every text fits its card.
#include "core/global_variable.h"
#include "engine/device.h"
#include "engine/render.h"
#include "engine/render_device.h"
#include "engine/scene.h"
#include "engine/ui.h"
#include "shooting/gm.h"
#include "tests/shooting/battle_fixture.h"

#include <functional>
#include <gtest/gtest.h>

using namespace engine;
using testing_support::Harness;

namespace {

// Puts the battle's panels through their states by setting scores and calling the battle's methods
// directly, then reads the resulting texts, colours, sibling order and, in the last test, rendered
// pixels. SetUp loads a battle before each test. ExpectEveryTextFits walks a panel's tree and
// compares each drawn text with its box. A path given to Child has to name an existing object.
class BattlePanels : public ::testing::Test {
protected:
  Harness h{21};
  GM* gm = nullptr;
  void SetUp() override { gm = battle_test::LoadBattle(h); }
  Text* Child(GameObject* o, const char* path) { return o->Find(path)->GetComponent<Text>(); }
};

// Checks every shown, non-empty text under root, and that there is at least one: a panel
// whose words went missing fits trivially.
void ExpectEveryTextFits(GameObject* root, const std::string& what) {
  int checked = 0;
  // Held in a std::function and captured by reference so that the lambda can call itself for the
  // children.
  std::function<void(GameObject*)> walk = [&](GameObject* o) {
    // An inactive object hides its whole subtree, so the walk stops here and skips the children
    // too.
    if (!o->activeInHierarchy()) return;
    if (auto* t = o->GetComponent<Text>(); t && !t->text.empty()) {
      ++checked;
      const Rect box = t->rectTransform()->rect();
      const Vec2 drawn = t->preferredSize();
      // The extra unit leaves room for rounding: a box 200 wide accepts a text of up to 201.
      EXPECT_LE(drawn.x, box.width + 1) << "\"" << t->text << "\" runs past its box in " << what;
      EXPECT_LE(drawn.y, box.height + 1) << "\"" << t->text << "\" runs past its box in " << what;
    }
    for (auto& child : o->children())
      walk(child.get());
  };
  walk(root);
  EXPECT_GT(checked, 0) << what << " shows no text at all";
}

TEST_F(BattlePanels, EveryTextFitsItsCard) {
  gm->battleWait->SetActive(true);
  ExpectEveryTextFits(gm->battleWait, "the waiting banner");
  for (GameObject* panel : {gm->battleWarning, gm->battleNoNetwork, gm->pausePanel}) {
    panel->SetActive(true);
    h.Step(1);
    ExpectEveryTextFits(panel, panel->name);
    panel->SetActive(false);
  }
  gm->score = 14;
  gm->aiScore = 9;
  gm->BattleWin();
  h.Step(1);
  ExpectEveryTextFits(gm->battleResultPanel, "the result");
}

TEST_F(BattlePanels, TheResultCoversTheWaitingBannerAndShowsBothScores) {
  gm->score = 15;
  gm->aiScore = 9;
  GlobalVariable::isGameOver = true;
  gm->ShowBattleResult(); // ahead while the rival plays: the banner
  ASSERT_TRUE(gm->battleWait->activeSelf());
  // The score is set by hand and UpAiSocre then adds 0, so the call only has to notice that 16
  // beats 15.
  gm->aiScore = 16;
  gm->UpAiSocre(0, 0.5f); // the rival overtakes
  ASSERT_TRUE(gm->battleResultPanel->activeSelf());
  EXPECT_GT(gm->battleResultPanel->transform().GetSiblingIndex(),
            gm->battleWait->transform().GetSiblingIndex())
      << "the result panel is drawn over the banner";
  EXPECT_EQ(Child(gm->battleResultPanel, "Card/FinalScores")->text, "15 : 16");
  const Color32 lose = Child(gm->battleResultPanel, "ResultDesc")->color;
  // Closing the panel and dropping the rival to 3 lets the same battle show a win, whose colour is
  // compared with the loss.
  gm->battleResultPanel->SetActive(false);
  gm->aiScore = 3;
  gm->BattleWin();
  const Color32 win = Child(gm->battleResultPanel, "ResultDesc")->color;
  EXPECT_FALSE(win == lose) << "a loss does not wear the winner's gold";
  EXPECT_EQ(Child(gm->battleResultPanel, "Card/FinalScores")->text, "15 : 3");
}

TEST_F(BattlePanels, TheDisplayFollowsAWin) {
  // Taken before BattleWin, which raises playerWins by one; the display has to show the new count.
  const int wins = GlobalVariable::currentPlayer->playerWins;
  gm->score = 5;
  gm->aiScore = 1;
  gm->BattleWin();
  EXPECT_NE(gm->battlePlayer1Wins->text.find(std::to_string(wins + 1)), std::string::npos)
      << gm->battlePlayer1Wins->text;
  EXPECT_EQ(gm->battlePlayer1Whistle->text,
            std::to_string(GlobalVariable::currentPlayer->playerWhistle));
}

// Leaving from any panel shows the loading screen over it at once.
TEST_F(BattlePanels, TheLoadingScreenIsDrawnOverThePanelLeftFrom) {
  struct Way {
    const char* what;
    std::function<void()> leave;
  } ways[] = {
      {"result", [&] { gm->score = 4, gm->BattleWin(), gm->GameOverMenu(); }},
      {"warning", [&] { gm->BattleWarning(), gm->BattleMenu(); }},
      {"no network", [&] { gm->ShowNoNetwork(), gm->BattleMenu(); }},
  };
  for (const Way& way : ways) {
    Harness fresh{22};
    // The entries capture this and read gm when called, so leave() acts on the battle just loaded
    // and not on the fixture's.
    gm = battle_test::LoadBattle(fresh);
    way.leave();
    fresh.Step(2);
    auto device = CreateOffscreenRenderDevice(Screen::width, Screen::height);
    SceneRenderer::Render(*device);
    Image shot;
    ASSERT_TRUE(device->ReadPixels(shot));
    // A point on every panel's card, clear of the loading screen's own ball and texts.
    const uint8_t* p = &shot.rgba[size_t(600 * shot.width + 140) * 4];
    // p starts at row 600, column 140, with four bytes a pixel, so p[0] to p[2] are red, green and
    // blue; each may be 3 off.
    EXPECT_NEAR(p[0], 24, 3) << way.what;
    EXPECT_NEAR(p[1], 30, 3) << way.what;
    EXPECT_NEAR(p[2], 70, 3) << way.what;
  }
}

} // namespace
