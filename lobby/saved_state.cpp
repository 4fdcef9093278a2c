#include "lobby/saved_state.h"

#include "core/global_variable.h"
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
  if (first->status != 1) {
    GameData::Set("BALL_0", std::make_shared<BallModel>(1));
    GameData::Save(false);
  }
}

} // namespace SavedState
