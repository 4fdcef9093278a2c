// The lobby's challenge panel: which levels are open, the reward looks, and what choosing and
// playing a level reports and sets.
#include "challenge/challenge_panel.h"
#include "core/global_variable.h"
#include "core/product_config.h"
#include "engine/scene.h"
#include "hud/loading.h"
#include "persistence/game_data.h"
#include "tests/support/harness.h"

#include <gtest/gtest.h>

using namespace engine;
using testing_support::Harness;

namespace {

// Open loads scene 0 and presses the lobby's own button, so tests write the saved values they need
// before calling it. The two pointers stay null until then, and each further Open replaces them
// with the objects of the newly loaded scene.
class ChallengePanel : public ::testing::Test {
protected:
  Harness h{5};
  GameObject* panel = nullptr;
  Challenge* challenge = nullptr;

  // The ASSERT checks leave only this helper, not the test that called it, so after a failure the
  // test runs on with whatever pointers it had.
  void Open() {
    h.Load(0);
    GameObject* button = GameObject::FindByName("OpenChallengePanel");
    ASSERT_NE(button, nullptr);
    button->GetComponent<Button>()->Click();
    h.Step(1);
    panel = GameObject::FindByName("challengePanel");
    ASSERT_NE(panel, nullptr);
    challenge = panel->GetComponent<Challenge>();
  }
  // Rows hold five levels each while level numbers run on across rows: level 7 gives (7 - 1) / 5 +
  // 1 = 2, so the path is Row2/Level7. A missing button gives null, which callers have to check
  // before use.
  ChallengeLevelItem* Level(int n) {
    const int row = (n - 1) / 5 + 1;
    GameObject* b =
        panel->Find("Card/Levels/Row" + std::to_string(row) + "/Level" + std::to_string(n));
    return b ? b->GetComponent<ChallengeLevelItem>() : nullptr;
  }
  // Collects the levels whose button can be pressed, and on the way checks that the picture and
  // the number on each item agree with that state. A missing item is reported and skipped so the
  // other levels are still checked.
  std::vector<int> OpenLevels() {
    std::vector<int> open;
    for (int n = 1; n <= 20; ++n) {
      ChallengeLevelItem* item = Level(n);
      EXPECT_NE(item, nullptr) << n;
      if (!item) continue;
      const bool pressable = item->challengeStart->interactable;
      auto* img = item->gameObject()->GetComponent<UIImage>();
      EXPECT_EQ(img->sprite, pressable ? item->actvie : item->unActive) << n;
      EXPECT_EQ(item->levelText->text, std::to_string(n));
      if (pressable) open.push_back(n);
    }
    return open;
  }
};

std::vector<int> OneTo(int n) {
  std::vector<int> v;
  for (int i = 1; i <= n; ++i)
    v.push_back(i);
  return v;
}

TEST_F(ChallengePanel, OpenLevelsFollowTheHighestOpened) {
  // The value 21 lies one past the last level and is what passing level 20 leaves behind, so the
  // expected list is capped at 20.
  for (int highest : {1, 5, 21}) {
    SCOPED_TRACE(highest);
    GameData::SetInt("ChallengeLevel", highest);
    GameData::Save(false);
    Open();
    EXPECT_EQ(OpenLevels(), OneTo(std::min(highest, 20)));
  }
}

TEST_F(ChallengePanel, ChoosingALevelReportsItsStartButNotAGameUntilPlayed) {
  GameData::SetInt("ChallengeLevel", 5);
  GameData::Save(false);
  Open();
  Level(4)->challengeStart->Click();
  EXPECT_EQ(GlobalVariable::challengeCurrentIndex, 4);
  // Looking at the last call, not just a count, also proves that nothing else was sent to the host
  // after StartLevel.
  EXPECT_EQ(h.host().calls.back().method, "StartLevel");
  EXPECT_EQ(h.host().calls.back().args, std::vector<std::string>{"Challenge-4"});
  GameObject* info = challenge->challengeInfo;
  EXPECT_TRUE(info->activeSelf());
  // The chosen index counts from 1 but the catalogue from 0, so level 4 is row 3.
  EXPECT_EQ(info->Find("Desc")->GetComponent<Text>()->text, ProductConfig::Challenges()[3].desc);
  challenge->Close();
  // The info may take up to 0.3 s to hide after Close, so it is not checked at once.
  h.StepSeconds(0.3f);
  EXPECT_FALSE(info->activeSelf());
  EXPECT_EQ(h.host().Count("TrackEvent"), 0);

  Level(4)->challengeStart->Click();
  challenge->PlayChallenge();
  GameObject* loading = challenge->loading;
  EXPECT_TRUE(loading->activeSelf());
  // Scene 2 is the one the challenge fixture loads to play a level.
  EXPECT_EQ(loading->GetComponent<Loading>()->scene, 2);
  EXPECT_EQ(h.host().calls.back().method, "TrackEvent");
  EXPECT_EQ(h.host().calls.back().args[0], "GameMode");
  EXPECT_EQ(h.host().calls.back().args[1], "GameMode=Challenge");
}

TEST_F(ChallengePanel, RewardShowsBallOneUntilOwnedAfterTheFirstWeek) {
  struct Case {
    bool owned;
    int loginDays;
    bool received;
    bool showsBall;
  } cases[] = {{false, 12, false, true}, {true, 5, false, true}, {true, 8, true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.owned) + " " + std::to_string(c.loginDays));
    GameData::Set("BALL_1", std::make_shared<BallModel>(c.owned ? 1 : 0));
    GameData::SetBool("ChallengeRewardStatus", c.received);
    // The lobby saves its statistics, so each case starts from a fresh record: the panel keeps
    // the looks of the scene when the rule does not apply.
    GameData::Set("GameInfo", std::make_shared<GameInfoModel>());
    Open();
    // This changes the live record after the panel has already been shown, so the panel must be
    // hidden and shown again before the looks can follow it.
    GlobalVariable::gameInfo->totalLoginDay = c.loginDays;
    panel->SetActive(false);
    panel->SetActive(true); // the panel reads the reward each time it is shown
    EXPECT_EQ(challenge->icon->activeSelf(), c.showsBall);
    EXPECT_EQ(challenge->whistle->activeSelf(), !c.showsBall);
    EXPECT_EQ(challenge->geted->activeSelf(), c.received);
  }
}

TEST_F(ChallengePanel, ReturningFromAChallengeReopensThePanel) {
  // Declining a save-me in the challenge scene sets the same flag. Here the lobby has to show the
  // panel with no button pressed.
  GlobalVariable::callBackForChallenge = true;
  h.Load(0);
  h.Step(1);
  GameObject* p = GameObject::FindByName("challengePanel");
  ASSERT_NE(p, nullptr);
  EXPECT_TRUE(p->activeInHierarchy());
}

} // namespace
