/*
 * Keeps one ordered chain of handlers per key and runs a key's chain when its event is raised.
 * Attaching, detaching and raising first go through one entry check, which logs an unknown key and
 * makes the call do nothing. Init must therefore have entered the keys before the bus is used,
 * which GetInstance sees to on first use. Dead handlers stay in a chain until an event on that key
 * finds them.
 */
#include "core/events_manage.h"

#include "engine/guard.h"
#include "engine/log.h"

#include <algorithm>

namespace {

// Indexed by the enum's value, so the order must match EventsKey exactly; a swapped pair would log
// the wrong name.
constexpr std::array<const char*, EventsKeyCount> KeyNames{
    "BottleDown",
    "BottleClear",
    "BottleReset",
    "BottleRestAll",
    "ShowTips",
    "BowlOutArea",
    "ShopAnim",
    "GameMessgae",
    "GameScoreMessage",
    "PlayerJoinRoom",
    "LanServerMessageReveice",
    "LanClientMessageReveice",
    "RefreshPlayerInfo",
    "RefreshBallStatus",
    "RefreshPinStatus",
    "RefreshLaneStatus",
    "RefreshLogin",
    "ShowDialog",
    "CloseDialog",
    "StartLocalGame",
    "FreeCoinsReset",
    "ClearAD",
    "GiftVideoCompleted",
    "FreeTrialCallBack",
};

} // namespace

const char* EventsKeyName(EventsKey key) {
  int value = int(key);
  return value >= 0 && value < EventsKeyCount ? KeyNames[size_t(value)] : nullptr;
}

EventsManage& EventsManage::GetInstance() {
  static EventsManage* instance = [] {
    auto* bus = new EventsManage(); // never deleted: handlers may still detach during exit
    bus->Init();
    return bus;
  }();
  return *instance;
}

void EventsManage::Init() {
  for (int value = 0; value < EventsKeyCount; ++value)
    AddDelegate(EventsKey(value));
}

// try_emplace leaves an existing chain alone, so running Init again loses no handlers.
void EventsManage::AddDelegate(EventsKey key) { m_dicEvents.try_emplace(key); }

bool EventsManage::HasEntry(EventsKey key) {
  if (m_dicEvents.count(key)) return true;
  // A value outside the enumeration has no name, so its number is logged instead.
  const char* name = EventsKeyName(key);
  engine::Debug::LogError(std::string("没有这个定义的事件:") +
                          (name ? name : std::to_string(int32_t(key))));
  return false;
}

void EventsManage::AttachEvent(EventsKey strEventKey, CommonEvent attachEvent) {
  if (!HasEntry(strEventKey)) return;
  m_dicEvents[strEventKey].push_back(std::move(attachEvent));
}

void EventsManage::DetachEvent(EventsKey strEventKey, const CommonEvent& attachEvent) {
  if (!HasEntry(strEventKey)) return;
  std::vector<CommonEvent>& chain = m_dicEvents[strEventKey];
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    if (*it == attachEvent) {
      // A reverse iterator's base() is one element further on, hence the std::next. With A, B, A
      // attached, detaching A erases index 2 and leaves A, B.
      chain.erase(std::next(it).base());
      return;
    }
  }
}

void EventsManage::TriigerEvent(EventsKey key, const EventData& param) {
  if (!HasEntry(key)) return;
  std::vector<CommonEvent>& chain = m_dicEvents[key];
  if (chain.empty()) return;
  // A handler may attach or detach (a panel closing itself): walk a copy of the chain.
  const std::vector<CommonEvent> snapshot = chain;
  const char* name = EventsKeyName(key);
  bool dead = false;
  for (const CommonEvent& handler : snapshot) {
    // Checked at each handler's turn, because an earlier handler in this same event may have
    // destroyed the listener.
    if (!handler.Alive()) {
      dead = true;
      continue;
    }
    if (const engine::Component* listener = handler.ListeningComponent())
      engine::Guarded(name, listener, [&] { handler(param); });
    else
      engine::Guarded(name, "an event listener", [&] { handler(param); });
  }
  // Listeners destroyed without detaching leave the chain here.
  if (dead) std::erase_if(m_dicEvents[key], [](const CommonEvent& h) { return !h.Alive(); });
}

size_t EventsManage::HandlerCount(EventsKey key) const {
  // find, unlike operator[], adds no entry for an unknown key.
  auto it = m_dicEvents.find(key);
  if (it == m_dicEvents.end()) return 0;
  return size_t(std::count_if(it->second.begin(), it->second.end(),
                              [](const CommonEvent& h) { return h.Alive(); }));
}

size_t EventsManage::ChainLength(EventsKey key) const {
  auto it = m_dicEvents.find(key);
  return it == m_dicEvents.end() ? 0 : it->second.size();
}

void EventsManage::ResetForTests() {
  // Clearing comes first, since Init would keep any chain still present.
  m_dicEvents.clear();
  Init();
}
