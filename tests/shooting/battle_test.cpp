// Battles: the rival's rule and clock, the outcome table, the reward and the lost network.
#include "core/global_variable.h"
#include "engine/physics.h"
#include "engine/reachability.h"
#include "engine/scene.h"
#include "engine/storage.h"
#include "persistence/game_data.h"
#include "shooting/bola.h"
#include "shooting/bola_ai.h"
#include "shooting/gm.h"
#include "tests/support/harness.h"

#include <gtest/gtest.h>

using namespace engine;
using testing_support::Harness;

namespace {

TEST(RivalRule, HopsBelowTheHoopAndFarAboveItOnlyBeforeTheCentre) {
  struct Case {
    float hoopY;
    Vec2 ball;
    bool kanan, hop;
  } cases[] = {
      {0.1f, {0.2f, 0.1f}, true, true},    // at the hoop's height
      {0.1f, {0.2f, -0.5f}, true, true},   // below it
      {-0.3f, {-0.1f, 0.2f}, true, true},  // 0.5 above, not past the centre heading +x
      {-0.3f, {0.1f, 0.2f}, true, false},  // ... but past it
      {-0.3f, {0.1f, 0.2f}, false, true},  // heading -x, not yet past
      {0.0f, {-0.1f, 0.2f}, true, false},  // only 0.2 above
      {-0.3f, {-0.1f, 1.3f}, true, false}, // too high
  };
  for (const Case& c : cases)
    EXPECT_EQ(BolaAI::ShouldHop(c.hoopY, c.ball, c.kanan), c.hop)
        << c.hoopY << " " << c.ball.x << "," << c.ball.y;
}

class Battle : public ::testing::Test {
protected:
  Harness h{21};
  GM* gm = nullptr;
  BolaAI* rival = nullptr;
  void SetUp() override {
    GlobalVariable::isBattle = true;
    GlobalVariable::battlePlayer = std::make_shared<Player>("Rival", 1, 100, 2, 3);
    Reachability::SetOverride(true);
    SceneManager::ActivateNow(1);
    h.Step(1);
    gm = GM::gm;
    rival = GameObject::FindByName("RivalBall")->GetComponent<BolaAI>();
  }
  void PlayerOut() {
    GlobalVariable::isGameOver = true;
    gm->ShowBattleResult();
  }
  int Whistles() { return GlobalVariable::currentPlayer->playerWhistle; }
};

TEST_F(Battle, ShowsBothSidesAndStartsTheRivalsFirstHoopOnTheLeft) {
  EXPECT_TRUE(gm->battleMode->activeSelf());
  EXPECT_FALSE(gm->normalMode->activeSelf());
  EXPECT_EQ(gm->battlePlayer2Name->text, "Rival");
  EXPECT_EQ(gm->battlePlayer2Wins->text, "<color=#FF0000>3</color> Wins");
  EXPECT_TRUE(gm->aiGoalObj[1]->activeSelf());
  EXPECT_LT(gm->aiGoalObj[1]->transform().position().x, 0);
  EXPECT_GE(rival->waitTime, 0.2f - 1.0f / 60);
  EXPECT_FALSE(gm->whistle->activeSelf());
  EXPECT_TRUE(Physics2D::GetIgnoreLayerCollision(gm->playerBall->layer, rival->gameObject()->layer))
      << "the balls pass through each other";
  EXPECT_EQ(gm->aiGoalObj[1]->Find("Ring")->layer, rival->gameObject()->layer)
      << "each ball meets its own hoops";
}

TEST_F(Battle, OvertakingAfterTheRivalIsOutWinsAtOnce) {
  gm->score = 10;
  gm->aiScore = 12;
  gm->RiavlGameOver();
  EXPECT_STREQ(gm->result, "none");
  const int before = Whistles();
  gm->UpScore(4, 0.5f);
  EXPECT_STREQ(gm->result, "win");
  EXPECT_TRUE(GlobalVariable::isBattleOver);
  EXPECT_EQ(Whistles(), before + 10) << "no perfect chain pays as a chain of 1";
  EXPECT_EQ(GlobalVariable::currentPlayer->playerWins, 1);
  EXPECT_EQ(h.host().Count("submitScoreByVs"), 1);
  EXPECT_EQ(GlobalVariable::gameInfo->totalPvPWins, 1);
  EXPECT_EQ(GlobalVariable::gameInfo->totalPlayTimes, 1);
  std::string saved;
  Storage::ReadWholeFile(h.dataDir() + "/GameData.txt", saved);
  EXPECT_NE(saved.find("\"playerWins\":1"), std::string::npos)
      << "a win saves the player and the statistics";
  EXPECT_NE(saved.find("\"totalPvPWins\":1"), std::string::npos);
}

TEST_F(Battle, WaitingWhileAheadThenTheRivalOvertakes) {
  gm->score = 15;
  gm->aiScore = 9;
  PlayerOut();
  EXPECT_TRUE(gm->battleWait->activeSelf());
  EXPECT_STREQ(gm->result, "none");
  const Player before = *GlobalVariable::currentPlayer;
  gm->UpAiSocre(7, 0.5f);
  EXPECT_STREQ(gm->result, "lose");
  EXPECT_EQ(*GlobalVariable::currentPlayer, before) << "a loss changes no player field";
  EXPECT_EQ(GlobalVariable::gameInfo->totalPvPLose, 1);
  std::string saved;
  Storage::ReadWholeFile(h.dataDir() + "/GameData.txt", saved);
  EXPECT_NE(saved.find("\"totalPvPLose\":1"), std::string::npos) << "a loss saves the statistics";
}

TEST_F(Battle, WaitingWhileAheadThenTheRivalRunsOut) {
  ASSERT_NE(gm->playerBall, nullptr);
  gm->playerBall->GetComponent<Bola>()->perfectMax = 3;
  gm->score = 15;
  gm->aiScore = 9;
  PlayerOut();
  const int before = Whistles();
  gm->RiavlGameOver();
  EXPECT_STREQ(gm->result, "win");
  EXPECT_EQ(Whistles(), before + 30);
}

TEST_F(Battle, BehindWhenOutLosesAtOnce) {
  gm->score = 4;
  gm->aiScore = 9;
  PlayerOut();
  EXPECT_STREQ(gm->result, "lose") << "the rival still plays, but it is already ahead";
  EXPECT_TRUE(GlobalVariable::isBattleOver);
  EXPECT_FALSE(gm->battleWait->activeSelf());
  EXPECT_EQ(GlobalVariable::gameInfo->totalPvPLose, 1);
  EXPECT_EQ(h.Played("battleLose"), 1);
}

TEST_F(Battle, EqualScoresDecideNothingUntilBothAreOut) {
  gm->score = 5;
  gm->aiScore = 5;
  PlayerOut();
  EXPECT_STREQ(gm->result, "none");
  gm->RiavlGameOver();
  EXPECT_STREQ(gm->result, "draw");
  EXPECT_EQ(GlobalVariable::gameInfo->totalPvPTimes, 0) << "a draw counts nothing";
}

TEST_F(Battle, RivalClockShrinksOnlyAboveItsThreshold) {
  const float start = rival->maxTime;
  gm->aiScore = 9;
  rival->rb->SetVelocity({0, -1});
  GameObject* ring = gm->aiGoalObj[size_t(gm->curAiGoal)]->Find("Ring");
  rival->isPerfect = false;
  rival->OnTriggerEnter2D(*ring->GetComponent<Collider2D>()); // 9 -> 10: not above 10
  EXPECT_FLOAT_EQ(rival->maxTime, start);
  h.StepSeconds(0.55f); // the next hoop, whose ring counts again
  ring = gm->aiGoalObj[size_t(gm->curAiGoal)]->Find("Ring");
  rival->rb->SetVelocity({0, -1});
  rival->OnTriggerEnter2D(*ring->GetComponent<Collider2D>()); // 11
  EXPECT_FLOAT_EQ(rival->maxTime, start - rival->timeReduceAmount);
  EXPECT_FLOAT_EQ(rival->gameTime, rival->maxTime) << "refilled at once";
}

TEST_F(Battle, LostNetworkStopsTheBattleAndTheWarningRepeats) {
  Reachability::SetOverride(false);
  h.StepSeconds(5.1f);
  EXPECT_TRUE(GlobalVariable::isBattleOver);
  EXPECT_TRUE(gm->battleNoNetwork->activeSelf());
  h.audio().ClearCalls();
  h.StepSeconds(5.0f);
  EXPECT_EQ(h.Played("click"), 1) << "the sound repeats at the next check";
  Reachability::SetOverride(true);
  h.StepSeconds(5.0f);
  EXPECT_TRUE(GlobalVariable::isBattleOver) << "the battle stays stopped";
  EXPECT_STREQ(gm->result, "none");
}

} // namespace
