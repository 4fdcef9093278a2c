// Ball unlocking: the rule of every condition, the queue shown one ball at a time, the choice
// of the new ball, and the challenge whistle reward paid once per cycle.
#include "core/sound_manage.h"
#include "lobby/unlock_rules.h"
#include "tests/lobby/economy_fixture.h"

using namespace engine;
using namespace economy_test;
using UC = UnlockCondition;

namespace {

// Counters are due from the target upwards: for COMBO 30, 29 is not enough and 30 is. SCORE looks
// at singleScore alone, so a totalScore of 400 does not meet 40. TRIALNUM counts entries, "#0#4#7"
// being 3 and an empty string 0, which meets a target of 0. Values without a rule, 16 and -1, are
// never due, even with a target of 0.
TEST(UnlockRules, EveryConditionRowByRow) {
  struct Case {
    UC condition;
    int target;
    void (*set)(GameInfoModel&);
    bool due;
  } cases[] = {
      {UC::NONE, 0, [](GameInfoModel&) {}, false},
      {UC::COMBO, 30, [](GameInfoModel& g) { g.totalPrefectShoot = 29; }, false},
      {UC::COMBO, 30, [](GameInfoModel& g) { g.totalPrefectShoot = 30; }, true},
      {UC::SCORE, 40, [](GameInfoModel& g) { g.singleScore = 41; }, true},
      {UC::SCORE, 40, [](GameInfoModel& g) { g.totalScore = 400; }, false},
      {UC::TOTALSCORE, 500, [](GameInfoModel& g) { g.totalScore = 500; }, true},
      {UC::LOGIN, 3, [](GameInfoModel& g) { g.totalLoginDay = 2; }, false},
      {UC::WHISTLE, 50, [](GameInfoModel& g) { g.totalWhistle = 50; }, true},
      {UC::PLAYGAME, 20, [](GameInfoModel& g) { g.totalPlayTimes = 20; }, true},
      {UC::BATTLEGAME, 10, [](GameInfoModel& g) { g.totalPvPTimes = 10; }, true},
      {UC::BATTLEWIN, 10, [](GameInfoModel& g) { g.totalPvPWins = 9; }, false},
      {UC::BATTLELOSE, 10, [](GameInfoModel& g) { g.totalPvPLose = 10; }, true},
      {UC::CLICK, 1000, [](GameInfoModel& g) { g.totalClick = 1000; }, true},
      // The statistic is the level after the highest one passed: strictly above the target.
      {UC::CHALLENGES, 20, [](GameInfoModel& g) { g.totalChallenges = 20; }, false},
      {UC::CHALLENGES, 20, [](GameInfoModel& g) { g.totalChallenges = 21; }, true},
      {UC::TRIALTIME, 5, [](GameInfoModel& g) { g.totalTrialBall = 5; }, true},
      {UC::TRIALNUM, 3, [](GameInfoModel& g) { g.totalUseBall = "#0#4#7"; }, true},
      {UC::TRIALNUM, 3, [](GameInfoModel& g) { g.totalUseBall = "#0#4"; }, false},
      {UC::TRIALNUM, 0, [](GameInfoModel& g) { g.totalUseBall = ""; }, true},
      {UC::SAVEME, 10, [](GameInfoModel& g) { g.totalSaveMe = 10; }, true},
      // The same score, exactly: one more is not it.
      {UC::SAMESCORE, 50, [](GameInfoModel& g) { g.singleScore = 50; }, true},
      {UC::SAMESCORE, 50, [](GameInfoModel& g) { g.singleScore = 51; }, false},
      {UC::SAMESCORE, 50, [](GameInfoModel& g) { g.singleScore = 49; }, false},
      {UC(16), 0, [](GameInfoModel& g) { g.singleScore = 99; }, false},
      {UC(-1), 0, [](GameInfoModel&) {}, false},
  };
  for (const Case& c : cases) {
    // Each row starts from a default model, so only the statistic it sets can make the condition
    // due.
    GameInfoModel info;
    c.set(info);
    EXPECT_EQ(unlock_rules::IsDue(c.condition, c.target, info), c.due)
        << "condition " << int(c.condition) << " target " << c.target;
  }
}

// Statistics and whistles are set before LoadLobby, because the unlock check runs by itself a
// second after the lobby loads.
class Unlocking : public EconomyTest {
protected:
  // Steps just past the 1 s delay of the check; a shorter wait would find no panel yet.
  void AfterCheck() { h.StepSeconds(1.1f); }
  // Tells the ball from the icon on the card, so the tests check what the player sees and not the
  // queue.
  int ShownBall() { return BallShownOn("unlockContent/RewardBg/BallIcon"); }
};

TEST_F(Unlocking, AFirstGameOfFortyUnlocksItsBallAfterASecond) {
  info->singleScore = 40;
  LoadLobby();
  // These steps stay short of the one-second delay; AfterCheck then carries the time past it.
  h.Step(30);
  EXPECT_FALSE(Shown("unlockContent")) << "the check waits 1 s";
  AfterCheck();
  ASSERT_TRUE(Shown("unlockContent"));
  EXPECT_EQ(ShownBall(), 3);
  EXPECT_TRUE(SavedOwned(3)) << "owned from the moment it is shown";
  EXPECT_EQ(Played(SoundManage::Instance->unlockNewBallForHomePage), 1);
  Click("unlockContent/Card/OK");
  h.StepSeconds(1.0f);
  EXPECT_FALSE(Shown("unlockContent"));
  EXPECT_EQ(GlobalVariable::currentPlayer->playerBallIndex, 0) << "OK keeps the ball in use";
}

// Ownership is saved when a ball is shown, not when it is queued, so a ball dropped from the queue
// would be lost to the player for this visit. The second OK arrives while the first is still
// closing the panel and must not use up ball 3.
TEST_F(Unlocking, TwoBallsDueShowOneAfterTheOtherAndAQuickSecondOKDropsNone) {
  info->singleScore = 40;       // ball 3
  info->totalPrefectShoot = 30; // ball 2
  LoadLobby();
  AfterCheck();
  EXPECT_EQ(ShownBall(), 2) << "catalogue order";
  EXPECT_TRUE(SavedOwned(2));
  EXPECT_FALSE(SavedOwned(3)) << "not owned before it is shown";
  Click("unlockContent/Card/OK");
  // Called directly rather than through a click, so the second press reaches the handler at once.
  Menu()->OK(); // pressed again while the panel punches away
  h.StepSeconds(0.3f);
  EXPECT_FALSE(Shown("unlockContent"));
  // 0.8 s after the confirmation in total, past the 0.5 s pause; the look at 0.3 s fell inside it.
  h.StepSeconds(0.5f);
  ASSERT_TRUE(Shown("unlockContent")) << "the next ball 0.5 s after the confirmation";
  EXPECT_EQ(ShownBall(), 3);
  EXPECT_TRUE(SavedOwned(3));
  Click("unlockContent/Card/RewardBallUse");
  h.StepSeconds(1.0f);
  EXPECT_FALSE(Shown("unlockContent"));
  EXPECT_EQ(GlobalVariable::currentPlayer->playerBallIndex, 3);
  EXPECT_NE(SaveFile().find("\"playerBallIndex\":3"), std::string::npos);
  // One sound for each ball shown; the extra OK added none.
  EXPECT_EQ(Played(SoundManage::Instance->unlockNewBallForHomePage), 2);
}

TEST_F(Unlocking, OwnedBallsAreNeverQueued) {
  info->singleScore = 40;
  LoadLobby({3});
  AfterCheck();
  EXPECT_FALSE(Shown("unlockContent"));
  // The queue is checked as well as the panel, since a ball could be waiting there without being
  // shown yet.
  EXPECT_TRUE(Menu()->unlockBallList.empty());
}

// Ball 1 is already owned and level 21 is open, so the reward is whistles: 7 + 300 = 307.
// ChallengeRewardStatus records the payment, and a second load of the lobby must leave the balance
// at 307.
TEST_F(Unlocking, TheChallengeRewardIsPaidOncePerCycle) {
  me->playerWhistle = 7;
  LoadLobby({1}, 21);
  AfterCheck();
  ASSERT_TRUE(Shown("rewardWhistle"));
  EXPECT_EQ(GlobalVariable::currentPlayer->playerWhistle, 307);
  // Whistles earned count in the statistic as well as in the balance, so it rises by the 300 paid
  // and leaves out the 7 held before.
  EXPECT_EQ(GlobalVariable::gameInfo->totalWhistle, 300);
  EXPECT_EQ(TextOf("whistleCount"), "307");
  EXPECT_TRUE(GameData::GetBool("ChallengeRewardStatus", false));
  EXPECT_NE(SaveFile().find("\"playerWhistle\":307"), std::string::npos);
  Click("rewardWhistle/Card/ChallengeRewardOK");
  h.StepSeconds(0.5f);
  EXPECT_FALSE(Shown("rewardWhistle"));

  h.Load(0); // the next lobby load of the same cycle
  AfterCheck();
  EXPECT_FALSE(Shown("rewardWhistle"));
  EXPECT_EQ(GlobalVariable::currentPlayer->playerWhistle, 307);
}

// With totalChallenges at 21, above ball 1's target of 20, the ball itself is the reward. Showing
// it must set ChallengeRewardStatus too, or the next load would find ball 1 owned with level 21
// open, the very state that pays 300 whistles.
TEST_F(Unlocking, EarningTheChallengeBallSettlesTheCyclesReward) {
  info->totalChallenges = 21;
  LoadLobby({}, 21);
  AfterCheck();
  EXPECT_EQ(ShownBall(), 1);
  EXPECT_TRUE(GameData::GetBool("ChallengeRewardStatus", false));
  // The flag must reach the save file and not just memory, in the save's own "key _|_ value" form.
  EXPECT_NE(SaveFile().find("ChallengeRewardStatus _|_ True"), std::string::npos) << SaveFile();
  h.Load(0); // ball 1 is now owned and level 21 still open: no whistles this cycle
  AfterCheck();
  EXPECT_FALSE(Shown("rewardWhistle"));
  EXPECT_EQ(GlobalVariable::currentPlayer->playerWhistle, 0);
}

} // namespace
