// The single game: screen fit, clock, hoops, scoring, taps, wrap-around, perfect chains, the end.
#include "core/global_variable.h"
#include "core/sound_manage.h"
#include "court/court_fit.h"
#include "engine/animator.h"
#include "engine/device.h"
#include "engine/physics.h"
#include "engine/render.h"
#include "engine/scene.h"
#include "engine/time.h"
#include "shooting/bola.h"
#include "shooting/gm.h"
#include "tests/support/harness.h"

#include <gtest/gtest.h>

using namespace engine;
using testing_support::Harness;

namespace {

// Tests the single game from its plain helpers up to a game that has ended. ShapeOfScreen,
// ScaleBackground and ClockText are checked against given values. The GameScene tests load the
// scene and often drive the ball by hand: they set its velocity or position, call its trigger,
// collision or Update method, and step the harness so that delayed work such as the next hoop's
// placement happens. Most of them step one frame first, because no hoop is active before it. The
// sound test reads the music source and the recorded audio calls.
TEST(ScreenShape, ChoosesHoopDistanceAndBackgroundWidth) {
  struct Case {
    float w, h, block, bg;
  } cases[] = {
      {1080, 1920, 0.346f, 0.3f}, // 9:16
      {1536, 2048, 0.62f, 0.4f},  // 3:4
      {580, 1000, 0.346f, 0.3f},  // 0.58 falls in 0.56..0.6
      {680, 1000, 0.5f, 0.35f},   // 0.68
      {450, 1000, 0.2f, 0.35f},   // 0.45
      {1000, 2000, 0.26f, 0.27f}, // exactly 0.5
      {600, 1000, 0.41f, 0.32f},  // exactly 0.6
      {1000, 1600, 0.44f, 0.33f}, // exactly 0.625
      {1920, 1080, 0.346f, 0.3f}, // landscape
  };
  for (const Case& c : cases) {
    const CourtShape shape = ShapeOfScreen(c.w / c.h);
    const float block = shape.hoopX, bg = shape.bgScaleX;
    EXPECT_FLOAT_EQ(block, c.block) << c.w << "x" << c.h;
    EXPECT_FLOAT_EQ(bg, c.bg) << c.w << "x" << c.h;
  }
}

// The background keeps the table's width where that covers the view, and is widened where a
// row leaves the camera's plain colour showing at the sides.
TEST(ScreenShape, TheBackgroundCoversTheViewAtEveryRow) {
  Harness game;
  GameObject* bg = GameObject::Create("GameBg");
  auto* look = bg->AddComponent<SpriteRenderer>();
  look->sprite = Sprites::Get("court/background");
  // Without a loaded picture of some height the ratio below could not be computed.
  ASSERT_TRUE(look->sprite && look->sprite->height() > 0);
  const float pictureRatio = float(look->sprite->width()) / float(look->sprite->height());
  struct Case {
    float w, h;
    bool kept; // the table's own width covers
  } cases[] = {{1080, 1920, true},  {1536, 2048, true}, {1000, 2000, true},  {450, 1000, true},
               {1000, 1600, false}, {680, 1000, false}, {1080, 1620, false}, {608, 1080, false}};
  for (const Case& c : cases) {
    const float table = ShapeOfScreen(c.w / c.h).bgScaleX;
    ScaleBackground(bg, table, c.w / c.h);
    const Vec3 scale = bg->transform().localScale();
    // The height scale is 0.3 in every row, so covering the view is a matter of width alone.
    EXPECT_FLOAT_EQ(scale.y, 0.3f);
    // The picture's shape on screen, against the view's.
    EXPECT_GE(pictureRatio * scale.x / scale.y, c.w / c.h) << c.w << "x" << c.h;
    // Rows that need widening stay within a tenth of the table: 1000x1600 starts from 0.33 and has
    // to end below 0.363.
    if (c.kept)
      EXPECT_FLOAT_EQ(scale.x, table) << c.w << "x" << c.h;
    else
      EXPECT_LT(scale.x, table * 1.1f) << c.w << "x" << c.h;
  }
}

// A half goes to the even neighbour: 19.5 gives 20, 2.5 gives 2 and 3.5 gives 4. A value just
// under zero reads 0 with no minus sign. ShortestText keeps a fraction but drops needless zeros.
TEST(ClockText, RoundsHalvesToEvenAndWritesShortestForm) {
  EXPECT_EQ(ClockText(20.0f), "20");
  EXPECT_EQ(ClockText(19.5f), "20");
  EXPECT_EQ(ClockText(19.49f), "19");
  EXPECT_EQ(ClockText(2.5f), "2");
  EXPECT_EQ(ClockText(3.5f), "4");
  EXPECT_EQ(ClockText(-0.01f), "0");
  EXPECT_EQ(ShortestText(20.0f), "20");
  EXPECT_EQ(ShortestText(7.5f), "7.5");
}

// SetUp runs no frame after activating the scene, so a test can still see the state before the
// first hoop. The pointers are taken from that scene; a test that loads it again has to fetch them
// anew.
class GameScene : public ::testing::Test {
protected:
  Harness h{11};
  GM* gm = nullptr;
  Bola* ball = nullptr;
  void SetUp() override {
    SceneManager::ActivateNow(1);
    gm = GM::gm;
    ball = gm->playerBall->GetComponent<Bola>();
  }
  // Follows curGoal, so it has to be asked again after each placement.
  GameObject* ActiveHoop() { return gm->goalObj[size_t(gm->curGoal)]; }
  // A basket, then the half second until the next hoop is placed (a ring counts once a place).
  void Basket() {
    ball->rb->SetVelocity({0, -1});
    ball->OnTriggerEnter2D(*ActiveHoop()->Find("Ring")->GetComponent<Collider2D>());
    h.StepSeconds(0.55f);
  }
  // Calls the ball's collision handler with only the touched object filled in, which needs no
  // physics step.
  void Touch(GameObject* what) {
    Collision2D c;
    c.gameObject = what;
    ball->OnCollisionEnter2D(c);
  }
};

TEST_F(GameScene, FirstHoopAppearsOnTheLeftOneFrameAfterStart) {
  EXPECT_FALSE(gm->goalObj[0]->activeSelf());
  EXPECT_FALSE(gm->goalObj[1]->activeSelf());
  h.Step(1);
  EXPECT_TRUE(gm->goalObj[1]->activeSelf());
  EXPECT_LT(gm->goalObj[1]->transform().position().x, 0);
  EXPECT_EQ(gm->curGoal, 1);
  EXPECT_EQ(gm->timeTxt->text, ShortestText(gm->maxTime));
}

TEST_F(GameScene, HoopsAlternateAndTwoQuickBasketsSwitchTwice) {
  h.Step(1);
  gm->UpScore(1, 0);
  h.Step(1);
  EXPECT_EQ(gm->curGoal, 0);
  EXPECT_GT(gm->goalObj[0]->transform().position().x, 0);
  EXPECT_FALSE(gm->goalObj[1]->activeSelf());
  // Placements fall due 0.5 s and 0.7 s after this call; the steps cover 0.9 s, so the side goes
  // from 0 to 1 and back to 0.
  gm->UpScore(1, 0.5f);
  h.StepSeconds(0.2f);
  gm->UpScore(1, 0.5f);
  h.StepSeconds(0.7f);
  EXPECT_EQ(gm->curGoal, 0) << "two placements flip the side twice";
  EXPECT_LE(std::abs(gm->goalPostionY), gm->yRange);
}

TEST_F(GameScene, ClockCountsDownAlertsAndVibratesOnceAtZero) {
  h.Step(1);
  Animator* anim = gm->canvasAnim;
  // The alert starts when two thirds of the clock are gone: the steps stop 0.2 s before that point
  // and then 0.2 s after it.
  h.StepSeconds(gm->maxTime * 2 / 3 - 0.2f);
  EXPECT_FALSE(anim->GetBool("timeAlert"));
  h.StepSeconds(0.4f);
  EXPECT_TRUE(anim->GetBool("timeAlert"));
  const int before = Device::VibrateCount();
  // About a third less 0.2 s is left, so this runs roughly 0.7 s past zero.
  h.StepSeconds(gm->maxTime / 3 + 0.5f);
  EXPECT_LE(gm->curTime(), 0);
  EXPECT_EQ(Device::VibrateCount(), before + 1);
  h.StepSeconds(1);
  EXPECT_EQ(Device::VibrateCount(), before + 1);
  EXPECT_FALSE(anim->GetBool("timeAlert"));
}

TEST_F(GameScene, ClockShrinksAtMostOncePerBasketFromTheThreshold) {
  h.Step(1);
  // The first threshold is 10 and the next lies 10 further. 14 passes 10 and moves the threshold
  // to 20; 17 changes nothing; 20 reaches it and shrinks the clock a second time.
  gm->timeReducePerScore = 10;
  gm->tempTimeReducePerScore = 10;
  const float start = gm->maxTime;
  gm->score = 8;
  gm->UpScore(6, 0); // 8 -> 14
  EXPECT_FLOAT_EQ(gm->maxTime, start - gm->timeReduceAmount);
  EXPECT_FLOAT_EQ(gm->timeReducePerScore, 20);
  gm->UpScore(3, 0); // 17: below the next threshold
  EXPECT_FLOAT_EQ(gm->maxTime, start - gm->timeReduceAmount);
  gm->UpScore(3, 0); // exactly 20
  EXPECT_FLOAT_EQ(gm->maxTime, start - 2 * gm->timeReduceAmount);
}

TEST_F(GameScene, ShrunkToNothingTheClockStaysOutAndTapsAreIgnored) {
  h.Step(1);
  gm->maxTime = 0;
  // A basket refills the clock to maxTime, which is 0 here, so it stays out.
  gm->UpScore(1, 0);
  h.Step(2);
  EXPECT_LE(gm->curTime(), 0);
  const int clicks = GlobalVariable::gameInfo->totalClick;
  h.Tap(540, 1200);
  h.Step(2);
  EXPECT_EQ(GlobalVariable::gameInfo->totalClick, clicks);
}

TEST_F(GameScene, TapFilterIgnoresTopStripPauseAndDecidedBattles) {
  h.Step(1);
  auto& clicks = GlobalVariable::gameInfo->totalClick;
  h.Tap(540, 100); // within the top 120 of 1920
  h.Step(2);
  EXPECT_EQ(clicks, 0);
  Time::timeScale = 0;
  h.Tap(540, 1200);
  h.Step(2);
  EXPECT_EQ(clicks, 0);
  Time::timeScale = 1;
  GlobalVariable::isBattleOver = true;
  h.Tap(540, 1200);
  h.Step(1);
  EXPECT_EQ(clicks, 0);
  // Either of the two shot sounds may be played, so their counts are added.
  EXPECT_EQ(h.Played("shootBall1") + h.Played("shootBall2"), 0) << "an ignored tap is silent";
  GlobalVariable::isBattleOver = false;
  h.Tap(540, 1200);
  h.Step(1);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(h.Played("shootBall1") + h.Played("shootBall2"), 1) << "a hop sounds the shot";
}

TEST_F(GameScene, WrapsOnlyOnTheSideItHeadsFor) {
  h.Step(1);
  Transform& t = gm->playerBall->transform();
  ball->kanan = false;
  // Just past the right-hand limit. Update is called by itself, with no physics step in between,
  // so y has to come through unchanged.
  t.SetPosition({ball->posBatas + 0.01f, 0.2f, 0});
  ball->Update();
  EXPECT_GT(t.position().x, ball->posBatas) << "leaving the other way is not wrapped";
  ball->kanan = true;
  ball->Update();
  EXPECT_FLOAT_EQ(t.position().x, -ball->posBatas);
  EXPECT_FLOAT_EQ(t.position().y, 0.2f);
}

// Perfect baskets pay 2, 4 and 6, giving 2, 6 and 12. Touching the board spoils the next one,
// which pays 1 and makes 13.
TEST_F(GameScene, PerfectChainScoresDoublesLightsAndSpoils) {
  h.Step(1);
  ASSERT_NE(ball->ps, nullptr) << "ball 0 has a fire effect";
  // Taken from the first hoop, whose turn comes again with the third basket; that is why the count
  // goes from 0 to 1 there.
  Animator* flames = ActiveHoop()->GetComponent<Animator>();
  Basket();
  EXPECT_EQ(gm->score, 2);
  EXPECT_TRUE(ball->normal->activeSelf());
  EXPECT_FALSE(ball->ps->activeSelf());
  Basket();
  EXPECT_EQ(gm->score, 6);
  EXPECT_TRUE(ball->ps->activeSelf());
  EXPECT_EQ(flames->TriggerCount("Terbakar"), 0);
  Basket();
  EXPECT_EQ(gm->score, 12);
  EXPECT_EQ(flames->TriggerCount("Terbakar"), 1)
      << "the third perfect in a row sets the hoop on fire";
  EXPECT_EQ(ball->perfectTxt->text, "PERFECT x3");
  EXPECT_EQ(GlobalVariable::gameInfo->totalPrefectShoot, 3);
  Touch(ActiveHoop()->Find("Board"));
  Basket();
  EXPECT_EQ(gm->score, 13);
  EXPECT_FALSE(ball->ps->activeSelf());
  EXPECT_FALSE(ball->normal->activeSelf());
  EXPECT_EQ(ball->perfectTxt->text, "");
  EXPECT_EQ(ball->GetMaxCombo(), 3);
  h.StepSeconds(0.8f);
  EXPECT_TRUE(ball->isPerfect) << "perfect again 0.75 s after the touch";
}

TEST_F(GameScene, GroundNeverSpoilsAndEachBasketFlipsTheDirection) {
  h.Step(1);
  Touch(GameObject::FindByName("Ground"));
  EXPECT_TRUE(ball->isPerfect);
  const bool before = ball->kanan;
  Basket();
  EXPECT_NE(ball->kanan, before);
}

// A basket is a ball coming down through the ring (or all but stopped in it, under 1 unit/s);
// one that rises up through it from below counts nothing.
TEST_F(GameScene, OnlyABallComingDownThroughTheRingScores) {
  h.Step(1);
  for (const float vy : {4.0f, 1.0f, 0.5f, -3.0f}) {
    const int before = gm->score;
    ball->rb->SetVelocity({0, vy});
    ball->OnTriggerEnter2D(*ActiveHoop()->Find("Ring")->GetComponent<Collider2D>());
    EXPECT_EQ(gm->score > before, vy < 1) << "a ball through the ring at vertical speed " << vy;
    h.StepSeconds(0.55f);
  }
}

TEST_F(GameScene, GameEndsOnceWhenTheClockIsOutAndTheBallRests) {
  h.Step(1);
  gm->time = 0.05f;
  int ends = 0;
  const int played = GlobalVariable::gameInfo->totalPlayTimes;
  // A ball still in the air when the clock runs out may yet score: the game waits for it.
  ball->rb->SetVelocity({0, 3});
  h.StepSeconds(0.1f);
  ASSERT_LE(gm->curTime(), 0);
  ASSERT_NE(ball->rb->velocity().y, 0);
  EXPECT_FALSE(GlobalVariable::isGameOver) << "the game is not over while the ball still moves";
  // 600 frames, or 10 s, cap the wait; a game that never ends fails at the assertion below.
  for (int i = 0; i < 600 && !GlobalVariable::isGameOver; ++i)
    h.Step(1);
  EXPECT_EQ(ball->rb->velocity().y, 0) << "the game ended on a resting ball";
  ASSERT_TRUE(GlobalVariable::isGameOver);
  ends = GlobalVariable::gameInfo->totalPlayTimes - played;
  h.StepSeconds(2);
  EXPECT_EQ(ends, 1);
  EXPECT_EQ(GlobalVariable::gameInfo->totalPlayTimes, played + 1);
  EXPECT_TRUE(gm->gameOverPanel->activeSelf());
}

TEST_F(GameScene, TotalUseBallCountsTheBallInUseOnce) {
  EXPECT_EQ(GlobalVariable::gameInfo->totalUseBall, "#0");
  // The list holds entries that start with '#', and isExist asks for one ball's number: 0 is in
  // "#0", 00 is not.
  EXPECT_TRUE(ball->isExist("0"));
  EXPECT_FALSE(ball->isExist("00"));
  SceneManager::LoadScene("main"); // a replay starts the ball again
  h.Step(2);
  EXPECT_EQ(GlobalVariable::gameInfo->totalUseBall, "#0");
  // Ball 10 is added behind 0 on the first load and not repeated on the second.
  GlobalVariable::currentPlayer->playerBallIndex = 10;
  SceneManager::LoadScene("main");
  h.Step(2);
  SceneManager::LoadScene("main");
  h.Step(2);
  EXPECT_EQ(GlobalVariable::gameInfo->totalUseBall, "#0#10");
}

TEST(SoundService, MusicRulesAndSwitches) {
  Harness h;
  SceneManager::ActivateNow(1);
  SoundManage* s = SoundManage::Instance;
  ASSERT_NE(s, nullptr);
  s->PlayGameBGM();
  // Half a second of play moves the position off 0, so that a restart would show.
  h.Step(30);
  const double at = s->musicSource->time();
  EXPECT_GT(at, 0);
  s->PlayGameBGM();
  EXPECT_GE(s->musicSource->time(), at) << "the music already playing carries on";
  s->PlayMatchBGM();
  s->PlayLobbyBGM();
  EXPECT_EQ(s->musicSource->playingClip(), s->lobby);
  EXPECT_LT(s->musicSource->time(), 0.01);
  s->TurnOnOrOffMusic(false);
  h.Step(5);
  EXPECT_TRUE(s->musicSource->isPlaying()) << "silenced by volume, not stopped";
  GlobalVariable::soundStatus = false;
  // The audio calls made so far would otherwise count in the checks below.
  h.audio().ClearCalls();
  s->HitBan();
  s->BtnClick();
  EXPECT_TRUE(h.audio().Calls().empty());
  GlobalVariable::soundStatus = true;
  s->HitBan();
  EXPECT_EQ(h.audio().Calls().size(), 1u);
}

} // namespace
