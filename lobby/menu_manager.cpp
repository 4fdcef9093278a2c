// The lobby manager's start-up, the daily bookkeeping, the Back key, its event subscriptions,
// the single game and the leaderboards. The profile editor is in lobby/profile.cpp and the
// opponent matching in lobby/matching.cpp.
#include "lobby/menu_manager.h"

#include "core/global_variable.h"
#include "core/sound_manage.h"
#include "engine/device.h"
#include "engine/input.h"
#include "engine/ui_effects.h"
#include "host/function_interface.h"
#include "hud/loading.h"
#include "lobby/saved_state.h"
#include "persistence/game_data.h"

using namespace engine;

namespace {

SoundManage* Sound() { return SoundManage::Instance; }

} // namespace

void MenuManager::Start() {
  FunctionInterface::HideBanner();
  FunctionInterface::ChildProtection();
  InitData();
  Invoke("CheckUnlockBall", 1.0f, [this] { CheckUnlockBall(); });
  if (GlobalVariable::musicStatus && Sound()) Sound()->PlayLobbyBGM();
  Invoke("ShowTitle", 0.5f, [this] { ShowTitle(); });
  // Back from a challenge: the player lands on the challenge selection again.
  if (GlobalVariable::callBackForChallenge) ShowPanel(challengePanel);
}

void MenuManager::InitData() {
  // Steps 1 to 8: the file, the records, the switches and the first ball.
  Device::targetFrameRate = 60;
  GlobalVariable::isBattle = false;
  GlobalVariable::trialBallIndex = 0; // a free trial lasts until the player is back here
  SavedState::LoadIntoGlobals();

  SavedState::CountNewDay();

  RefreshPlayerInfo({});
  if (challengeTime)
    challengeTime->text =
        "Reset after " +
        std::to_string(SavedState::ChallengeCycleDays - GlobalVariable::challengeDays) + " days";
  if (freeGift) {
    freeGift->interactable = GlobalVariable::freeGiftTime < 1;
    if (freeGift->interactable && freeGiftTime) freeGiftTime->text = "Free Gift";
    if (GlobalVariable::todayGiftIndex > 2)
      if (GameObject* parent = freeGift->gameObject()->parentObject()) parent->SetActive(false);
  }
}

void MenuManager::ShowTitle() {
  if (title) title->SetActive(true);
}

void MenuManager::Update() {
  if (Input::GetKeyDown(KeyCode::Back) || Input::GetKeyDown(KeyCode::F12))
    FunctionInterface::ExitGame();
}

// The lobby's subscriptions, in the order they are attached.
void MenuManager::Subscribe(bool attach) {
  using Handler = void (MenuManager::*)(const EventData&);
  static constexpr std::pair<EventsKey, Handler> subscriptions[] = {
      {EventsKey::RefreshPlayerInfo, &MenuManager::RefreshPlayerInfo},
      {EventsKey::FreeCoinsReset, &MenuManager::FreeGiftReset},
      {EventsKey::GiftVideoCompleted, &MenuManager::RefreshGiftReward},
      {EventsKey::FreeTrialCallBack, &MenuManager::FreeTrialCallBack},
  };
  auto& bus = EventsManage::GetInstance();
  for (const auto& [key, handler] : subscriptions)
    if (attach)
      bus.AttachEvent(key, CommonEvent(this, handler));
    else
      bus.DetachEvent(key, CommonEvent(this, handler));
}

void MenuManager::OnEnable() { Subscribe(true); }
void MenuManager::OnDisable() { Subscribe(false); }

void MenuManager::RefreshPlayerInfo(const EventData&) {
  if (whistleCount && GlobalVariable::currentPlayer)
    whistleCount->text = std::to_string(GlobalVariable::currentPlayer->playerWhistle);
}

void MenuManager::SinglePlay() {
  if (FunctionInterface::GetVideoAdStatus()) {
    isSinglePlayer = true;
    if (ShowFreeTrial()) return; // the game starts when the offer closes
  }
  if (Sound()) Sound()->BtnClick();
  StartScene(1);
  GlobalVariable::isBattle = false;
  FunctionInterface::TrackEvent(TrackEventID::GameMode, {{"GameMode", "SinglePlayer"}});
}

void MenuManager::ShowRankScore() {
  if (Sound()) Sound()->BtnClick();
  FunctionInterface::ShowRank();
}

void MenuManager::ShowRankVs() {
  if (Sound()) Sound()->BtnClick();
  FunctionInterface::ShowRankByVs();
}

void MenuManager::ShowUI() {
  if (Sound()) Sound()->BtnClick();
}

void MenuManager::CloseUI() {
  if (Sound()) Sound()->BtnBack();
}

void MenuManager::StartScene(int sceneIndex) { Loading::Open(loading, sceneIndex); }

void MenuManager::Toast(const std::string& text) {
  EventsManage::GetInstance().TriigerEvent(EventsKey::GameMessgae, text);
}
