// The free gift: the countdown on the lobby's button, the pulse at 0, the three slots, the
// amounts of the day's gifts, the button gone after the third, and a countdown that keeps
// running for the life of the process.
#include "core/sound_manage.h"
#include "engine/time.h"
#include "engine/tween.h"
#include "tests/lobby/economy_fixture.h"

using namespace engine;
using namespace economy_test;

namespace {

// Runs the free gift through its cycle: a countdown enables the lobby's button, the panel offers
// one slot, a watched video pays whistles and the wait starts again. GiftDue shortens the wait and
// TakeGift plays one whole round on top of it, so a video must be made available before TakeGift
// is called. The countdown and the day's gift index are globals that outlive a lobby load, while
// the index is also saved, and the tests check both across reloads.
class Gift : public EconomyTest {
protected:
  // Skips the wait: the next tick reaches 0.
  void GiftDue() {
    // One second is left rather than none, so the countdown reaches 0 through its own tick, which
    // is what enables the button.
    GlobalVariable::freeGiftTime = 1;
    h.StepSeconds(1.0f);
  }
  void TakeGift(int slot) {
    GiftDue();
    Click("ShowGift");
    h.Step(1);
    Click("freeGiftPanel/Card/Slot" + std::to_string(slot) + "/WatchVideo" + std::to_string(slot));
    VideoWatched("Gift");
    h.StepSeconds(0.5f);
  }
};

TEST_F(Gift, CountsDownFromTheStartThenPulsesAndOpens) {
  LoadLobby();
  h.Step(2);
  EXPECT_EQ(TextOf("freeGiftTime"), "00:02:59");
  EXPECT_FALSE(ButtonOf("ShowGift")->interactable);
  h.StepSeconds(60.0f);
  EXPECT_EQ(TextOf("freeGiftTime"), "00:01:59");
  GiftDue();
  EXPECT_EQ(TextOf("freeGiftTime"), "Free Gift");
  EXPECT_TRUE(ButtonOf("ShowGift")->interactable);
  h.StepSeconds(0.25f);
  const float pulsing = Named("ShowGift")->transform().localScale().x;
  EXPECT_GT(pulsing, 1.05f) << "it pulses";
  // Ten more seconds must not take the counter below 0.
  h.StepSeconds(10.0f);
  EXPECT_EQ(GlobalVariable::freeGiftTime, 0) << "the tick is silent at 0";
}

TEST_F(Gift, ThreeGiftsPayTenTwentyThirtyThenTheButtonGoes) {
  me->playerWhistle = 5;
  LoadLobby();
  VideosAvailable(true);
  // Running totals from 5 whistles: 5 + 10 = 15, 15 + 20 = 35, 35 + 30 = 65.
  const int expected[] = {15, 35, 65};
  for (int n = 1; n <= 3; ++n) {
    SCOPED_TRACE(n);
    TakeGift(n);
    EXPECT_EQ(GlobalVariable::currentPlayer->playerWhistle, expected[n - 1]);
    EXPECT_EQ(TextOf("whistleCount"), std::to_string(expected[n - 1]));
    EXPECT_EQ(GlobalVariable::todayGiftIndex, n);
    // The wait restarts at 180 and half a second has passed since the video, so one tick at most
    // may already be gone.
    EXPECT_GE(GlobalVariable::freeGiftTime, 179) << "the wait starts again";
    EXPECT_EQ(LastToast(), "Gift get success.");
    EXPECT_FALSE(Shown("freeGiftPanel"));
    EXPECT_NE(SaveFile().find("GiftIndex _|_ " + std::to_string(n)), std::string::npos);
    if (n < 3) {
      h.Step(60);
      // Only the prefix is compared, so 00:02:50 to 00:02:59 all pass and the exact moment of the
      // tick does not matter.
      EXPECT_EQ(TextOf("freeGiftTime").substr(0, 7), "00:02:5");
      EXPECT_FALSE(ButtonOf("ShowGift")->interactable);
    }
  }
  EXPECT_FALSE(Shown("FreeGift")) << "no fourth gift today";
  EXPECT_EQ(GlobalVariable::gameInfo->totalWhistle, 0) << "gifts are no statistic";
  h.Load(0);
  EXPECT_FALSE(Shown("FreeGift")) << "still gone after a new lobby load the same day";
}

TEST_F(Gift, SlotsShowWhatWasTakenAndOfferOnlyTheNext) {
  // The last argument is the gift index: one gift already taken, so slot 2 is next.
  LoadLobby({}, 1, 1);
  GiftDue();
  Click("ShowGift");
  h.Step(1);
  EXPECT_FALSE(Shown("freeGiftPanel/Card/Slot1/WatchVideo1"));
  EXPECT_TRUE(Shown("freeGiftPanel/Card/Slot1/Done1"));
  EXPECT_TRUE(ButtonOf("freeGiftPanel/Card/Slot2/WatchVideo2")->IsInteractable());
  EXPECT_FALSE(Shown("freeGiftPanel/Card/Slot2/Done2"));
  EXPECT_TRUE(Shown("freeGiftPanel/Card/Slot3/WatchVideo3"));
  EXPECT_FALSE(ButtonOf("freeGiftPanel/Card/Slot3/WatchVideo3")->IsInteractable());

  // A failed attempt must not use up the slot: its button still works afterwards.
  VideosAvailable(false);
  Click("freeGiftPanel/Card/Slot2/WatchVideo2");
  h.Step(1);
  EXPECT_EQ(LastToast(), "No video is available,try again later.");
  EXPECT_EQ(Played(SoundManage::Instance->nomoney), 1);
  EXPECT_TRUE(ButtonOf("freeGiftPanel/Card/Slot2/WatchVideo2")->IsInteractable());
  VideosAvailable(true);
  Click("freeGiftPanel/Card/Slot2/WatchVideo2");
  // Checked without stepping a frame, so the button has to be disabled within the click itself,
  // leaving no time for a second request.
  EXPECT_FALSE(ButtonOf("freeGiftPanel/Card/Slot2/WatchVideo2")->IsInteractable())
      << "spent while the video plays";
  EXPECT_EQ(h.host().calls.back().args, std::vector<std::string>{"Gift"});
  Click("freeGiftPanel/Card/CloseFreeGift");
  h.StepSeconds(0.5f);
  EXPECT_FALSE(Shown("freeGiftPanel"));
}

TEST_F(Gift, TheCountdownRunsForTheLifeOfTheProcessSoANewDayOffersTheGiftAgain) {
  // Three gifts taken today when the process starts; the game is left running into tomorrow.
  GlobalVariable::todayGiftIndex = 3;
  LoadLobby({}, 1, 3);
  EXPECT_FALSE(Shown("FreeGift"));
  const int before = GlobalVariable::freeGiftTime;
  // The counter keeps falling although the gift button is hidden.
  h.StepSeconds(3.0f);
  EXPECT_EQ(GlobalVariable::freeGiftTime, before - 3);
  // At most 177 seconds are left after the first three, so this brings the countdown to 0 before
  // the date changes.
  h.StepSeconds(180.0f);
  // The saved day no longer matches the device's, so the next lobby load resets the gift index.
  ASSERT_TRUE(Device::SetDate("2031-03-04"));
  h.Load(0); // back in the lobby on the next day
  EXPECT_EQ(GlobalVariable::todayGiftIndex, 0);
  ASSERT_TRUE(Shown("FreeGift"));
  EXPECT_TRUE(ButtonOf("ShowGift")->interactable);
  EXPECT_EQ(TextOf("freeGiftTime"), "Free Gift");
}

} // namespace
