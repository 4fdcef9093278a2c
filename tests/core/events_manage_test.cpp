/*
 * Exercises the event bus, a single process-wide object that keeps a chain of handlers for each
 * key. A handler pairs a listener with one of its methods, or is a free function; attaching puts
 * it at the end of the key's chain, triggering calls the chain in order with one payload, and
 * detaching finds it again by equality, not identity. The listeners write what they hear into one
 * list, so the order of calls can be compared as a whole. The bus outlives each test and is
 * therefore reset around it; tests with components also start and stop the engine.
 */
#include "core/events_manage.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/object.h"
#include "tests/support/error_lines.h"

#include <gtest/gtest.h>
#include <stdexcept>

namespace {

// A listener that writes down what it heard, tagged with its own name.
struct Listener {
  std::string name;
  std::vector<std::string>* heard;
  void Message(const EventData& data) { heard->push_back(name + ":" + data.Text()); }
  void Other(const EventData&) { heard->push_back(name + ":other"); }
  // Const, so that attaching through a pointer to a const method is covered too.
  void Peek(const EventData&) const { heard->push_back(name + ":peek"); }
};

// A component whose handler lives in its base class.
struct Base {
  virtual ~Base() = default;
  std::vector<std::string>* heard = nullptr;
  void Message(const EventData& data) { heard->push_back("base:" + data.Text()); }
};
struct Other {
  virtual ~Other() = default;
  int padding = 0;
};
// With Other first, the Base part normally starts at a later address than the whole object, so a
// Derived pointer and a Base pointer to the same listener differ in value.
struct Derived : Other, Base {};

// A free function has no object to keep its list in. A test must point this at its own list before
// an event reaches FreeHandler.
std::vector<std::string>* freeHeard = nullptr;
void FreeHandler(const EventData& data) { freeHeard->push_back("free:" + data.Text()); }

class EventsManageTest : public ::testing::Test {
protected:
  void SetUp() override {
    engine::Debug::SetEcho(false);
    engine::Debug::Clear();
    bus.ResetForTests();
  }
  // Handlers hold pointers to the fixture's members and to locals of the test, so none may stay
  // attached for the next test.
  void TearDown() override { bus.ResetForTests(); }

  EventsManage& bus = EventsManage::GetInstance();
  std::vector<std::string> heard;
  Listener a{"a", &heard}, b{"b", &heard};
  const EventsKey key = EventsKey::GameMessgae;
};

TEST_F(EventsManageTest, KeysKeepTheirValuesAndNames) {
  EXPECT_EQ(int(EventsKey::GameMessgae), 7);
  EXPECT_EQ(int(EventsKey::FreeCoinsReset), 20);
  EXPECT_EQ(int(EventsKey::FreeTrialCallBack), 23);
  EXPECT_STREQ(EventsKeyName(EventsKey::BottleDown), "BottleDown");
  EXPECT_STREQ(EventsKeyName(EventsKey::GameMessgae), "GameMessgae");
  EXPECT_STREQ(EventsKeyName(EventsKey::LanServerMessageReveice), "LanServerMessageReveice");
  EXPECT_STREQ(EventsKeyName(EventsKey::FreeTrialCallBack), "FreeTrialCallBack");
  // 24 comes straight after FreeTrialCallBack at 23. A value without a key gives a null pointer,
  // not an empty string.
  EXPECT_EQ(EventsKeyName(EventsKey(24)), nullptr);
  EXPECT_EQ(EventsKeyName(EventsKey(-1)), nullptr);
}

TEST_F(EventsManageTest, HandlersRunInAttachOrderWithThePayload) {
  bus.AttachEvent(key, CommonEvent(&a, &Listener::Message));
  bus.AttachEvent(key, CommonEvent(&b, &Listener::Message));
  bus.AttachEvent(key, CommonEvent(&a, &Listener::Peek));
  bus.TriigerEvent(key, "+2");
  bus.TriigerEvent(EventsKey::GameScoreMessage, "nobody hears this");
  // Without a payload the text reads as empty, hence the bare "a:" and "b:" in the list.
  bus.TriigerEvent(key);
  EXPECT_EQ(heard, (std::vector<std::string>{"a:+2", "b:+2", "a:peek", "a:", "b:", "a:peek"}));
  EXPECT_EQ(engine::Debug::ErrorCount(), 0);
}

TEST_F(EventsManageTest, EqualityIsSameListenerAndSameMethod) {
  EXPECT_EQ(CommonEvent(&a, &Listener::Message), CommonEvent(&a, &Listener::Message));
  EXPECT_FALSE(CommonEvent(&a, &Listener::Message) == CommonEvent(&b, &Listener::Message));
  EXPECT_FALSE(CommonEvent(&a, &Listener::Message) == CommonEvent(&a, &Listener::Other));
  EXPECT_EQ(CommonEvent(&FreeHandler), CommonEvent(&FreeHandler));
  EXPECT_FALSE(CommonEvent(&FreeHandler) == CommonEvent(&a, &Listener::Message));
}

TEST_F(EventsManageTest, AHandlerFromABaseClassDetachesFromEitherSide) {
  Derived d;
  d.heard = &heard;
  // Attached through the Derived pointer and detached through the Base pointer: the two handlers
  // must compare equal, or "base:2" would be heard as well.
  bus.AttachEvent(key, CommonEvent(&d, &Base::Message));
  bus.TriigerEvent(key, "1");
  bus.DetachEvent(key, CommonEvent(static_cast<Base*>(&d), &Base::Message));
  bus.TriigerEvent(key, "2");
  EXPECT_EQ(heard, (std::vector<std::string>{"base:1"}));
}

TEST_F(EventsManageTest, DetachRemovesOneEqualHandlerTheLastAttached) {
  bus.AttachEvent(key, CommonEvent(&a, &Listener::Message));
  bus.AttachEvent(key, CommonEvent(&b, &Listener::Message));
  bus.AttachEvent(key, CommonEvent(&a, &Listener::Message));
  // The chain is a, b, a. Taking the last leaves a, b; taking the first would leave b, a and be
  // heard as "b:x", "a:x".
  bus.DetachEvent(key, CommonEvent(&a, &Listener::Message));
  bus.TriigerEvent(key, "x");
  EXPECT_EQ(heard, (std::vector<std::string>{"a:x", "b:x"})); // the later "a" went

  // Never attached: same object with another method, another object, another key.
  bus.DetachEvent(key, CommonEvent(&a, &Listener::Other));
  bus.DetachEvent(key, CommonEvent(&FreeHandler));
  bus.DetachEvent(EventsKey::ShowTips, CommonEvent(&b, &Listener::Message));
  // None of the three detaches matched, so a and b are both still there; the error count at the
  // end shows that such a miss is not logged.
  EXPECT_EQ(bus.HandlerCount(key), 2u);

  bus.DetachEvent(key, CommonEvent(&a, &Listener::Message));
  bus.DetachEvent(key, CommonEvent(&b, &Listener::Message));
  EXPECT_EQ(bus.HandlerCount(key), 0u);
  EXPECT_EQ(engine::Debug::ErrorCount(), 0);
}

TEST_F(EventsManageTest, AnEventNobodyListensToChangesNothing) {
  bus.AttachEvent(key, CommonEvent(&a, &Listener::Message));
  bus.TriigerEvent(EventsKey::FreeCoinsReset);
  EXPECT_TRUE(heard.empty());
  EXPECT_EQ(engine::Debug::ErrorCount(), 0);
  for (int value = 0; value < EventsKeyCount; ++value)
    EXPECT_EQ(bus.HandlerCount(EventsKey(value)), value == 7 ? 1u : 0u);
}

TEST_F(EventsManageTest, AKeyOutsideTheEnumerationOnlyLogs) {
  testing_support::AllowErrorLines({"没有这个定义的事件:"});
  bus.AttachEvent(EventsKey(99), CommonEvent(&a, &Listener::Message));
  bus.TriigerEvent(EventsKey(99), "x");
  bus.DetachEvent(EventsKey(-3), CommonEvent(&a, &Listener::Message));
  EXPECT_TRUE(heard.empty());
  // One error for each of the three calls: the attach and the trigger with 99, and the detach with
  // -3.
  EXPECT_EQ(engine::Debug::ErrorCount(), 3);
  EXPECT_TRUE(engine::Debug::Contains("没有这个定义的事件:99"));
  EXPECT_TRUE(engine::Debug::Contains("没有这个定义的事件:-3"));
  EXPECT_EQ(bus.HandlerCount(EventsKey(99)), 0u);
}

// A handler that closes its own panel mid-event: the rest of that event still reaches the
// others, and the detached handler hears nothing more.
struct SelfDetacher {
  std::vector<std::string>* heard;
  void Once(const EventData&) {
    heard->push_back("once");
    // A new CommonEvent built from the same object and method is enough to find the attached one.
    EventsManage::GetInstance().DetachEvent(EventsKey::RefreshPlayerInfo,
                                            CommonEvent(this, &SelfDetacher::Once));
  }
};

TEST_F(EventsManageTest, HandlersMayDetachWhileTheEventRuns) {
  SelfDetacher once{&heard};
  bus.AttachEvent(EventsKey::RefreshPlayerInfo, CommonEvent(&once, &SelfDetacher::Once));
  bus.AttachEvent(EventsKey::RefreshPlayerInfo, CommonEvent(&a, &Listener::Message));
  freeHeard = &heard;
  bus.AttachEvent(EventsKey::RefreshPlayerInfo, CommonEvent(&FreeHandler));
  // The first round gives "once", "a:", "free:": taking out the running handler must not skip the
  // one after it. The second round gives only the last two.
  bus.TriigerEvent(EventsKey::RefreshPlayerInfo);
  bus.TriigerEvent(EventsKey::RefreshPlayerInfo);
  EXPECT_EQ(heard, (std::vector<std::string>{"once", "a:", "free:", "a:", "free:"}));
}

// A component listener that never detaches: the bus holds it by a weak link.
struct HeardBy : engine::Component {
  std::vector<std::string>* heard = nullptr;
  void Message(const EventData& data) { heard->push_back(gameObject()->name + ":" + data.Text()); }
  void Throw(const EventData&) { throw std::runtime_error("bad payload"); }
};

TEST_F(EventsManageTest, ADestroyedComponentListenerIsSkippedAndDropped) {
  engine::Engine::Boot({});
  // Gone is attached ahead of Kept, so the later events also show that a destroyed listener does
  // not stop the chain behind it.
  auto* gone = engine::GameObject::Create("Gone")->AddComponent<HeardBy>();
  auto* kept = engine::GameObject::Create("Kept")->AddComponent<HeardBy>();
  gone->heard = kept->heard = &heard;
  bus.AttachEvent(key, CommonEvent(gone, &HeardBy::Message));
  bus.AttachEvent(key, CommonEvent(kept, &HeardBy::Message));
  bus.TriigerEvent(key, "1");
  engine::GameObject::Destroy(gone->gameObject());
  bus.TriigerEvent(key, "2"); // destroyed this frame: already deaf
  // The object is freed by this frame, so the events before and after it meet two different
  // states: marked as destroyed, and gone from memory.
  engine::Engine::Frame(1.0f / 60.0f);
  bus.TriigerEvent(key, "3"); // freed: calling it would touch freed memory
  EXPECT_EQ(heard, (std::vector<std::string>{"Gone:1", "Kept:1", "Kept:2", "Kept:3"}));
  EXPECT_EQ(bus.HandlerCount(key), 1u);
  EXPECT_EQ(bus.ChainLength(key), 1u) << "a destroyed listener leaves the chain at the next event";
  engine::Engine::Shutdown();
}

// Not an engine component, so the log has no object name for it and says only "an event listener".
struct PlainThrower {
  void Throw(const EventData&) { throw std::runtime_error("bad payload"); }
};

TEST_F(EventsManageTest, AThrowingHandlerIsLoggedWithItsListenerAndTheOthersStillHear) {
  testing_support::AllowErrorLines({"bad payload"});
  engine::Engine::Boot({});
  auto* component = engine::GameObject::Create("Panel")->AddComponent<HeardBy>();
  PlainThrower plain;
  const struct {
    CommonEvent thrower;
    const char* logged;
  } cases[] = {
      {CommonEvent(component, &HeardBy::Throw), "GameMessgae of Panel/HeardBy threw (bad payload)"},
      {CommonEvent(&plain, &PlainThrower::Throw), "GameMessgae of an event listener threw"},
  };
  for (const auto& c : cases) {
    // Each case starts afresh: with the first thrower still attached, the second round would log
    // two errors.
    bus.ResetForTests();
    engine::Debug::Clear();
    heard.clear();
    // The thrower goes first, so "a:x" shows that the chain went on after the exception.
    bus.AttachEvent(key, c.thrower);
    bus.AttachEvent(key, CommonEvent(&a, &Listener::Message));
    bus.TriigerEvent(key, "x");
    EXPECT_EQ(heard, (std::vector<std::string>{"a:x"})) << c.logged;
    EXPECT_TRUE(engine::Debug::Contains(c.logged)) << "the log names the listener: " << c.logged;
    EXPECT_EQ(engine::Debug::ErrorCount(), 1) << c.logged;
  }
  engine::Engine::Shutdown();
}

TEST(EventData, IsATextOrNothing) {
  // Text() is empty both without a payload and with an empty one; HasText() tells the two apart.
  EXPECT_FALSE(EventData().HasText());
  EXPECT_EQ(EventData().Text(), "");
  EXPECT_TRUE(EventData("").HasText());
  EXPECT_EQ(EventData(std::string("+4")).Text(), "+4");
}

} // namespace
