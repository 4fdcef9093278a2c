// The lobby manager: start-up and the daily bookkeeping, the whistle balance, the single game,
// the leaderboards, the profile editor and the opponent matching. One per lobby scene; its
// fields are set where the scene is built (lobby/lobby_scene.cpp).
#pragma once

#include "core/events_manage.h"
#include "engine/http.h"
#include "engine/object.h"
#include "engine/routine.h"
#include "engine/texture.h"
#include "engine/ui.h"
#include "engine/ui_input.h"

#include <array>
#include <string>
#include <vector>

class MenuManager : public engine::Component {
public:
  // --- set where the scene is built ---
  engine::GameObject* title = nullptr;
  engine::GameObject* selectPlayer = nullptr; // with a ShowAnimation
  engine::GameObject* matchPlayer = nullptr;  // with a ShowAnimation; children "Playe1", "Playe2"
  engine::GameObject* battleStart = nullptr;  // child "Text"
  engine::GameObject* loading = nullptr;
  engine::GameObject* freeGiftPanel = nullptr;  // with a ShowAnimation (the economy's panel)
  engine::GameObject* challengePanel = nullptr; // with a ShowAnimation (challenge selection)
  engine::Text* whistleCount = nullptr;
  engine::Text* freeGiftTime = nullptr;
  engine::Text* challengeTime = nullptr;
  engine::InputField* playerName = nullptr;
  std::vector<engine::GameObject*> playerIcons; // slots "Icon1" .. "Icon6"
  engine::RectTransform* iconChoose = nullptr;
  engine::GameObject* shopContent = nullptr;
  engine::GameObject* unlockContent = nullptr;
  engine::GameObject* rewardWhistle = nullptr;
  engine::GameObject* freeTrialPanel = nullptr;
  engine::Button* matchPlay = nullptr;
  engine::Button* changeInfo = nullptr;
  engine::Button* freeGift = nullptr;
  std::vector<engine::Button*> videoGets;
  std::vector<engine::GameObject*> freeGiftDoneBtns;
  engine::SpritePtr defaultIcon;
  std::array<engine::SpritePtr, 6> playerIconImages{};

  // --- looked up or kept at run time ---
  engine::Text* matchPlayerName = nullptr;
  engine::UIImage* matchPlayerIcon = nullptr;
  int matchIconIndex = 0;
  int battleSecond = 0;
  bool isMatch = false;
  bool isSinglePlayer = true;
  std::vector<int> unlockBallList;

  // Start-up and the frame.
  void Start() override;
  void Update() override;
  void OnEnable() override;
  void OnDisable() override;
  void InitData();
  void ShowTitle();

  // Bound to buttons.
  void SinglePlay();
  void ShowRankScore();
  void ShowRankVs();
  void ShowUI();
  void CloseUI();

  // The profile editor.
  void ChooseIcon(engine::GameObject* parent);
  void NameEditComplted();
  void SelectPlayerCompleted();
  void ChangePlayerInfo();

  // The opponent matching.
  void PvP();
  void StartMatch();
  void MatchClose();

  // Event handlers.
  void RefreshPlayerInfo(const EventData& data);
  void FreeGiftReset(const EventData& data);
  void RefreshGiftReward(const EventData& data);
  void FreeTrialCallBack(const EventData& data);

  // The economy: ball unlocking (lobby/unlock.cpp), the shop (lobby/shop.cpp), the free gift
  // (lobby/gift.cpp) and the free trial offer (lobby/free_trial.cpp).
  void CheckUnlockBall();
  void OK();
  void RewardBallUse();
  void ChallengeRewardOK();
  void ShowShop();
  void ShowGift();
  void WatchVideo();
  void CloseFreeGift();
  /// Opens the free trial offer; false when none could be shown.
  bool ShowFreeTrial();
  /// A locked ball to offer on trial (never ball 0), or 0 when every ball is owned.
  int GetFreeTrialIndex();
  void FreeTrialOK();
  void FreeTrialClose();

  static constexpr int BattleFee = 5; // whistles a battle search costs

private:
  void Subscribe(bool attach);
  void ShowSelectPlayer();
  void PlaceIconChoose(int icon);
  void ShowMatchPlayer();
  void BeginSearch();
  engine::Routine SearchPlayer();
  void MatchIcon();
  void Play();
  void StartScene(int sceneIndex);
  static void Toast(const std::string& text);

  // The economy's own.
  void ShowRewardBall();
  void RefreshGiftStatus();
};
