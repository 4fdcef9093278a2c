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
#include "tests/shooting/battle_fixture.h"

#include <gtest/gtest.h>

using namespace engine;
using testing_support::Harness;

namespace {

// Runs battles by setting scores and calling the out, score and trigger methods directly, then
// checks the result, the player's gains and the save file. The hop rule is tested as a plain
// function with a table of positions. The outcome table plays short lists of acts on a fresh
// battle each. The Battle fixture serves the remaining tests: opening state, rival clock, scoring
// direction and lost network. Rings are looked up through curAiGoal before each trigger, since the
// next placement may use another hoop.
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

// Loads a fresh battle before each test and finds the rival by its object name, which has to exist
// by the first frame.
class Battle : public ::testing::Test {
protected:
  Harness h{21};
  GM* gm = nullptr;
  BolaAI* rival = nullptr;
  void SetUp() override {
    gm = battle_test::LoadBattle(h);
    rival = GameObject::FindByName("RivalBall")->GetComponent<BolaAI>();
  }
};

TEST_F(Battle, ShowsBothSidesAndStartsTheRivalsFirstHoopOnTheLeft) {
  EXPECT_TRUE(gm->battleMode->activeSelf());
  EXPECT_FALSE(gm->normalMode->activeSelf());
  EXPECT_EQ(gm->battlePlayer2Name->text, "Rival");
  EXPECT_EQ(gm->battlePlayer2Wins->text, "<color=#FF0000>3</color> Wins");
  EXPECT_TRUE(gm->aiGoalObj[1]->activeSelf());
  EXPECT_LT(gm->aiGoalObj[1]->transform().position().x, 0);
  // LoadBattle has already run a frame, so the wait may be one frame short: 0.2 - 1/60 is about
  // 0.183 s.
  EXPECT_GE(rival->waitTime, 0.2f - 1.0f / 60);
  EXPECT_FALSE(gm->whistle->activeSelf());
  EXPECT_TRUE(Physics2D::GetIgnoreLayerCollision(gm->playerBall->layer, rival->gameObject()->layer))
      << "the balls pass through each other";
  EXPECT_EQ(gm->aiGoalObj[1]->Find("Ring")->layer, rival->gameObject()->layer)
      << "each ball meets its own hoops";
}

// Who is out and who is ahead decide the battle; each result pays, counts and saves its own.
TEST(BattleOutcome, EachWayABattleEndsPaysCountsAndSaves) {
  enum Act { PlayerOut, RivalOut, PlayerScoresFour, RivalScoresSeven };
  struct Case {
    const char* name;
    int score, aiScore, perfectMax;
    std::vector<Act> acts;
    const char* result;                  // after the last act; "none" after each one before it
    int whistles, wins, losses, battles; // gained; totalPvPWins, totalPvPLose, totalPvPTimes
    bool waits;                          // the player is out ahead: the waiting banner shows
    const char* saved; // in the save file afterwards (none looked for after a draw)
  } cases[] = {
      // clang-format off
      {"overtaking after the rival is out wins at once (no chain pays as a chain of 1)",
       10, 12, 0, {RivalOut, PlayerScoresFour}, "win", 10, 1, 0, 1, false, "\"playerWins\":1"},
      {"ahead when out, then the rival overtakes",
       15, 9, 0, {PlayerOut, RivalScoresSeven}, "lose", 0, 0, 1, 1, true, "\"totalPvPLose\":1"},
      {"ahead when out, then the rival runs out (a chain of 3)",
       15, 9, 3, {PlayerOut, RivalOut}, "win", 30, 1, 0, 1, true, "\"totalPvPWins\":1"},
      {"behind when out loses at once, though the rival still plays",
       4, 9, 0, {PlayerOut}, "lose", 0, 0, 1, 1, false, "\"totalPvPLose\":1"},
      {"equal scores decide nothing until both are out, and a draw counts nothing",
       5, 5, 0, {PlayerOut, RivalOut}, "draw", 0, 0, 0, 0, false, nullptr},
      // clang-format on
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new harness for each case starts the totals at zero, so the table can give them as plain
    // counts.
    Harness h{21};
    GM* gm = battle_test::LoadBattle(h);
    // 0 leaves the ball's own value alone; 3 makes a chain of three, which pays 30 whistles on a
    // win.
    if (c.perfectMax) gm->playerBall->GetComponent<Bola>()->perfectMax = c.perfectMax;
    gm->score = c.score;
    gm->aiScore = c.aiScore;
    // A copy, because the battle changes the player that currentPlayer points to.
    const Player before = *GlobalVariable::currentPlayer;
    for (size_t i = 0; i < c.acts.size(); ++i) {
      // Checked ahead of every act, so a result that comes too early fails here and names the act
      // it preceded.
      EXPECT_STREQ(gm->result, "none") << "decided before act " << i + 1;
      switch (c.acts[i]) {
      case PlayerOut:
        // The flag is set by hand because no ball is played out here. ShowBattleResult then judges
        // by the scores: 15 to 9 waits, 4 to 9 loses, 5 to 5 does neither.
        GlobalVariable::isGameOver = true;
        gm->ShowBattleResult();
        EXPECT_EQ(gm->battleWait->activeSelf(), c.waits);
        break;
      case RivalOut:
        gm->RiavlGameOver();
        break;
      case PlayerScoresFour:
        // 10 + 4 = 14 passes the 12 of a rival who is already out, so the win comes with this
        // call.
        gm->UpScore(4, 0.5f);
        break;
      case RivalScoresSeven:
        // 9 + 7 = 16 passes the 15 of a player who is out and can't answer.
        gm->UpAiSocre(7, 0.5f);
        break;
      }
    }
    const bool won = std::string_view(c.result) == "win";
    EXPECT_STREQ(gm->result, c.result);
    EXPECT_TRUE(GlobalVariable::isBattleOver);
    const Player& now = *GlobalVariable::currentPlayer;
    EXPECT_EQ(now.playerWhistle - before.playerWhistle, c.whistles);
    EXPECT_EQ(now.playerWins - before.playerWins, won ? 1 : 0);
    if (!won) {
      EXPECT_EQ(now, before) << "only a win changes the player";
    }
    EXPECT_EQ(h.host().Count("submitScoreByVs"), won ? 1 : 0) << "a win goes to the leaderboard";
    EXPECT_EQ(h.Played("battleLose"), std::string_view(c.result) == "lose" ? 1 : 0);
    const GameInfoModel& info = *GlobalVariable::gameInfo;
    EXPECT_EQ(info.totalPvPWins, c.wins);
    EXPECT_EQ(info.totalPvPLose, c.losses);
    EXPECT_EQ(info.totalPvPTimes, c.battles);
    if (c.saved) {
      std::string saved;
      Storage::ReadWholeFile(h.dataDir() + "/GameData.txt", saved);
      EXPECT_NE(saved.find(c.saved), std::string::npos) << "the result is saved: " << c.saved;
    }
  }
}

TEST_F(Battle, RivalClockShrinksOnlyAboveItsThreshold) {
  const float start = rival->maxTime;
  gm->aiScore = 9;
  // The trigger counts only a ball rising slower than 1 unit/s or falling, so the rival is set
  // falling before the call.
  rival->rb->SetVelocity({0, -1});
  GameObject* ring = gm->aiGoalObj[size_t(gm->curAiGoal)]->Find("Ring");
  // Without the perfect bonus a basket is worth 1, which puts the score exactly on 10.
  rival->isPerfect = false;
  rival->OnTriggerEnter2D(*ring->GetComponent<Collider2D>()); // 9 -> 10: not above 10
  EXPECT_FLOAT_EQ(rival->maxTime, start);
  h.StepSeconds(0.55f); // the next hoop, whose ring counts again
  // The placement may have moved curAiGoal, so the old ring pointer is not reused.
  ring = gm->aiGoalObj[size_t(gm->curAiGoal)]->Find("Ring");
  rival->rb->SetVelocity({0, -1});
  rival->OnTriggerEnter2D(*ring->GetComponent<Collider2D>()); // 11
  EXPECT_FLOAT_EQ(rival->maxTime, start - rival->timeReduceAmount);
  EXPECT_FLOAT_EQ(rival->gameTime, rival->maxTime) << "refilled at once";
}

TEST_F(Battle, OnlyARivalBallComingDownThroughItsRingScores) {
  // The speeds lie on both sides of the limit: 4 and 1 count nothing, 0.5 and -3 score.
  for (const float vy : {4.0f, 1.0f, 0.5f, -3.0f}) {
    const int before = gm->aiScore;
    rival->rb->SetVelocity({0, vy});
    GameObject* ring = gm->aiGoalObj[size_t(gm->curAiGoal)]->Find("Ring");
    rival->OnTriggerEnter2D(*ring->GetComponent<Collider2D>());
    EXPECT_EQ(gm->aiScore > before, vy < 1)
        << "the rival through its ring at vertical speed " << vy;
    h.StepSeconds(0.55f);
  }
}

TEST_F(Battle, LostNetworkStopsTheBattleAndTheWarningRepeats) {
  Reachability::SetOverride(false);
  // Just over 5 s takes in the first check; the next 5 s then hold one more.
  h.StepSeconds(5.1f);
  EXPECT_TRUE(GlobalVariable::isBattleOver);
  EXPECT_TRUE(gm->battleNoNetwork->activeSelf());
  // Drops the first warning's sound, so that the count below covers only the repeat.
  h.audio().ClearCalls();
  h.StepSeconds(5.0f);
  EXPECT_EQ(h.Played("click"), 1) << "the sound repeats at the next check";
  Reachability::SetOverride(true);
  h.StepSeconds(5.0f);
  EXPECT_TRUE(GlobalVariable::isBattleOver) << "the battle stays stopped";
  EXPECT_STREQ(gm->result, "none");
}

} // namespace
