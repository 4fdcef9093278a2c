// The opponent matching: the panel, the entry fee, the search with its cycling avatars, the
// name asked of the opponent-name service, the opponent's record and the countdown.
#include "core/global_variable.h"
#include "core/sound_manage.h"
#include "engine/log.h"
#include "engine/random.h"
#include "engine/ui_effects.h"
#include "host/function_interface.h"
#include "lobby/menu_manager.h"
#include "lobby/name_service.h"
#include "lobby/opponent.h"
#include "persistence/game_data.h"
#include "persistence/util.h"

#include <memory>

using namespace engine;

namespace {

SoundManage* Sound() { return SoundManage::Instance; }

constexpr int CountdownSeconds = 3;          // the countdown reads 3, 2, 1, 0
constexpr float IconCycleFirst = 0.5f;       // s, first avatar change after the search starts
constexpr float IconCycleInterval = 0.1f;    // s
constexpr float ShowFoundSeconds = 2.0f;     // s, the found name shown before the countdown
constexpr float FailedRequestPenalty = 1.0f; // s, a failed request takes this much longer

// The panel's parts sit inside its card, so they are looked up anywhere below the panel.
GameObject* Below(GameObject* o, const std::string& name) {
  if (!o) return nullptr;
  for (const auto& child : o->children()) {
    if (child->name == name) return child.get();
    if (GameObject* found = Below(child.get(), name)) return found;
  }
  return nullptr;
}

Text* ChildText(GameObject* o) {
  GameObject* t = o ? o->Find("Text") : nullptr;
  return t ? t->GetComponent<Text>() : nullptr;
}

} // namespace

void MenuManager::PvP() {
  if (Sound()) Sound()->BtnClick();
  if (GlobalVariable::currentPlayer->playerName.empty())
    ShowSelectPlayer();
  else
    ShowMatchPlayer();
}

void MenuManager::ShowMatchPlayer() {
  if (matchPlay) matchPlay->interactable = true;
  if (changeInfo) changeInfo->interactable = true;
  ShowPanel(matchPlayer);
  if (!matchPlayer) return;
  GameObject* me = Below(matchPlayer, "Playe1");
  GameObject* rival = Below(matchPlayer, "Playe2");
  const Player& player = *GlobalVariable::currentPlayer;
  if (auto* img = me ? me->GetComponent<UIImage>() : nullptr)
    img->sprite = playerIconImages[size_t(std::clamp(player.playerIcon, 0, 5))];
  if (Text* t = ChildText(me)) t->text = player.playerName;
  matchPlayerName = ChildText(rival);
  matchPlayerIcon = rival ? rival->GetComponent<UIImage>() : nullptr;
  if (matchPlayerName) matchPlayerName->text = "";
  if (matchPlayerIcon) matchPlayerIcon->sprite = defaultIcon;
}

void MenuManager::StartMatch() {
  if (!Util::GetNewWorkStatus()) {
    if (Sound()) Sound()->NoMoney();
    Toast("No Network!");
    return;
  }
  if (GlobalVariable::currentPlayer->playerWhistle < BattleFee) {
    if (Sound()) Sound()->NoMoney();
    Toast("Lack of whistle.");
    return;
  }
  if (FunctionInterface::GetVideoAdStatus()) {
    isSinglePlayer = false;
    if (ShowFreeTrial()) return; // the search starts when the offer closes
  }
  BeginSearch();
}

void MenuManager::BeginSearch() {
  GlobalVariable::currentPlayer->playerWhistle -= BattleFee; // not refunded on close
  RefreshPlayerInfo({});
  GameData::Set("Player", GlobalVariable::currentPlayer);
  GameData::Save(false);
  isMatch = true;
  battleSecond = CountdownSeconds;
  if (matchPlay) matchPlay->interactable = false;
  if (changeInfo) changeInfo->interactable = false;
  if (Sound()) Sound()->PlayMatchBGM();
  InvokeRepeating("MatchIcon", IconCycleFirst, IconCycleInterval, [this] { MatchIcon(); });
  StartCoroutine(SearchPlayer());
}

void MenuManager::MatchIcon() {
  if (matchPlayerIcon) matchPlayerIcon->sprite = playerIconImages[size_t(matchIconIndex)];
  matchIconIndex = matchIconIndex >= 5 ? 0 : matchIconIndex + 1;
}

Routine MenuManager::SearchPlayer() {
  co_await WaitForSeconds(float(Random::Int(2, 4)));
  // The request lives in this routine's frame: if the lobby goes or the search is closed, the
  // frame goes with it and the answer, when it comes, touches nothing of the scene.
  const HttpRequestPtr request = Http::Get(NameService::address, NameService::RequestPath);
  co_await WaitFor(request);
  const HttpResult& result = request->result();
  CancelInvoke("MatchIcon");
  const int ownWins = GlobalVariable::currentPlayer->playerWins;
  if (result.networkError) {
    Debug::Log("Name service unreachable: " + result.error);
    GlobalVariable::battlePlayer =
        std::make_shared<Player>(Opponent::Make(Opponent::BuiltInName(), matchIconIndex, ownWins));
    co_await WaitForSeconds(FailedRequestPenalty);
  } else {
    const std::optional<std::string> name = NameService::NameFrom(result);
    GlobalVariable::battlePlayer = std::make_shared<Player>(
        Opponent::Make(name ? *name : Opponent::BuiltInName(), matchIconIndex, ownWins));
  }
  if (matchPlayerName) matchPlayerName->text = GlobalVariable::battlePlayer->playerName;
  Debug::Log("GlobalVariable.battlePlayer.playerName==>" +
             GlobalVariable::battlePlayer->playerName);
  co_await WaitForSeconds(ShowFoundSeconds);
  if (battleStart) battleStart->SetActive(true);
  InvokeRepeating("Play", 0, 1, [this] { Play(); });
}

void MenuManager::Play() {
  if (Sound()) Sound()->CountDown();
  if (Text* t = ChildText(battleStart))
    t->text = "The game starts in " + std::to_string(battleSecond) + " seconds";
  if (battleSecond <= 0) {
    CancelInvoke("Play");
    if (Sound()) Sound()->BattleStart();
    StartScene(1);
    GlobalVariable::isBattle = true;
    FunctionInterface::TrackEvent(TrackEventID::GameMode, {{"GameMode", "PvP Online"}});
  }
  battleSecond -= 1;
}

void MenuManager::MatchClose() {
  if (isMatch) {
    CancelInvoke("MatchIcon");
    isMatch = false;
    if (Sound()) Sound()->PlayLobbyBGM();
    StopAllCoroutines();
  }
  if (Sound()) Sound()->BtnBack();
}
