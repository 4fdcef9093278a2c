// The lobby's start-up across runs of the game on real files: login days, the analytics of the
// second and fifth day, the seven-day challenge cycle and the gift index.
#include "core/global_variable.h"
#include "engine/device.h"
#include "engine/object.h"
#include "engine/ui.h"
#include "lobby/menu_manager.h"
#include "persistence/game_data.h"
#include "tests/support/harness.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>

using namespace engine;
using testing_support::Harness;

namespace {

struct DayRun {
  int tomorrow = 0, fiveDays = 0; // analytics calls made by this start
  int loginDays = 0, challengeDays = 0, totalLoginDay = 0, challengeLevel = 0, giftIndex = 0;
  bool rewardStatus = false;
  std::string countdown;
};

class LobbyDays : public ::testing::Test {
protected:
  void SetUp() override {
    char tmpl[] = "/tmp/hoophop-days-XXXXXX";
    dir_ = mkdtemp(tmpl);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  // One start of the game on `date`; `before` may change the saved state first, as earlier
  // play would have.
  DayRun Start(const std::string& date, const std::function<void()>& before = {}) {
    Harness h{7, 1080, 1920, dir_};
    EXPECT_TRUE(Device::SetDate(date));
    if (before) before();
    h.Load(0);
    DayRun r;
    r.tomorrow = h.host().Count("TomorrowTurnOn");
    r.fiveDays = h.host().Count("FiveDaysTurnOn");
    r.loginDays = GameData::GetInt("LoginDays", -1);
    r.challengeDays = GlobalVariable::challengeDays;
    r.totalLoginDay = GlobalVariable::gameInfo->totalLoginDay;
    r.challengeLevel = GameData::GetInt("ChallengeLevel", -1);
    r.giftIndex = GlobalVariable::todayGiftIndex;
    r.rewardStatus = GameData::GetBool("ChallengeRewardStatus", true);
    r.countdown = GameObject::FindByName("challengeTime")->GetComponent<Text>()->text;
    return r;
  }

  std::string dir_;
};

} // namespace

TEST_F(LobbyDays, FirstStartCountsDayOneOwnsTheFirstBallAndSendsNothing) {
  const DayRun r = Start("2026-03-01");
  EXPECT_EQ(r.loginDays, 1);
  EXPECT_EQ(r.totalLoginDay, 1);
  EXPECT_EQ(r.challengeDays, 1);
  EXPECT_EQ(r.tomorrow + r.fiveDays, 0);
  EXPECT_EQ(r.countdown, "Reset after 6 days");
  const std::string save = [&] {
    std::ifstream in(dir_ + "/GameData.txt");
    return std::string(std::istreambuf_iterator<char>(in), {});
  }();
  EXPECT_NE(save.find("BALL_0"), std::string::npos) << save;
  EXPECT_NE(save.find("ToDay"), std::string::npos) << save;
}

TEST_F(LobbyDays, DistinctDaysSendTheirAnalyticsOnceAndTheEighthRestartsTheCycle) {
  // Gaps between the dates do not matter: each day with a lobby start counts once.
  const struct {
    const char* date;
    int tomorrow, fiveDays, challengeDays;
    const char* countdown;
  } days[] = {
      {"2026-03-01", 0, 0, 1, "Reset after 6 days"}, {"2026-03-02", 1, 0, 2, "Reset after 5 days"},
      {"2026-03-04", 0, 0, 3, "Reset after 4 days"}, {"2026-03-05", 0, 0, 4, "Reset after 3 days"},
      {"2026-03-09", 0, 1, 5, "Reset after 2 days"}, {"2026-03-10", 0, 0, 6, "Reset after 1 days"},
      {"2026-03-11", 0, 0, 7, "Reset after 0 days"}, {"2026-03-12", 0, 0, 1, "Reset after 6 days"},
  };
  int n = 0;
  for (const auto& d : days) {
    ++n;
    SCOPED_TRACE(d.date);
    // Progress made since the last start: a level opened, the reward taken, two gifts.
    const DayRun r = Start(d.date, [] {
      GameData::SetInt("ChallengeLevel", 5);
      GameData::SetBool("ChallengeRewardStatus", true);
      GameData::SetInt("GiftIndex", 2);
      GameData::Save(false);
    });
    EXPECT_EQ(r.tomorrow, d.tomorrow);
    EXPECT_EQ(r.fiveDays, d.fiveDays);
    EXPECT_EQ(r.loginDays, n);
    EXPECT_EQ(r.totalLoginDay, n);
    EXPECT_EQ(r.challengeDays, d.challengeDays);
    EXPECT_EQ(r.countdown, d.countdown);
    EXPECT_EQ(r.giftIndex, 0);
    const bool restarted = d.challengeDays == 1 && n > 1;
    EXPECT_EQ(r.challengeLevel, restarted ? 1 : 5);
    EXPECT_EQ(r.rewardStatus, !restarted);
  }
}

TEST_F(LobbyDays, ASecondStartOnTheSameDayChangesNothing) {
  Start("2026-03-01");
  Start("2026-03-02");
  // Two gifts taken later that day.
  Start("2026-03-02", [] {
    GameData::SetInt("GiftIndex", 2);
    GameData::Save(false);
  });
  const DayRun again = Start("2026-03-02");
  EXPECT_EQ(again.tomorrow + again.fiveDays, 0);
  EXPECT_EQ(again.loginDays, 2);
  EXPECT_EQ(again.totalLoginDay, 2);
  EXPECT_EQ(again.challengeDays, 2);
  EXPECT_EQ(again.giftIndex, 2); // the gifts taken today stay taken
}
