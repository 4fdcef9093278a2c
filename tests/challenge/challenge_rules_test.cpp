// The challenge scene's rules: what each kind counts, the hoop switch, the clock, the progress a
// pass opens, one outcome per attempt and the save-me of each kind.
#include "challenge/challenge_manage.h"
#include "engine/input.h"
#include "engine/render.h"
#include "host/event_listener.h"
#include "persistence/game_data.h"
#include "tests/challenge/challenge_fixture.h"

#include <fstream>
#include <sstream>

using namespace engine;
using namespace challenge_test;

namespace {

// Builds the exact rich text of a counter, where only the target is coloured: Green(1, 3) gives "1
// / <color=#00FF00FF>3</color>".
std::string Green(int have, int want) {
  return std::to_string(have)
      .append(" / <color=#00FF00FF>")
      .append(std::to_string(want))
      .append("</color>");
}

TEST(ChallengeShape, BackgroundWidthByScreenShape) {
  struct Case {
    float w, h, bg;
  } cases[] = {
      {1080, 1920, 0.3f},
      {1000, 2000, 0.27f},
      {768, 1024, 0.4f},
      {600, 1000, 0.32f},
      {1000, 1600, 0.33f},
      {580, 1000, 0.3f},
      {680, 1000, 0.35f},
      {720, 1600, 0.3f}, // 0.45: unlike the game scene, no narrow-screen value
                         // here
      {1280, 720, 0.3f},
  };
  // Only the ratio is passed, so 1000 by 2000 stands for every screen of 0.5. Ratios of 0.58, 0.6
  // and 0.625 expect 0.3, 0.32 and 0.33, so close shapes must be told apart.
  for (const Case& c : cases)
    EXPECT_FLOAT_EQ(ChallengeManage::BgScaleFor(c.w / c.h), c.bg) << c.w << "x" << c.h;
}

// Each kind counts its own thing from the baskets the ball reports, and passes on its target.
TEST_F(ChallengeScene, EachKindCountsItsOwnBaskets) {
  // The amounts are what UpScore receives for each basket. A basket row counts one for each
  // whatever its amount, so 1, 2, 1 reads 1, 2, 3, while a score row adds them up: 2, 6, 7, 8. A
  // perfect row counts only amounts above 1, so 1, 2, 1, 4 reads 0, 1, 1, 2. A whistle row ignores
  // baskets and therefore never passes here.
  struct Case {
    const char* name;
    Row row;
    std::vector<int> amounts;
    std::vector<std::string> shown; // the counter text after each basket
    int passesAt;                   // 1-based basket that passes; 0 never
  } cases[] = {
      {"baskets",
       MakeRow(Kind::SCORE_TIME, 30, 0, 3, 0, 0, 0),
       {1, 2, 1},
       {"HIT " + Green(1, 3), "HIT " + Green(2, 3), "HIT " + Green(3, 3)},
       3},
      {"score",
       MakeRow(Kind::SCORE_TIME, 30, 8, 0, 0, 0, 0),
       {2, 4, 1, 1},
       {"2", "6", "7", "8"},
       4},
      {"perfects",
       MakeRow(Kind::PREFECT_TIMES, 30, 0, 0, 2, 0, 0),
       {1, 2, 1, 4},
       {"PERFECT " + Green(0, 2), "PERFECT " + Green(1, 2), "PERFECT " + Green(1, 2),
        "PERFECT " + Green(2, 2)},
       4},
      {"whistles",
       MakeRow(Kind::WHISTLE_MOVE, 30, 0, 0, 0, 0, 3),
       {1, 2, 4},
       {Green(0, 3), Green(0, 3), Green(0, 3)},
       0},
      {"line",
       MakeRow(Kind::LINE, 0, 0, 2, 0, 3, 0),
       {1, 1},
       {"HIT " + Green(1, 2), "HIT " + Green(2, 2)},
       2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Play(c.row);
    // The score target is tested first because the score and basket rows share one kind and differ
    // only in which target is set. The line row falls through to the basket counter.
    Text* shown = c.row.totalScore > 0                         ? gm->scoreTxt
                  : c.row.challengeType == Kind::PREFECT_TIMES ? gm->prefectText
                  : c.row.challengeType == Kind::WHISTLE_MOVE  ? gm->whistleText
                                                               : gm->shootText;
    // One harness serves all the cases, so only the difference from this count belongs to the
    // current one.
    const int finishedBefore = Calls("FinishLevel");
    for (size_t i = 0; i < c.amounts.size(); ++i) {
      gm->UpScore(c.amounts[i], 0.5f);
      EXPECT_EQ(shown->text, c.shown[i]) << "after basket " << i + 1;
      const bool passed = c.passesAt > 0 && int(i) + 1 >= c.passesAt;
      EXPECT_EQ(GlobalVariable::isChallengeOver, passed) << "after basket " << i + 1;
    }
    EXPECT_EQ(Calls("FinishLevel") - finishedBefore, c.passesAt > 0 ? 1 : 0);
    if (c.passesAt) {
      EXPECT_EQ(DescOf(gm->challengeTips), "Challenge Success!");
    }
  }
}

TEST_F(ChallengeScene, OnlyTheCountersOfTheRowShow) {
  Play(MakeRow(Kind::SCORE_TIME, 30, 0, 10, 0, 0, 0));
  EXPECT_TRUE(Shown(gm->timeObject));
  EXPECT_TRUE(Shown(gm->shootTimes));
  EXPECT_FALSE(Shown(gm->scoreObject));
  EXPECT_FALSE(Shown(gm->ballLife));
  EXPECT_EQ(gm->shootText->text, "HIT " + Green(0, 10));
}

TEST_F(ChallengeScene, ARowWithoutTimeHasNoClockAndCannotFailByTime) {
  Play(MakeRow(Kind::SCORE_TIME, 0, 0, 5, 0, 0, 0));
  // A clock that started from the row's zero and ran would have ended the attempt long before
  // this.
  h.StepSeconds(40);
  EXPECT_FALSE(Shown(gm->timeObject));
  EXPECT_FALSE(GlobalVariable::isChallengeOver);
  EXPECT_FALSE(Shown(gm->saveMePanel));
}

TEST_F(ChallengeScene, ClockTextRoundsHalvesToEven) {
  Play(MakeRow(Kind::SCORE_TIME, 30, 0, 5, 0, 0, 0));
  Time::timeScale = 0; // the clock shows what is left without counting down
  // 2.5 goes down to 2 and 3.5 up to 4, both to the even neighbour, while 29.6 rounds as usual.
  // The bar uses the unrounded time, so 2.5 fills 2.5 / 30 of it.
  for (auto [left, text] : {std::pair{2.5f, "2"}, {3.5f, "4"}, {29.6f, "30"}}) {
    gm->tempTime = left;
    h.Step(1);
    EXPECT_EQ(gm->timeText->text, text) << left;
    EXPECT_FLOAT_EQ(gm->timeProgress->fillAmount, left / 30.0f);
  }
}

// The incoming hoop's ring opens only 0.9 s after a basket: nothing counts in between, not even
// a ball dropped straight through the outgoing hoop's ring.
TEST_F(ChallengeScene, OnlyABallComingDownThroughTheRingScores) {
  Play(MakeRow(Kind::SCORE_TIME, 60, 0, 10, 0, 0, 0));
  h.StepSeconds(0.25f);
  // The limit is 1, not 0: a ball still rising at 0.5 scores, one at exactly 1 does not. The
  // trigger is called directly with no step in between, so the -3 case has to count even right
  // after the 0.5 one has scored.
  for (const float vy : {4.0f, 1.0f, 0.5f, -3.0f}) {
    const int before = gm->tempShootTimes;
    Ball()->rb->SetVelocity({0, vy});
    Ball()->OnTriggerEnter2D(*RingOf(0));
    EXPECT_EQ(gm->tempShootTimes > before, vy < 1)
        << "a ball through the ring at vertical speed " << vy;
  }
}

TEST_F(ChallengeScene, NoBasketCountsWhileTheHoopsSwitch) {
  Play(MakeRow(Kind::SCORE_TIME, 60, 0, 10, 0, 0, 0));
  EXPECT_FALSE(RingOf(0)->enabled()) << "the first hoop's ring opens when it has come in";
  h.StepSeconds(0.25f);
  ASSERT_TRUE(RingOf(0)->enabled());
  // Puts the ball at rest just above the ring, so it falls straight through under gravity alone.
  // Each call also uses up 0.3 s of the hoop switch, which the timings below rely on.
  auto dropThroughLeftRing = [&] {
    const Vec3 ring = gm->goalObj[0]->Find("Ring")->transform().position();
    gm->playerBall->transform().SetPosition({ring.x, ring.y + 0.2f, 0});
    Ball()->rb->SetVelocity({0, 0});
    h.StepSeconds(0.3f);
  };
  dropThroughLeftRing();
  ASSERT_EQ(gm->tempShootTimes, 1) << "a ball dropped through an open ring is a basket";
  EXPECT_FALSE(RingOf(0)->enabled());
  dropThroughLeftRing(); // the left hoop is still on screen, its ring closed
  EXPECT_EQ(gm->tempShootTimes, 1);
  h.StepSeconds(0.25f); // 0.85 s after the basket
  EXPECT_FALSE(RingOf(1)->enabled());
  // 0.85 s plus 0.12 s is 0.97 s, just past the 0.9 s at which the incoming ring opens. The
  // outgoing hoop must be gone by then.
  h.StepSeconds(0.12f);
  EXPECT_TRUE(RingOf(1)->enabled());
  EXPECT_FALSE(gm->goalObj[0]->activeSelf());
}

TEST_F(ChallengeScene, TiltedHoopsComeInAtWholeDegreesWithinTwentyFive) {
  Row row = MakeRow(Kind::SCORE_TIME, 0, 0, 50, 0, 0, 0);
  row.isLean = true;
  Play(row);
  for (int i = 0; i < 8; ++i) {
    // A full second outlasts the 0.9 s switch, so the hoop read next has finished coming in. The
    // target of 50 keeps the eight baskets from passing the level, and the row has no clock to run
    // out.
    h.StepSeconds(1.0f);
    GameObject* in = gm->goalObj[gm->isLeft ? 0 : 1];
    const float a = in->transform().localRotation();
    EXPECT_GE(a, -25.0f);
    EXPECT_LE(a, 25.0f);
    EXPECT_FLOAT_EQ(a, std::round(a));
    gm->UpScore(1, 0.5f);
  }
}

// ---------------------------------------------------------------- progress

std::string ReadFile(const std::string& path) {
  // A missing file reads as an empty string with no error, so comparing two reads does not by
  // itself prove that a save exists.
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST_F(ChallengeScene, PassingTheHighestOpenLevelOpensAndSavesTheNext) {
  GlobalVariable::playerChallengeIndex = 3;
  Play(MakeRow(Kind::SCORE_TIME, 30, 0, 1, 0, 0, 0), 3);
  gm->UpScore(1, 0.5f);
  EXPECT_EQ(GlobalVariable::playerChallengeIndex, 4);
  EXPECT_EQ(GlobalVariable::gameInfo->totalChallenges, 4);
  const std::string file = h.dataDir() + "/GameData.txt";
  const std::string saved = ReadFile(file);
  // Dropping the values in memory forces the next read to come from the file. The default asked
  // for is 1, so getting 4 shows that the level was really written.
  GameData::ResetForTests();
  GameData::SetDataDirForTests(h.dataDir());
  GameData::Load();
  EXPECT_EQ(GameData::GetInt("ChallengeLevel", 1), 4);

  // Level 2 is below the highest open one, now 4, so passing it ends the attempt but must leave
  // both the index and the file as they were.
  Play(MakeRow(Kind::SCORE_TIME, 30, 0, 1, 0, 0, 0), 2);
  gm->UpScore(1, 0.5f);
  EXPECT_TRUE(GlobalVariable::isChallengeOver);
  EXPECT_EQ(GlobalVariable::playerChallengeIndex, 4) << "a lower level opens nothing";
  EXPECT_EQ(ReadFile(file), saved) << "and saves nothing";
}

TEST_F(ChallengeScene, PassingLevelTwentyMakesTheIndexTwentyOne) {
  GlobalVariable::playerChallengeIndex = 20;
  Play(MakeRow(Kind::SCORE_TIME, 30, 0, 1, 0, 0, 0), 20);
  gm->UpScore(1, 0.5f);
  // The index goes one past the last level instead of stopping at 20, and the panel has to cope
  // with that value.
  EXPECT_EQ(GlobalVariable::playerChallengeIndex, 21);
  EXPECT_EQ(GlobalVariable::gameInfo->totalChallenges, 21);
}

// ---------------------------------------------------------------- one outcome per attempt

TEST_F(ChallengeScene, APassedAttemptTakesNoSecondResult) {
  Play(MakeRow(Kind::SCORE_TIME, 30, 0, 2, 0, 0, 0));
  gm->UpScore(1, 0.5f);
  gm->UpScore(1, 0.5f);
  ASSERT_EQ(Calls("FinishLevel"), 1);
  gm->UpScore(1, 0.5f); // a ball that still drops in
  // A failure reported after the pass must be dropped as well: no save-me, no FailLevel, and the
  // result stays "pass".
  gm->ChallengeFailed();
  EXPECT_EQ(Calls("FinishLevel"), 1);
  EXPECT_EQ(Calls("FailLevel"), 0);
  EXPECT_EQ(gm->tempShootTimes, 2);
  EXPECT_FALSE(Shown(gm->saveMePanel));
  EXPECT_STREQ(gm->result, "pass");
}

TEST_F(ChallengeScene, ALatePickupAfterAPassCountsNothing) {
  Play(MakeRow(Kind::WHISTLE_MOVE, 0, 0, 0, 0, 0, 1));
  // This call counts a pickup as taken, so with a target of one it passes the level at once.
  gm->CreateWhistle();
  ASSERT_EQ(Calls("FinishLevel"), 1);
  gm->CreateWhistle();
  EXPECT_EQ(gm->tempWhistle, 1);
  EXPECT_EQ(Calls("FinishLevel"), 1);
}

// The clock runs out: the save-me is offered, a basket dropping in after it passes nothing and
// puts no result over the offer; the video continues with a full clock behind the start overlay;
// the next failure is final.
TEST_F(ChallengeScene, ClockOutOffersOneSaveMeThenFails) {
  Play(MakeRow(Kind::SCORE_TIME, 3, 0, 5, 0, 0, 0));
  // Four of the five baskets are scored before any time passes, leaving the attempt one short, so
  // a late basket would pass it if it still counted.
  for (int i = 0; i < 4; ++i)
    gm->UpScore(1, 0.5f);
  h.StepSeconds(3.1f);
  ASSERT_TRUE(GlobalVariable::isChallengeOver);
  EXPECT_TRUE(Shown(gm->saveMePanel));
  EXPECT_FALSE(Shown(gm->challengeTips));
  // The failure is not reported while the save-me is still on offer.
  EXPECT_EQ(Calls("FailLevel"), 0);
  EXPECT_EQ(gm->timeText->text, "0");

  gm->UpScore(1, 0.5f); // the fifth basket, too late
  EXPECT_EQ(gm->tempShootTimes, 4);
  EXPECT_EQ(Calls("FinishLevel"), 0);
  EXPECT_FALSE(Shown(gm->challengeTips));

  gm->ChallengeSaveMeOk();
  EXPECT_EQ(h.host().calls.back().method, "showVideo");
  EXPECT_EQ(h.host().calls.back().args, std::vector<std::string>{"ChallengeSaveMe"});
  // Plays the part of the host answering the video request, under the same tag it was asked with.
  // The step after it lets the scene handle the answer.
  HostBridge::SendCallback(EventListener::ObjectName, "VideoRewardResult", "ChallengeSaveMe");
  h.Step(1);
  EXPECT_FALSE(GlobalVariable::isChallengeOver);
  // Full again; the video's result arrives at a frame's start, whose step still counts once.
  EXPECT_NEAR(gm->tempTime, 3.0f, 1.01f / 60.0f);
  EXPECT_EQ(gm->shootText->text, "HIT " + Green(4, 5));
  // The attempt is open again but time stands still until PlayGame is called, so the refilled
  // clock loses nothing while the player gets ready.
  EXPECT_EQ(Time::timeScale, 0.0f);
  EXPECT_TRUE(Shown(gm->touchScreen));
  // Time is stopped here, so the panel has to finish hiding without any scaled time passing.
  h.StepSeconds(0.5f);
  EXPECT_FALSE(Shown(gm->saveMePanel));

  gm->PlayGame();
  h.StepSeconds(3.1f);
  EXPECT_TRUE(Shown(gm->challengeTips));
  EXPECT_EQ(DescOf(gm->challengeTips), "Challenge Fail!");
  EXPECT_EQ(Calls("FailLevel"), 1);
  EXPECT_FALSE(Shown(gm->saveMePanel));
  EXPECT_STREQ(gm->result, "fail");

  HostBridge::SendCallback(EventListener::ObjectName, "VideoRewardResult", "ChallengeSaveMe");
  h.Step(1);
  EXPECT_TRUE(GlobalVariable::isChallengeOver) << "a late video does not reopen a failed attempt";
}

TEST_F(ChallengeScene, DecliningTheSaveMeGoesBackWithoutAFailureReport) {
  Play(MakeRow(Kind::SCORE_TIME, 1, 0, 5, 0, 0, 0));
  // The clock of one second has just run out, which brings up the offer.
  h.StepSeconds(1.1f);
  ASSERT_TRUE(Shown(gm->saveMePanel));
  gm->ChallengeSaveMeClose();
  EXPECT_TRUE(Shown(gm->loading));
  EXPECT_EQ(gm->loading->GetComponent<Loading>()->scene, 0);
  EXPECT_EQ(Calls("FailLevel"), 0);
  // The lobby reads this flag when it loads and reopens the challenge panel.
  EXPECT_TRUE(GlobalVariable::callBackForChallenge);
}

TEST_F(ChallengeScene, TheObstacleFreezesTheBallAndTheSaveMePutsItBack) {
  Row row = MakeRow(Kind::SCORE_TIME, 30, 0, 5, 0, 0, 0);
  row.isObstacle = true;
  Play(row);
  ASSERT_TRUE(Shown(gm->ObstacleLight));
  const Vec3 bar = gm->ObstacleLight->transform().position();
  // The ball starts 0.3 below the bar and moves up at 6, so it reaches it after roughly 0.05 s,
  // well within the time stepped.
  gm->playerBall->transform().SetPosition({0, bar.y - 0.3f, 0});
  Ball()->rb->SetVelocity({0, 6});
  h.StepSeconds(0.3f);
  ASSERT_TRUE(GlobalVariable::isChallengeOver);
  EXPECT_EQ(Ball()->rb->bodyType, BodyType::Static);
  EXPECT_TRUE(Shown(gm->saveMePanel));
  gm->ChallengeFailed(); // a second touch after the end
  EXPECT_FALSE(Shown(gm->challengeTips));

  // Calls the reward's continuation directly, so no video has to be asked for or answered.
  gm->ChallengeSaveMeCallBack();
  const Vec3 back = gm->playerBall->transform().position();
  EXPECT_FLOAT_EQ(back.x, 0);
  EXPECT_FLOAT_EQ(back.y, 1.1f);
  EXPECT_EQ(Ball()->rb->bodyType, BodyType::Dynamic);
  gm->PlayGame();
  // A dynamic body alone would not prove that play goes on: time is held until PlayGame, so the
  // ball has to be seen dropping from 1.1.
  h.StepSeconds(0.3f);
  EXPECT_LT(gm->playerBall->transform().position().y, 1.0f) << "the ball falls again";
}

// ---------------------------------------------------------------- the line

TEST_F(ChallengeScene, TheLineFlagFollowsTheSwing) {
  Play(MakeRow(Kind::LINE, 0, 0, 2, 0, 3, 0));
  for (auto [at, left] : {std::pair{0.25f, true},
                          {0.75f, false},
                          {1.4f, false},
                          {1.75f, true},
                          {2.4f, true},
                          {2.75f, false}}) {
    // Subtracting the current time makes each step land on an absolute moment, so rounding to
    // whole frames does not add up. The samples fit a first swing left of half a second, then a
    // full second each way, turning near 0.5, 1.5 and 2.5 s.
    h.StepSeconds(at - Time::time);
    EXPECT_EQ(gm->isLineLeft, left) << "at " << at << " s";
  }
}

TEST_F(ChallengeScene, EveryTapCostsALifeAndNoneGoesBelowZero) {
  Play(MakeRow(Kind::LINE, 0, 0, 2, 0, 3, 0));
  EXPECT_EQ(gm->ballLifeText->text, "3");
  GameObject* first = gm->challengeBall.get();
  ASSERT_NE(first, nullptr);
  h.StepSeconds(0.1f);
  h.Tap(540, 1000); // in the first half second the line swings left
  h.StepSeconds(0.1f);
  EXPECT_EQ(gm->tempLife, 2);
  // The tap takes the ball off the line, so it no longer swings along, and sends it the way the
  // line was moving.
  EXPECT_EQ(first->transform().parent(), nullptr);
  EXPECT_LT(first->GetComponent<Rigidbody2D>()->velocity().x, 0);
  h.Tap(540, 1000); // pushed again in flight
  // Taps on a ball already in flight cost lives too, so the three lives are gone without a second
  // ball being hung.
  h.Step(3);
  h.Tap(540, 1000);
  h.Step(3);
  EXPECT_EQ(gm->tempLife, 0);
  h.Tap(540, 1000); // nothing left to spend
  h.Step(3);
  EXPECT_EQ(gm->tempLife, 0);
  EXPECT_EQ(gm->ballLifeText->text, "0");
}

TEST_F(ChallengeScene, TheLastBallLandingShortFailsAndTheSaveMeHangsANewOne) {
  Play(MakeRow(Kind::LINE, 0, 0, 2, 0, 1, 0));
  h.Tap(540, 1000);
  // The tap spends the only life, but the attempt ends only once the ball has come down, since it
  // could still score on the way.
  h.StepSeconds(2.0f); // the ball falls to the ground
  ASSERT_TRUE(GlobalVariable::isChallengeOver);
  EXPECT_TRUE(Shown(gm->saveMePanel));
  EXPECT_FALSE(gm->challengeBall);
  gm->ChallengeSaveMeCallBack();
  h.Step(1);
  EXPECT_EQ(gm->tempLife, 1);
  EXPECT_EQ(gm->ballLifeText->text, "1");
  ASSERT_TRUE(gm->challengeBall);
  // The new ball hangs from the line and is kinematic, so it swings along instead of falling until
  // it is tapped.
  EXPECT_EQ(gm->challengeBall->transform().parent(), &gm->line->transform());
  EXPECT_EQ(gm->challengeBall->GetComponent<Rigidbody2D>()->bodyType, BodyType::Kinematic);
}

TEST_F(ChallengeScene, ABallThatLandsWithLivesLeftIsReplaced) {
  Play(MakeRow(Kind::LINE, 0, 0, 2, 0, 3, 0));
  GameObject* first = gm->challengeBall.get();
  h.Tap(540, 1000);
  h.StepSeconds(2.0f);
  EXPECT_FALSE(GlobalVariable::isChallengeOver);
  ASSERT_TRUE(gm->challengeBall);
  // The first ball may be gone by now, so its pointer is only compared, never read through.
  EXPECT_NE(gm->challengeBall.get(), first);
  // The tap took the one life, from 3 to 2; landing and being replaced cost nothing more.
  EXPECT_EQ(gm->tempLife, 2);
}

// ---------------------------------------------------------------- the pickups

TEST_F(ChallengeScene, PickupsStartAtACornerAndDriftWithinBounds) {
  // The loop below takes at most 1800 / 150 = 12 pickups, far from the target of 50, so the level
  // cannot end and stop new ones from coming.
  Play(MakeRow(Kind::WHISTLE_MOVE, 0, 0, 0, 0, 0, 50));
  EXPECT_EQ(gm->whistleText->text, Green(0, 50));
  int seen = 0;
  Ref<GameObject> last;
  for (int frame = 0; frame < 60 * 30 && seen < 8; ++frame) {
    h.Step(1);
    GameObject* p = gm->whistleObject.get();
    // There are frames with no pickup on screen; they use up the frame budget but check nothing.
    if (!p) continue;
    const Vec3 at = p->transform().position();
    // A different object means a new pickup. Its position is checked on the first frame it is
    // seen, before it can drift far from its corner.
    if (last.get() != p) {
      EXPECT_FLOAT_EQ(std::abs(at.x), 0.6f);
      EXPECT_FLOAT_EQ(std::abs(at.y), 1.25f);
      last = p;
      ++seen;
    }
    EXPECT_GE(at.x, -0.6f);
    // The upper bounds leave 0.01 of slack for a drift step that slightly overshoots; the lower
    // ones leave none.
    EXPECT_LE(at.x, 0.61f);
    EXPECT_GE(at.y, -1.25f);
    EXPECT_LE(at.y, 1.26f);
    // Takes the current pickup every 150 frames, so that others have to appear.
    if (frame % 150 == 149) gm->CreateWhistle();
  }
  EXPECT_GE(seen, 6);
}

TEST_F(ChallengeScene, ReversedLevelsHopAwayFromTheFirstHoop) {
  Row row = MakeRow(Kind::SCORE_TIME, 30, 0, 3, 0, 0, 0);
  Play(row);
  EXPECT_FALSE(Ball()->kanan);
  row.isReverse = true;
  // Each Play loads the scene again, so Ball() is asked anew instead of keeping a pointer from the
  // first run.
  Play(row);
  EXPECT_TRUE(Ball()->kanan);
}

TEST_F(ChallengeScene, AnyTouchSpoilsThePerfectBasketForThreeQuarters) {
  Play(MakeRow(Kind::PREFECT_TIMES, 30, 0, 0, 3, 0, 0));
  gm->playerBall->transform().SetPosition({0, -1.2f, 0});
  Ball()->rb->SetVelocity({0, 0});
  h.StepSeconds(0.3f); // lands on the ground
  EXPECT_FALSE(Ball()->isPerfect);
  // Back in mid-air and moving up, the ball touches nothing that would spoil it again, and 0.8 s
  // is just over the three quarters the spoiling lasts.
  gm->playerBall->transform().SetPosition({0, 0, 0});
  Ball()->rb->SetVelocity({0, 3});
  h.StepSeconds(0.8f);
  EXPECT_TRUE(Ball()->isPerfect);
}

} // namespace
