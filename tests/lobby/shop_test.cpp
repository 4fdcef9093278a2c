// The ball shop: one entry per ball made once, each entry's buttons by ownership, the progress
// texts, buying (the exact price included), choosing, and the trial after a video.
#include "core/sound_manage.h"
#include "lobby/center_on_child.h"
#include "lobby/shop_item.h"
#include "lobby/unlock_rules.h"
#include "tests/lobby/economy_fixture.h"

using namespace engine;
using namespace economy_test;
using UC = UnlockCondition;

namespace {

// The text is "statistic / target" and is not clamped at the target: singleScore 30 against 21
// reads "30 / 21". TRIALNUM counts the entries of totalUseBall, so "#0#3" gives 2. NONE has a
// fixed text, and the value 16, which has no rule, gives nullopt rather than an empty string.
TEST(ShopProgress, TextsByCondition) {
  struct Case {
    UC condition;
    int target;
    // A plain function pointer, so a row's lambda must not capture anything.
    void (*set)(GameInfoModel&);
    std::optional<std::string> text;
  } cases[] = {
      {UC::NONE, 0, [](GameInfoModel&) {}, "Default"},
      {UC::COMBO, 50, [](GameInfoModel& g) { g.totalPrefectShoot = 12; }, "12 / 50"},
      // Levels passed: one less than the statistic, never below 0.
      {UC::CHALLENGES, 20, [](GameInfoModel& g) { g.totalChallenges = 0; }, "0 / 20"},
      {UC::CHALLENGES, 20, [](GameInfoModel& g) { g.totalChallenges = 1; }, "0 / 20"},
      {UC::CHALLENGES, 20, [](GameInfoModel& g) { g.totalChallenges = 21; }, "20 / 20"},
      {UC::SAMESCORE, 21, [](GameInfoModel& g) { g.singleScore = 30; }, "30 / 21"},
      {UC::TRIALNUM, 5, [](GameInfoModel& g) { g.totalUseBall = "#0#3"; }, "2 / 5"},
      {UC(16), 5, [](GameInfoModel&) {}, std::nullopt},
  };
  for (const Case& c : cases) {
    // A fresh model for each row, so a statistic set by one row cannot leak into the next.
    GameInfoModel info;
    c.set(info);
    EXPECT_EQ(unlock_rules::ProgressText(c.condition, c.target, info), c.text) << int(c.condition);
  }
}

// Tests fill `me` and `info` before LoadLobby; once the lobby is loaded they read and change the
// player through GlobalVariable instead. The entries are looked up only after Open.
class Shop : public EconomyTest {
protected:
  void Open() {
    Click("ShowShop");
    h.Step(2);
  }
  // Builds the path of an entry or of something inside it: Item(3, "Button/Get") is
  // "BallItem3/Button/Get", and Item(3) is the entry itself.
  std::string Item(int ball, const std::string& child = "") {
    return "BallItem" + std::to_string(ball) + (child.empty() ? "" : "/" + child);
  }
  // Which of the entry's four controls it has out (on the screen or not): Get, Use, Choose,
  // Trial.
  std::string State(int ball) {
    // The loop order fixes the order of the names, so a locked ball for sale reads "Get,Trial",
    // never "Trial,Get". A control that does not exist counts as not out.
    std::string s;
    for (const char* c : {"Get", "Use", "Choose", "Trial"}) {
      GameObject* o = Named(Item(ball, std::string("Button/") + c));
      if (o && o->activeInHierarchy()) s += s.empty() ? c : std::string(",") + c;
    }
    return s;
  }
  // Pages the list to the ball's entry, as the arrows would, and lets it settle.
  void PageTo(int ball) {
    // The ball index serves as the page index because the entries stand in ball order, one to a
    // page.
    Named("ShopScroll")->GetComponent<UUICenterOnChild>()->SetCurrentPageIndex(ball);
    h.StepSeconds(1.5f);
    // A failed ASSERT leaves only this helper; the calling test runs on.
    ASSERT_TRUE(Shown(Item(ball))) << ball;
  }
};

TEST_F(Shop, EntriesAreMadeOnceAndShowTheirBallsState) {
  info->totalChallenges = 1;
  me->playerBallIndex = 2;
  // Balls 2 and 5 are given as owned. Ball 0 is not in the list, yet it is expected to be owned
  // below.
  LoadLobby({2, 5});
  Open();
  ASSERT_TRUE(Shown("shopPanel"));
  EXPECT_EQ(int(Named("shopContent")->children().size()), BallCount());
  for (int i = 0; i < BallCount(); ++i)
    EXPECT_EQ(Named(Item(i))->GetComponent<ShopItem>()->index, i);
  EXPECT_TRUE(Shown(Item(0)) && Shown(Item(1))) << "the first page and its neighbour";
  EXPECT_FALSE(Shown(Item(5))) << "entries off the screen are not drawn";
  // The control names are easy to swap: "Choose" marks the ball in use, "Use" an owned ball that
  // could be put in use.
  EXPECT_EQ(State(2), "Choose") << "owned, in use";
  EXPECT_EQ(State(0), "Use") << "owned";
  EXPECT_EQ(State(3), "Get,Trial") << "locked, for sale";
  EXPECT_EQ(State(1), "Trial") << "locked, not for sale";
  EXPECT_EQ(TextOf(Item(3, "Button/Get/Price")), "80");
  EXPECT_EQ(TextOf(Item(0, "Condition/Progress/ProgressText")), "Default");
  EXPECT_EQ(TextOf(Item(1, "Condition/Progress/ProgressText")), "0 / 20");
  EXPECT_EQ(TextOf(Item(3, "Condition/ConditionDesc")), ProductConfig::Balls()[3].unlockDesc);
  EXPECT_EQ(Named(Item(3, "Icon"))->GetComponent<UIImage>()->sprite,
            ProductConfig::Balls()[3].ballIcon);

  Click("CloseShop");
  h.StepSeconds(0.5f);
  EXPECT_FALSE(Shown("shopPanel"));
  Open();
  EXPECT_EQ(int(Named("shopContent")->children().size()), BallCount()) << "entries reused";
}

TEST_F(Shop, AnArrowIsDisabledOnThePagePastWhichItCannotMove) {
  LoadLobby();
  Open();
  // Gives left then right as 0 or 1, so "01" means only the right arrow works. The step comes
  // first to let the buttons follow the page change.
  auto arrows = [&] {
    h.Step(1);
    return std::to_string(ButtonOf("ToLeft")->IsInteractable()) +
           std::to_string(ButtonOf("ToRight")->IsInteractable());
  };
  EXPECT_EQ(arrows(), "01") << "the first page";
  Click("ToRight");
  EXPECT_EQ(arrows(), "11") << "a middle page";
  Named("ShopScroll")->GetComponent<UUICenterOnChild>()->SetCurrentPageIndex(BallCount() - 1);
  EXPECT_EQ(arrows(), "10") << "the last page";
  Click("ToLeft");
  EXPECT_EQ(arrows(), "11");
}

// Ball 3 costs 80: a balance of 79 must be refused with nothing changed, and 80 must pass and
// leave 0. That pins both sides of the price comparison.
TEST_F(Shop, BuyingWithExactlyThePriceLeavesNothingAndPutsTheBallInUse) {
  me->playerWhistle = 79;
  LoadLobby();
  Open();
  PageTo(3);
  Click(Item(3, "Button/Get"));
  h.Step(1);
  EXPECT_EQ(LastToast(), "Lack of whistle");
  EXPECT_EQ(Played(SoundManage::Instance->nomoney), 1);
  EXPECT_EQ(GlobalVariable::currentPlayer->playerWhistle, 79);
  EXPECT_FALSE(ball_ownership::IsOwned(3));

  // Topped up through currentPlayer, since the lobby is already loaded; the same button is then
  // pressed again without reopening the shop.
  GlobalVariable::currentPlayer->playerWhistle = 80;
  Click(Item(3, "Button/Get"));
  h.Step(1);
  EXPECT_EQ(GlobalVariable::currentPlayer->playerWhistle, 0);
  EXPECT_EQ(TextOf("whistleCount"), "0");
  EXPECT_EQ(GlobalVariable::currentPlayer->playerBallIndex, 3);
  EXPECT_TRUE(SavedOwned(3));
  // The text spans two neighbouring fields, so it also depends on the order in which the save
  // writes them.
  EXPECT_NE(SaveFile().find("\"playerWhistle\":0,\"playerBallIndex\":3"), std::string::npos);
  EXPECT_EQ(State(3), "Choose");
  EXPECT_EQ(State(0), "Use") << "every entry refreshed";
  EXPECT_EQ(GlobalVariable::gameInfo->totalWhistle, 0) << "a purchase is no statistic";

  // The purchase left the list at ball 3, so it is paged back before ball 0's button is pressed.
  PageTo(0);
  Click(Item(0, "Button/Use"));
  h.Step(1);
  EXPECT_EQ(GlobalVariable::currentPlayer->playerBallIndex, 0);
  EXPECT_NE(SaveFile().find("\"playerBallIndex\":0"), std::string::npos);
  EXPECT_EQ(State(0), "Choose");
  EXPECT_EQ(State(3), "Use");
}

TEST_F(Shop, ATrialAfterTheVideoSpendsEveryTrialButton) {
  LoadLobby({4});
  Open();
  VideosAvailable(false);
  PageTo(6);
  Click(Item(6, "Button/Trial"));
  h.Step(1);
  EXPECT_EQ(LastToast(), "No video is available,try again later.");
  // With no video to show, the toast is the whole response: the host is never asked to play one.
  EXPECT_EQ(h.host().Count("showVideo"), 0);

  VideosAvailable(true);
  Click(Item(6, "Button/Trial"));
  ASSERT_EQ(h.host().calls.back().method, "showVideo");
  EXPECT_EQ(h.host().calls.back().args, std::vector<std::string>{"Trial"});
  // The trial is granted by the report that the video was watched, which carries the same "Trial"
  // tag as the request.
  VideoWatched("Trial");
  EXPECT_EQ(GlobalVariable::trialBallIndex, 6);
  // A sample of locked balls. Each loses its trial button, but only ball 6, the one on trial, gets
  // the trialOk sprite; the others get trialLock.
  for (int i : {1, 3, 6, 9}) {
    Button* trial = ButtonOf(Item(i, "Button/Trial"));
    EXPECT_FALSE(trial->interactable) << i;
    EXPECT_EQ(trial->gameObject()->GetComponent<UIImage>()->sprite,
              i == 6 ? Named(Item(6))->GetComponent<ShopItem>()->trialOk
                     : Named(Item(6))->GetComponent<ShopItem>()->trialLock)
        << i;
  }
  EXPECT_EQ(State(4), "Use") << "owned entries are unchanged";
  // Ball 0 stays the ball in use: the trial is kept in trialBallIndex, apart from the player's
  // choice.
  EXPECT_EQ(State(0), "Choose");
}

// The first Open makes ball 3's entry while the ball is still locked. The unlock check then awards
// it for the score of 40, so the second Open has to refresh the entries it reuses.
TEST_F(Shop, AReopenedShopShowsBallsWonWhileItWasClosed) {
  info->singleScore = 40;
  LoadLobby();
  Open(); // before the unlock check
  Click("CloseShop");
  h.StepSeconds(1.2f);
  ASSERT_TRUE(Shown("unlockContent"));
  Click("unlockContent/Card/RewardBallUse");
  h.StepSeconds(1.0f);
  Open();
  EXPECT_EQ(State(3), "Choose") << "no buy button for a ball already owned";
  EXPECT_EQ(State(0), "Use");
}

} // namespace
