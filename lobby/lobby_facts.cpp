/*
 * Adds a "lobby" object to the summary. Login days and owned balls are read through GameData,
 * while challenge days, gift index and chosen ball come from the globals in memory, with ball 0
 * reported when there is no player.
 */
#include "lobby/lobby_facts.h"

#include "core/global_variable.h"
#include "core/scene_facts.h"
#include "lobby/ball_ownership.h"
#include "persistence/game_data.h"

#include <nlohmann/json.hpp>

namespace {

// What the lobby's bookkeeping left, read back from the save as the next start would see it.
class LobbyFacts : public SceneFacts {
public:
  void AddSummaryFacts(nlohmann::json& summary) const override {
    summary["lobby"] = {{"loginDays", GameData::GetInt("LoginDays", 0)},
                        {"challengeDays", GlobalVariable::challengeDays},
                        {"todayGiftIndex", GlobalVariable::todayGiftIndex},
                        {"ownedBalls", ball_ownership::OwnedBalls()},
                        {"playerBallIndex", GlobalVariable::currentPlayer
                                                ? GlobalVariable::currentPlayer->playerBallIndex
                                                : 0}};
  }
};

} // namespace

void PublishLobbyFacts() {
  // Static because Publish receives its address, which must stay valid after this function
  // returns.
  static LobbyFacts facts;
  SceneFacts::Publish("lobby", &facts);
}
