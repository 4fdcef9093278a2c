/*
 * Fills the global state from the save, then moves the daily counters on. LoadIntoGlobals must run
 * first: CountNewDay dereferences gameInfo and increments the challengeDays it loaded. Both write
 * changed values back through GameData, so the globals and the stored state agree.
 */
#include "lobby/saved_state.h"

#include "core/global_variable.h"
#include "engine/device.h"
#include "host/function_interface.h"
#include "persistence/game_data.h"

#include <memory>

namespace SavedState {

void LoadIntoGlobals() {
  GameData::Load();
  GlobalVariable::currentPlayer = GameData::Get("Player", std::make_shared<Player>("", 0, 0, 0, 0));
  GlobalVariable::musicStatus = GameData::GetBool("Music", true);
  GlobalVariable::soundStatus = GameData::GetBool("Sound", true);
  GlobalVariable::vibrateStatus = GameData::GetBool("Vibrate", true);
  GlobalVariable::todayGiftIndex = GameData::GetInt("GiftIndex", 0);
  GlobalVariable::playerChallengeIndex = GameData::GetInt("ChallengeLevel", 1);
  GlobalVariable::challengeDays = GameData::GetInt("ChallengeDays", 0);
  GlobalVariable::gameInfo = GameData::Get("GameInfo", std::make_shared<GameInfoModel>());
  // The first ball is always owned.
  auto first = GameData::Get("BALL_0", std::make_shared<BallModel>(0));
  // A missing record falls back to BallModel(0), so a fresh save takes this branch once and later
  // loads find status 1.
  if (first->status != 1) {
    GameData::Set("BALL_0", std::make_shared<BallModel>(1));
    GameData::Save(false);
  }
}

void CountNewDay() {
  const int loginDays = GameData::GetInt("LoginDays", 0);
  const int storedDay = GameData::GetInt("ToDay", 0);
  const int today = engine::Device::DayOfYear();
  // Tests for a different day, not a later one, because the day of the year drops back at New
  // Year.
  if (storedDay != today) {
    GameInfoModel& info = *GlobalVariable::gameInfo;
    SaturatingAdd(info.totalLoginDay, 1);
    SaturatingAdd(GlobalVariable::challengeDays, 1);
    // Day 7 plus one gives 8, which starts a new cycle at day 1: the level returns to 1 and the
    // reward can be earned again.
    if (GlobalVariable::challengeDays > ChallengeCycleDays) {
      GlobalVariable::challengeDays = 1;
      GlobalVariable::playerChallengeIndex = 1;
      GameData::SetBool("ChallengeRewardStatus", false);
      GameData::SetInt("ChallengeLevel", 1);
    }
    GameData::Set("GameInfo", GlobalVariable::gameInfo);
    // loginDays is still the count before today, so 4 means this is the fifth counted day and 1
    // the second.
    if (loginDays == 4)
      FunctionInterface::TrackFiveDaysTurnOn();
    else if (loginDays == 1)
      FunctionInterface::TrackTomorrowTurnOn();
    GameData::SetInt("LoginDays", loginDays + 1);
    GlobalVariable::todayGiftIndex = 0;
    GameData::SetInt("GiftIndex", 0);
    GameData::SetInt("ChallengeDays", GlobalVariable::challengeDays);
    // Stored in the same save as the counters, so the day is marked as counted together with its
    // effects.
    GameData::SetInt("ToDay", today);
    GameData::Save(false);
  }
}

} // namespace SavedState
