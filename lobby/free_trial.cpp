// The free trial offer: before a single game or a battle search, while a rewarded video is
// available, a locked ball drawn at random is offered on trial. Watching the video plays the
// coming games with it; either way the game or search waiting behind the offer starts once
// the offer has closed.
#include "core/global_variable.h"
#include "core/product_config.h"
#include "engine/random.h"
#include "host/function_interface.h"
#include "lobby/ball_ownership.h"
#include "lobby/menu_manager.h"
#include "lobby/reward_panel.h"

#include <vector>

using namespace engine;

int MenuManager::GetFreeTrialIndex() {
  std::vector<int> locked;
  const int count = int(ProductConfig::Balls().size());
  for (int i = 1; i < count; ++i) // ball 0 is always owned and never offered
    if (!ball_ownership::IsOwned(i)) locked.push_back(i);
  if (locked.empty()) return 0;
  return locked[size_t(Random::IntExclusive(0, int(locked.size())))];
}

bool MenuManager::ShowFreeTrial() {
  const int index = GetFreeTrialIndex();
  if (index == 0 || !freeTrialPanel) return false;
  freeTrialPanel->SetActive(true);
  reward_panel::Punch(freeTrialPanel, Ease::InBounce);
  reward_panel::ShowBallIcon(freeTrialPanel, index);
  GlobalVariable::trialVideoTempIndex = index;
  return true;
}

void MenuManager::FreeTrialOK() { FunctionInterface::ShowVideoAD("OneKeyFreeTrial"); }

void MenuManager::FreeTrialCallBack(const EventData&) { FreeTrialClose(); }

void MenuManager::FreeTrialClose() {
  // A second press restarts the punch (the first never completes): what waits starts once.
  reward_panel::Punch(freeTrialPanel, Ease::OutBounce, [this] {
    if (freeTrialPanel) freeTrialPanel->SetActive(false);
    if (isSinglePlayer) {
      StartScene(1);
      GlobalVariable::isBattle = false;
      FunctionInterface::TrackEvent(TrackEventID::GameMode, {{"GameMode", "SinglePlayer"}});
    } else {
      BeginSearch();
    }
  });
}
