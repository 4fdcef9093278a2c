// Game end, pause and continue: what is shown, counted and saved at each way out, and the
// advert chance that grows with every game end without one.
#include "core/global_variable.h"
#include "engine/input.h"
#include "engine/preferences.h"
#include "engine/random.h"
#include "engine/scene.h"
#include "engine/storage.h"
#include "engine/time.h"
#include "persistence/game_data.h"
#include "shooting/bola.h"
#include "shooting/gm.h"
#include "tests/support/harness.h"

#include <gtest/gtest.h>

using namespace engine;
using testing_support::Harness;

namespace {

// Drives a game's endings and pauses by calling the panel methods directly, then compares panels,
// counters, stored preferences and the save file. The fixture loads the game scene and runs one
// frame. The host's scripted answer to videoAdIsReady picks the path: with "true" ShowSaveMe opens
// the continue panel, and without it the game goes straight to its end. The advert test uses its
// own harness and sets gameOverAd by hand, so that chance decides only the share of videos.
class GameEnd : public ::testing::Test {
protected:
  Harness h{5};
  GM* gm = nullptr;
  void SetUp() override {
    SceneManager::ActivateNow(1);
    h.Step(1);
    gm = GM::gm;
  }
  std::string SavedFile() {
    std::string text;
    Storage::ReadWholeFile(h.dataDir() + "/GameData.txt", text);
    return text;
  }
  Text* PanelText(const char* path) { return gm->gameOverPanel->Find(path)->GetComponent<Text>(); }
};

TEST_F(GameEnd, WithoutAVideoTheGameIsOverAtOnceAndSaved) {
  gm->score = 7;
  // A value to look for in the save file, to show that this end wrote it.
  GlobalVariable::currentPlayer->playerWhistle = 3;
  gm->ShowSaveMe();
  EXPECT_FALSE(gm->saveMePanel->activeSelf());
  EXPECT_TRUE(gm->gameOverPanel->activeSelf());
  EXPECT_EQ(PanelText("Score")->text, "7");
  EXPECT_EQ(PanelText("High Score/HighScore")->text, "7");
  EXPECT_EQ(PlayerPrefs::GetInt("highScore", 0), 7);
  EXPECT_EQ(h.host().Count("submitScoreByScore"), 1);
  EXPECT_EQ(GlobalVariable::gameInfo->totalPlayTimes, 1);
  EXPECT_NE(SavedFile().find("\"playerWhistle\":3"), std::string::npos);
}

TEST_F(GameEnd, AnEqualHighScoreIsNeitherStoredNorSubmitted) {
  // Stored and new score are the same 9, so only a strictly higher score may count as a record.
  PlayerPrefs::SetInt("highScore", 9);
  gm->score = 9;
  gm->GameOver();
  EXPECT_EQ(h.host().Count("submitScoreByScore"), 0);
  EXPECT_EQ(PanelText("High Score/HighScore")->text, "9");
}

TEST_F(GameEnd, ContinuingTwiceThenTheThirdEndIsFinal) {
  h.host().answers["videoAdIsReady"] = "true";
  const std::string saved = SavedFile();
  for (int round = 0; round < 2; ++round) {
    gm->ShowSaveMe();
    ASSERT_TRUE(gm->saveMePanel->activeSelf());
    gm->WatchVideo();
    // Both the flag and the callback are driven by hand, with no wait for a video; the callback
    // has to clear the flag and refill the clock.
    GlobalVariable::isGameOver = true;
    gm->SaveMeCallBack();
    EXPECT_FALSE(gm->saveMePanel->activeSelf());
    EXPECT_FALSE(GlobalVariable::isGameOver);
    EXPECT_FLOAT_EQ(gm->time, gm->maxTime);
  }
  EXPECT_EQ(h.host().Count("showVideo"), 2);
  EXPECT_EQ(GlobalVariable::gameInfo->totalSaveMe, 2);
  EXPECT_EQ(SavedFile(), saved) << "a continue saves nothing";
  gm->ShowSaveMe();
  gm->CancelSaveMe();
  EXPECT_TRUE(gm->gameOverPanel->activeSelf());
}

TEST_F(GameEnd, PauseFreezesTimeAndEachWayOutSavesAsItShould) {
  gm->PauseGame();
  EXPECT_EQ(Time::timeScale, 0);
  EXPECT_TRUE(gm->pausePanel->activeSelf());
  const float clock = gm->time;
  // With timeScale 0 the frames still run, but nothing comes off the clock, hence the exact
  // comparison.
  h.StepSeconds(1);
  EXPECT_EQ(gm->time, clock);
  gm->PauseResume();
  EXPECT_EQ(Time::timeScale, 1);

  const std::string saved = SavedFile();
  gm->PauseGame();
  gm->PauseReplay();
  EXPECT_EQ(SavedFile(), saved) << "a replay from the pause panel saves nothing";
  h.Step(2);
  // The replay loads the scene again, so the pointer from SetUp is out of date.
  gm = GM::gm;
  GlobalVariable::currentPlayer->playerWhistle = 4;
  gm->PauseGame();
  gm->PauseMenu();
  EXPECT_NE(SavedFile().find("\"playerWhistle\":4"), std::string::npos)
      << "leaving saves the whistles";
  EXPECT_EQ(GlobalVariable::gameInfo->totalPlayTimes, 0) << "but counts no game";
  EXPECT_TRUE(gm->loading->activeSelf());
  h.StepSeconds(2.5f);
  EXPECT_EQ(SceneManager::ActiveSceneIndex(), 0);
}

TEST_F(GameEnd, TheBackKeyPausesEvenWhenAlreadyPaused) {
  gm->PauseGame();
  // Removes the first pause's advert call, so the 1 below belongs to the back key.
  h.host().calls.clear();
  Input::InjectKey(KeyCode::Back);
  gm->Update();
  EXPECT_EQ(Time::timeScale, 0);
  EXPECT_EQ(h.host().Count("showInterstitialForPausePage"), 1);
}

TEST(AdvertRule, TheChanceGrowsByTenUntilAnAdvertBringsItBackToTwenty) {
  Harness h{8};
  SceneManager::ActivateNow(1);
  h.Step(1);
  GM* gm = GM::gm;
  GlobalVariable::gameOverAd = 0; // no draw from 0 to 100 is below 0: no advert, and 10 more
  gm->ShowAd();
  EXPECT_EQ(GlobalVariable::gameOverAd, 10);
  EXPECT_EQ(h.host().Count("showInterstitialForGamePage"), 0);
  GlobalVariable::gameOverAd = 101; // past 100 every draw is below: an advert for certain
  gm->ShowAd();
  EXPECT_EQ(GlobalVariable::gameOverAd, 20);
  EXPECT_EQ(h.host().Count("showInterstitialForGamePage"), 1) << "no video ready: an interstitial";
  h.host().answers["videoAdIsReady"] = "true";
  int videos = 0;
  for (int i = 0; i < 40; ++i) {
    // Set again each round, since an advert puts it back to 20.
    GlobalVariable::gameOverAd = 101;
    const int before = h.host().Count("showVideo");
    gm->ShowAd();
    videos += h.host().Count("showVideo") - before;
  }
  // 40 adverts at about one in two give some 20 videos; 6 to 34 pass, which leaves wide room for
  // chance.
  EXPECT_GT(videos, 5) << "with a video ready, about half the adverts are videos";
  EXPECT_LT(videos, 35);
}

} // namespace
