// The free trial offer before play: which ball is offered, the game played with it after the
// video, the trial over back in the lobby, and declining before a battle search.
#include "engine/random.h"
#include "engine/reachability.h"
#include "hud/loading.h"
#include "shooting/gm.h"
#include "tests/lobby/economy_fixture.h"

#include <set>

using namespace engine;
using namespace economy_test;

namespace {

// Plays through the free trial offer from the lobby's buttons to the game scene and back. Which
// balls are owned decides the offer, so the tests fix ownership first, then press a play button
// and follow either the video's report or the close button. The trial ball lives in
// GlobalVariable, which carries it across the scene change until the lobby loads again and clears
// it.
class FreeTrial : public EconomyTest {
protected:
  int OfferedBall() { return BallShownOn("freeTrialPanel/RewardBg/BallIcon"); }
  bool Loading(int scene) {
    GameObject* l = Named("Loading");
    // The leading :: is needed because this method's own name hides the Loading class inside the
    // fixture.
    return l && l->activeSelf() && l->GetComponent<::Loading>()->scene == scene;
  }
};

TEST_F(FreeTrial, TheOfferIsALockedBallNeverTheFirst) {
  LoadLobby({1});
  std::set<int> seen;
  for (int draw = 0; draw < 200; ++draw)
    seen.insert(Menu()->GetFreeTrialIndex());
  std::set<int> twoToLast;
  for (int i = 2; i < BallCount(); ++i)
    twoToLast.insert(i);
  EXPECT_EQ(seen, twoToLast) << "balls 0 and 1 owned: any of the others, each drawn";

  for (int i = 1; i < BallCount(); ++i)
    if (i != 5) ball_ownership::SetOwned(i);
  for (int draw = 0; draw < 20; ++draw)
    EXPECT_EQ(Menu()->GetFreeTrialIndex(), 5) << "only ball 5 locked";
  // With nothing left to offer the result is 0, the ball a player has from the start, so 0 doubles
  // as "no offer".
  ball_ownership::SetOwned(5);
  EXPECT_EQ(Menu()->GetFreeTrialIndex(), 0) << "every ball owned";
}

TEST_F(FreeTrial, WatchedThePlayIsWithTheOfferedBallUntilBackInTheLobby) {
  me->playerBallIndex = 4;
  // A single locked ball makes the random offer predictable: it can only be 7.
  LoadLobbyWithLocked({7});
  h.Step(1);
  EXPECT_EQ(Named("Ball")->GetComponent<UIImage>()->sprite, ProductConfig::Balls()[4].ballIcon);
  VideosAvailable(true);
  Click("SinglePlay");
  h.Step(1);
  ASSERT_TRUE(Shown("freeTrialPanel"));
  EXPECT_EQ(OfferedBall(), 7);
  EXPECT_FALSE(Loading(1)) << "the game waits behind the offer";
  Click("freeTrialPanel/Card/FreeTrialOK");
  // The tag sent with the request is the one VideoWatched reports back below, which ties the
  // reward to this offer.
  EXPECT_EQ(h.host().calls.back().args, std::vector<std::string>{"OneKeyFreeTrial"});
  h.StepSeconds(1.0f);
  EXPECT_TRUE(Shown("freeTrialPanel")) << "open until the video is reported";
  VideoWatched("OneKeyFreeTrial");
  h.StepSeconds(0.5f);
  EXPECT_FALSE(Shown("freeTrialPanel"));
  EXPECT_EQ(GlobalVariable::trialBallIndex, 7);
  EXPECT_EQ(GlobalVariable::gameInfo->totalTrialBall, 1);
  // The loading screen climbs one percent a frame, so it needs at least 100 frames, about 1.7 s,
  // before the scene changes.
  h.StepSeconds(4.0f);
  ASSERT_EQ(SceneManager::ActiveSceneIndex(), 1);
  EXPECT_FALSE(GlobalVariable::isBattle);
  EXPECT_EQ(GM::gm->playerBall->GetComponent<SpriteRenderer>()->sprite,
            ProductConfig::Balls()[7].ballIcon);
  EXPECT_EQ(h.host().Count("TrackEvent"), 2); // the video, then the game mode

  h.Load(0);
  h.Step(1);
  EXPECT_EQ(GlobalVariable::trialBallIndex, 0) << "the trial ends in the lobby";
  EXPECT_EQ(Named("Ball")->GetComponent<UIImage>()->sprite, ProductConfig::Balls()[4].ballIcon)
      << "the lobby shows the player's own ball";
}

TEST_F(FreeTrial, DeclinedBeforeABattleTheSearchStartsAndIsChargedOnce) {
  // Without a network the search is refused before the fee is taken.
  Reachability::SetOverride(true);
  me->playerWhistle = 12;
  LoadLobby();
  VideosAvailable(true);
  Click("PvP");
  h.Step(1);
  Click("StartMatch");
  h.Step(1);
  ASSERT_TRUE(Shown("freeTrialPanel"));
  EXPECT_EQ(GlobalVariable::currentPlayer->playerWhistle, 12) << "nothing charged yet";
  Click("freeTrialPanel/Card/FreeTrialClose");
  // Called directly, since Click would fail the test on a button that is no longer usable. A
  // second fee would leave 2 whistles instead of 7.
  Menu()->FreeTrialClose(); // a second press while it closes
  h.StepSeconds(0.5f);
  EXPECT_FALSE(Shown("freeTrialPanel"));
  EXPECT_TRUE(Menu()->isMatch) << "the search started";
  EXPECT_EQ(GlobalVariable::currentPlayer->playerWhistle, 7) << "one fee of 5";
  EXPECT_EQ(GlobalVariable::trialBallIndex, 0) << "the battle is played with the own ball";
}

TEST_F(FreeTrial, WithEveryBallOwnedPlayStartsAtOnce) {
  LoadLobbyWithLocked({});
  // A video is ready, so its absence cannot be why no offer appears.
  VideosAvailable(true);
  Click("SinglePlay");
  h.Step(1);
  EXPECT_FALSE(Shown("freeTrialPanel"));
  EXPECT_TRUE(Loading(1));
}

} // namespace
