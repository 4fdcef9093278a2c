#include "host/event_listener.h"

#include "core/events_manage.h"
#include "core/global_variable.h"
#include "host/function_interface.h"
#include "persistence/game_data.h"

#include <map>

using namespace engine;

namespace {

void SaveGameInfo() {
  GameData::Set("GameInfo", GlobalVariable::gameInfo);
  GameData::Save(false);
}

struct VideoReward {
  const void* owner = nullptr;
  std::function<void()> reward;
};
// By tag; kept outside the receiver, which a scene may set its reward before it exists.
std::map<std::string, VideoReward, std::less<>>& Rewards() {
  static std::map<std::string, VideoReward, std::less<>> rewards;
  return rewards;
}

std::string TrialName() { return "Ball_" + std::to_string(GlobalVariable::trialBallIndex - 1); }

} // namespace

void EventListener::Awake() { ClaimSingleInstance(Instance, this); }

void EventListener::Start() {
  // The countdown runs for the life of the process, whatever was taken today: a game left
  // running into a new day offers the gift again.
  InvokeRepeating("FreeGiftTime", 0, 1, [this] { FreeGiftTime(); });
}

void EventListener::OnDestroy() {
  if (Instance == this) Instance = nullptr;
}

bool EventListener::OnMessage(std::string_view method, const std::string& argument) {
  if (method != "VideoRewardResult") return false;
  VideoRewardResult(argument);
  return true;
}

void EventListener::VideoRewardResult(const std::string& msg) {
  EventDetails details;
  auto& bus = EventsManage::GetInstance();
  if (msg == "Game") {
    details.push_back({"VideoTag", "GameSaveMe"});
    // The tag is only sent from the game scene; without a game there is nothing to continue.
    GiveVideoReward("Game");
  } else if (msg == "Gift") {
    details.push_back({"VideoTag", "GameGift"});
    bus.TriigerEvent(EventsKey::GiftVideoCompleted, EventData());
  } else if (msg == "Trial") {
    GlobalVariable::trialBallIndex = GlobalVariable::trialVideoTempIndex;
    bus.TriigerEvent(EventsKey::RefreshBallStatus, EventData());
    SaturatingAdd(GlobalVariable::gameInfo->totalTrialBall, 1);
    SaveGameInfo();
    details.push_back({"VideoTag", "ShopTrial"});
    details.push_back({"TrialName", TrialName()});
  } else if (msg == "ChallengeSaveMe") {
    if (GiveVideoReward(msg)) details.push_back({"VideoTag", "ChallengeSaveMe"});
  } else if (msg == "OneKeyFreeTrial") {
    GlobalVariable::trialBallIndex = GlobalVariable::trialVideoTempIndex;
    SaturatingAdd(GlobalVariable::gameInfo->totalTrialBall, 1);
    SaveGameInfo();
    bus.TriigerEvent(EventsKey::FreeTrialCallBack, EventData());
    details.push_back({"VideoTag", "OneKeyFreeTrial"});
    details.push_back({"TrialName", TrialName()});
  } else {
    details.push_back({"VideoTag", "Other"});
  }
  FunctionInterface::TrackEvent(TrackEventID::VideoAd, details);
}

void EventListener::SetVideoReward(const std::string& tag, const void* owner,
                                   std::function<void()> reward) {
  Rewards()[tag] = {owner, std::move(reward)};
}

void EventListener::ClearVideoReward(const std::string& tag, const void* owner) {
  auto it = Rewards().find(tag);
  if (it != Rewards().end() && it->second.owner == owner) Rewards().erase(it);
}

bool EventListener::GiveVideoReward(const std::string& tag) {
  auto it = Rewards().find(tag);
  if (it == Rewards().end()) return false;
  // A copy: the reward may end the scene that set it.
  const auto reward = it->second.reward;
  reward();
  return true;
}

void EventListener::FreeGiftTime() {
  if (GlobalVariable::freeGiftTime > 0) {
    GlobalVariable::freeGiftTime -= 1;
    EventsManage::GetInstance().TriigerEvent(EventsKey::FreeCoinsReset, EventData());
  }
}

GameObject* EventListener::CreateInScene() {
  GameObject* o = GameObject::Create(ObjectName);
  o->AddComponent<EventListener>();
  return o;
}
