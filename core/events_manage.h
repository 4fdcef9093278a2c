// The event bus: one component tells others of a change (a toast, a new whistle balance, a
// video reward) without holding a reference to them. Delivery is synchronous: every handler
// has run when TriigerEvent returns.
//
// A component listener is held by a weak link, as tweens hold theirs: once the component is
// destroyed its handlers are skipped and dropped, even if it never detached. Any other listener
// is held by its address and must detach before it goes.
#pragma once

#include "engine/object.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

// The names are kept as the game has always spelled them; they appear in the log.
enum class EventsKey : int32_t {
  BottleDown = 0,
  BottleClear = 1,
  BottleReset = 2,
  BottleRestAll = 3,
  ShowTips = 4,
  BowlOutArea = 5,
  ShopAnim = 6,
  GameMessgae = 7,      // a toast; payload: its text
  GameScoreMessage = 8, // payload: "+" and the points
  PlayerJoinRoom = 9,
  LanServerMessageReveice = 10,
  LanClientMessageReveice = 11,
  RefreshPlayerInfo = 12,
  RefreshBallStatus = 13,
  RefreshPinStatus = 14,
  RefreshLaneStatus = 15,
  RefreshLogin = 16,
  ShowDialog = 17,
  CloseDialog = 18,
  StartLocalGame = 19,
  FreeCoinsReset = 20,
  ClearAD = 21,
  GiftVideoCompleted = 22,
  FreeTrialCallBack = 23,
};

inline constexpr int EventsKeyCount = 24;

/// The key's name, or nullptr for a value outside the enumeration.
const char* EventsKeyName(EventsKey key);

/// The payload of an event: a text, or nothing.
class EventData {
public:
  EventData() = default;
  EventData(std::string text) : text_(std::move(text)) {}
  EventData(const char* text) : text_(std::string(text ? text : "")) {}

  bool HasText() const { return text_.has_value(); }
  /// The text; empty when the event carries none.
  const std::string& Text() const {
    static const std::string none;
    return text_ ? *text_ : none;
  }

private:
  std::optional<std::string> text_;
};

/// A handler: a method bound to its listener. Two handlers are equal when they name the same
/// listener object and the same method, so a component detaches with a handler built again
/// exactly as it attached: CommonEvent(this, &Toast::Message).
class CommonEvent {
public:
  using Method = void(const EventData&);

  CommonEvent() = default;

  // The listener is kept as the method's own class, so a handler built in a derived class and
  // one built in its base compare equal for the same object.
  template <class L, class T>
  requires std::is_base_of_v<T, L> CommonEvent(L* listener, void (T::*method)(const EventData&))
      : CommonEvent(static_cast<T*>(listener), method, 0) {
    Link(listener);
  }

  template <class L, class T>
  requires std::is_base_of_v<T, L> CommonEvent(const L* listener,
                                               void (T::*method)(const EventData&) const)
      : CommonEvent(static_cast<const T*>(listener), method, 0) {
    Link(listener);
  }

  /// A plain function with no listener object.
  explicit CommonEvent(Method* function) : methodType_(&typeid(function)), call_(function) {
    StoreMethod(function);
  }

  void operator()(const EventData& data) const {
    if (call_ && Alive()) call_(data);
  }

  /// False once a component listener has been destroyed.
  bool Alive() const { return !component_ || (!link_.expired() && !component_->IsDestroyed()); }
  /// The component that listens, or nullptr for any other listener.
  const engine::Component* ListeningComponent() const { return Alive() ? component_ : nullptr; }

  bool operator==(const CommonEvent& other) const {
    return listener_ == other.listener_ && methodType_ && other.methodType_ &&
           *methodType_ == *other.methodType_ && methodBytes_ == other.methodBytes_;
  }

private:
  template <class P, class M>
  CommonEvent(P* listener, M method, int)
      : listener_(listener), methodType_(&typeid(method)),
        call_([listener, method](const EventData& data) { (listener->*method)(data); }) {
    StoreMethod(method);
  }

  // A member pointer can only be compared with one of its own type, so the method is kept as
  // its type plus its bytes; both must match for two handlers to be equal.
  template <class L> void Link(const L* listener) {
    if constexpr (std::is_base_of_v<engine::Component, L>) {
      component_ = listener;
      link_ = listener->WeakSelf();
    }
  }

  template <class M> void StoreMethod(M method) {
    static_assert(sizeof(M) <= sizeof(methodBytes_), "method pointer too large to compare");
    std::memcpy(methodBytes_.data(), &method, sizeof(M));
  }

  const void* listener_ = nullptr;
  const std::type_info* methodType_ = nullptr;
  std::array<unsigned char, 4 * sizeof(void*)> methodBytes_{};
  std::function<Method> call_;
  const engine::Component* component_ = nullptr; // read only while link_ holds
  std::weak_ptr<const void> link_;
};

class EventsManage {
public:
  /// The single bus, made and set up on first use; it lives to the end of the process.
  static EventsManage& GetInstance();

  /// Appends the handler to the key's chain; attaching twice means it runs twice.
  void AttachEvent(EventsKey strEventKey, CommonEvent attachEvent);
  /// Removes the most recently attached handler equal to this one; nothing if there is none.
  void DetachEvent(EventsKey strEventKey, const CommonEvent& attachEvent);
  /// Calls the key's handlers in the order they were attached. Handlers attached or detached
  /// while it runs take effect from the next event.
  void TriigerEvent(EventsKey key, const EventData& param = EventData());

  /// Gives every key of the enumeration its (empty) chain.
  void Init();
  /// Enters the key with an empty chain, unless it already has one.
  void AddDelegate(EventsKey key);

  /// Live handlers attached to the key (0 also when the key has no entry).
  size_t HandlerCount(EventsKey key) const;
  /// Handlers the key's chain holds, dead ones that no event has dropped yet included.
  size_t ChainLength(EventsKey key) const;
  /// Drops every handler and sets the bus up again, so one test's listeners cannot reach the
  /// next test.
  void ResetForTests();

private:
  EventsManage() = default;
  bool HasEntry(EventsKey key);

  // An empty chain stands for the one shared do-nothing handler: raising an event nobody
  // listens to calls nothing else.
  std::map<EventsKey, std::vector<CommonEvent>> m_dicEvents;
};
