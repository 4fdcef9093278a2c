// The host's callbacks: every video tag reaches its feature, and the gift countdown runs.
#include "core/events_manage.h"
#include "core/global_variable.h"
#include "engine/scene.h"
#include "engine/storage.h"
#include "engine/time.h"
#include "host/event_listener.h"
#include "shooting/gm.h"
#include "tests/support/harness.h"

#include <gtest/gtest.h>

using namespace engine;
using testing_support::Harness;

namespace {

// Exercises the path from a host video callback to the game: a test sends a tag through
// HostBridge, one step runs, and the test then checks game globals and the last TrackEvent call
// recorded by the harness host. Counter and Probe are attached to the event bus to observe which
// events fire and when. Both are locals of a test, so they are detached before it returns.
struct Counter {
  int calls = 0;
  void On(const EventData&) { ++calls; }
};

class Listener : public ::testing::Test {
protected:
  Harness h{3};
  // The tests dereference GM::gm without a null check, so scene 1 is activated and stepped once
  // before each body runs.
  void SetUp() override {
    SceneManager::ActivateNow(1);
    h.Step(1);
  }
  // Walks the recorded calls from newest to oldest, so the latest TrackEvent wins. An event with
  // fewer than two arguments gives an empty string, while no event at all gives "(none)", so the
  // two cases stay distinct.
  std::string LastDetails() {
    for (auto it = h.host().calls.rbegin(); it != h.host().calls.rend(); ++it)
      if (it->method == "TrackEvent") return it->args.size() > 1 ? it->args[1] : "";
    return "(none)";
  }
  void Send(const std::string& tag) {
    HostBridge::SendCallback(EventListener::ObjectName, "VideoRewardResult", tag);
    h.Step(1);
  }
};

TEST_F(Listener, RoutesEveryTagAndReportsIt) {
  struct Case {
    const char* tag;
    const char* details;
  } cases[] = {
      {"Gift", "VideoTag=GameGift"},
      {"GameOver", "VideoTag=Other"},
      {"Something", "VideoTag=Other"},
  };
  Counter gifts;
  EventsManage::GetInstance().AttachEvent(EventsKey::GiftVideoCompleted,
                                          CommonEvent(&gifts, &Counter::On));
  for (const Case& c : cases) {
    Send(c.tag);
    EXPECT_EQ(LastDetails(), c.details) << c.tag;
  }
  // Three tags were sent but only "Gift" may raise this event, so the count is 1.
  EXPECT_EQ(gifts.calls, 1);
  EventsManage::GetInstance().DetachEvent(EventsKey::GiftVideoCompleted,
                                          CommonEvent(&gifts, &Counter::On));
}

TEST_F(Listener, GameContinuesTheRunningGame) {
  GlobalVariable::isGameOver = true;
  GM::gm->saveMePanel->SetActive(true);
  Send("Game");
  EXPECT_FALSE(GlobalVariable::isGameOver);
  EXPECT_FALSE(GM::gm->saveMePanel->activeSelf());
  EXPECT_EQ(LastDetails(), "VideoTag=GameSaveMe");
}

TEST_F(Listener, AVideoRewardIsClearedOnlyByWhoSetIt) {
  // A scene coming in may set its reward before the one going out has cleared its own.
  int rewards = 0;
  // Only the address matters here: it serves as the owner key for the reward.
  const int newer = 0;
  EventListener::SetVideoReward("Game", &newer, [&rewards] { ++rewards; });
  // GM::gm is not the owner that set the reward, so this clear leaves it in place and the next
  // send raises rewards to 1. Clearing with &newer then removes it, and the second send leaves the
  // count at 1.
  EventListener::ClearVideoReward("Game", GM::gm);
  Send("Game");
  EXPECT_EQ(rewards, 1);
  EventListener::ClearVideoReward("Game", &newer);
  Send("Game");
  EXPECT_EQ(rewards, 1);
}

TEST_F(Listener, TrialsSetTheBallCountAndSaveInTheirOrder) {
  std::vector<std::string> order;
  struct Probe {
    std::vector<std::string>* order;
    std::string dir;
    // Reads the save file at the moment the event fires. Only the presence of the key is tested,
    // not its value.
    void Refresh(const EventData&) {
      std::string text;
      Storage::ReadWholeFile(dir + "/GameData.txt", text);
      order->emplace_back(text.find("\"totalTrialBall\":") == std::string::npos
                              ? "refresh-before-save"
                              : "refresh-after-save");
    }
  } probe{&order, h.dataDir()};
  auto& bus = EventsManage::GetInstance();
  bus.AttachEvent(EventsKey::RefreshBallStatus, CommonEvent(&probe, &Probe::Refresh));
  bus.AttachEvent(EventsKey::FreeTrialCallBack, CommonEvent(&probe, &Probe::Refresh));
  // The reported name is one below the index: 3 gives Ball_2, and 4 gives Ball_3 further down.
  // trialBallIndex takes the index unshifted.
  GlobalVariable::trialVideoTempIndex = 3;
  Send("Trial");
  EXPECT_EQ(LastDetails(), "VideoTag=ShopTrial\nTrialName=Ball_2");
  GlobalVariable::trialVideoTempIndex = 5;
  Send("Trial");
  EXPECT_EQ(GlobalVariable::trialBallIndex, 5);
  EXPECT_EQ(GlobalVariable::gameInfo->totalTrialBall, 2);
  GlobalVariable::trialVideoTempIndex = 4;
  Send("OneKeyFreeTrial");
  EXPECT_EQ(LastDetails(), "VideoTag=OneKeyFreeTrial\nTrialName=Ball_3");
  EXPECT_EQ(order.front(), "refresh-before-save") << "a shop trial redraws before it saves";
  EXPECT_EQ(order.back(), "refresh-after-save") << "the free trial offer saves before it closes";
  bus.DetachEvent(EventsKey::RefreshBallStatus, CommonEvent(&probe, &Probe::Refresh));
  bus.DetachEvent(EventsKey::FreeTrialCallBack, CommonEvent(&probe, &Probe::Refresh));
}

TEST_F(Listener, ChallengeSaveMeWithoutAChallengeIsReportedEmpty) {
  // An empty result means that an event was reported, since a missing one would read "(none)".
  Send("ChallengeSaveMe");
  EXPECT_EQ(LastDetails(), "");
}

TEST_F(Listener, GiftCountdownTicksOnScaledTimeAndStopsAtZero) {
  Counter ticks;
  EventsManage::GetInstance().AttachEvent(EventsKey::FreeCoinsReset,
                                          CommonEvent(&ticks, &Counter::On));
  const int start = GlobalVariable::freeGiftTime;
  h.StepSeconds(3.0f);
  EXPECT_EQ(GlobalVariable::freeGiftTime, start - 3);
  Time::timeScale = 0;
  h.StepSeconds(3.0f);
  EXPECT_EQ(GlobalVariable::freeGiftTime, start - 3) << "paused with the game";
  Time::timeScale = 1;
  // The first second takes the count from 1 to 0 and fires the event once; the other two seconds
  // must add no call.
  GlobalVariable::freeGiftTime = 1;
  const int before = ticks.calls;
  h.StepSeconds(3.0f);
  EXPECT_EQ(GlobalVariable::freeGiftTime, 0);
  EXPECT_EQ(ticks.calls, before + 1) << "silent once at zero";
  EventsManage::GetInstance().DetachEvent(EventsKey::FreeCoinsReset,
                                          CommonEvent(&ticks, &Counter::On));
}

} // namespace
