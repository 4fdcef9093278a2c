// The free gift: the lobby's gift button counts the process-wide wait down and pulses once a
// gift may be taken; its panel has one slot per daily gift, each paid after a rewarded video.
#include "core/global_variable.h"
#include "core/sound_manage.h"
#include "engine/tween_targets.h"
#include "engine/ui_effects.h"
#include "host/function_interface.h"
#include "lobby/menu_manager.h"
#include "persistence/game_data.h"

#include <cstdio>

using namespace engine;

namespace {

constexpr int GiftWaitSeconds = 180;
constexpr int GiftsPerDay = 3;
constexpr int WhistlesPerGift = 10; // the n-th gift of the day pays n times this
constexpr float PulseScale = 1.2f;
constexpr float PulseSeconds = 0.5f; // one way

// Hours, minutes and seconds: 180 gives "00:03:00" and 3725 gives "01:02:05".
std::string TimeSpan(int seconds) {
  char text[16];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d", seconds / 3600, seconds / 60 % 60,
                seconds % 60);
  return text;
}

} // namespace

void MenuManager::FreeGiftReset(const EventData&) {
  if (!freeGift) return;
  Transform& button = freeGift->transform();
  if (GlobalVariable::freeGiftTime <= 0) {
    // Without this, each further event at zero would start another endless pulse on the same
    // button.
    Tweens::KillTweensOf(freeGift->gameObject()); // one pulse, from the resting size
    button.SetLocalScale({1, 1, 1});
    DOScale(button, PulseScale, PulseSeconds)->SetLoops(-1, LoopType::Yoyo);
    if (freeGiftTime) freeGiftTime->text = "Free Gift";
    freeGift->interactable = true;
    return;
  }
  // An enabled button means the pulse may be running, so it is stopped once, on the change back to
  // waiting; later events just update the text.
  if (freeGift->interactable) {
    freeGift->interactable = false;
    Tweens::KillTweensOf(freeGift->gameObject()); // stops where it stands
  }
  if (freeGiftTime) freeGiftTime->text = TimeSpan(GlobalVariable::freeGiftTime);
}

void MenuManager::ShowGift() { RefreshGiftStatus(); }

// todayGiftIndex is the number of gifts already taken. At 1, the first slot swaps its button for
// the mark, the second can be pressed and the third is disabled until its turn.
void MenuManager::RefreshGiftStatus() {
  for (size_t i = 0; i < videoGets.size(); ++i) {
    GameObject* mark = i < freeGiftDoneBtns.size() ? freeGiftDoneBtns[i] : nullptr;
    if (mark) mark->SetActive(false);
    if (int(i) < GlobalVariable::todayGiftIndex) {
      if (videoGets[i]) videoGets[i]->gameObject()->SetActive(false);
      if (mark) mark->SetActive(true);
    } else if (videoGets[i]) {
      videoGets[i]->interactable = int(i) == GlobalVariable::todayGiftIndex;
    }
  }
}

void MenuManager::WatchVideo() {
  if (FunctionInterface::GetVideoAdStatus()) {
    // The slot is disabled before the video is requested, so a second press cannot request
    // another. Nothing is paid here; RefreshGiftReward does that.
    const int next = GlobalVariable::todayGiftIndex;
    if (next >= 0 && next < int(videoGets.size()) && videoGets[size_t(next)])
      videoGets[size_t(next)]->interactable = false;
    FunctionInterface::ShowVideoAD("Gift");
  } else {
    if (SoundManage::Instance) SoundManage::Instance->NoMoney();
    Toast("No video is available,try again later.");
  }
}

void MenuManager::CloseFreeGift() { HidePanel(freeGiftPanel); }

// The index goes up before the payment, so the day's gifts pay 10, 20 and 30, matching the amounts
// BuildGift writes on the slots. Needs a current player, since the pointer is dereferenced
// unchecked.
void MenuManager::RefreshGiftReward(const EventData&) {
  CloseFreeGift();
  GlobalVariable::todayGiftIndex += 1;
  GlobalVariable::freeGiftTime = GiftWaitSeconds;
  Player& player = *GlobalVariable::currentPlayer;
  player.playerWhistle += GlobalVariable::todayGiftIndex * WhistlesPerGift;
  GameData::SetInt("GiftIndex", GlobalVariable::todayGiftIndex);
  GameData::Set("Player", GlobalVariable::currentPlayer);
  // Saves after both records are set, so the count and the balance go out together.
  GameData::Save(false);
  Toast("Gift get success.");
  RefreshPlayerInfo({});
  // Hides the parent, which also holds the countdown text, once the third gift is taken.
  if (GlobalVariable::todayGiftIndex >= GiftsPerDay && freeGift)
    if (GameObject* parent = freeGift->gameObject()->parentObject()) parent->SetActive(false);
}
