// Host callbacks come back on the main thread at the start of a frame: never in the middle of
// the frame that asked, always before that next frame's updates.
#include "engine/engine.h"
#include "engine/host_bridge.h"
#include "engine/log.h"
#include "engine/object.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

struct Receiver : Component {
  std::vector<std::string>* log = nullptr;
  bool ask = false;
  void Update() override {
    log->push_back("update");
    if (ask) {
      ask = false;
      // What a host does when a video ends: it answers later, from its own side.
      HostBridge::SendCallback("Receiver", "VideoRewardResult", "Game");
    }
  }
  bool OnMessage(std::string_view method, const std::string& argument) override {
    if (method != "VideoRewardResult") return false;
    log->push_back("callback " + argument);
    return true;
  }
};

TEST(HostBridge, CallbacksArriveAtTheStartOfTheNextFrame) {
  Engine::Boot({});
  std::vector<std::string> log;
  auto* r = GameObject::Create("Receiver")->AddComponent<Receiver>();
  r->log = &log;
  Engine::Frame(1.0f / 60.0f);
  r->ask = true;
  Engine::Frame(1.0f / 60.0f);
  EXPECT_EQ(log, (std::vector<std::string>{"update", "update"})) << "not within the asking frame";
  EXPECT_EQ(HostBridge::PendingCallbacks(), 1u);
  Engine::Frame(1.0f / 60.0f);
  EXPECT_EQ(log, (std::vector<std::string>{"update", "update", "callback Game", "update"}));
  EXPECT_EQ(HostBridge::PendingCallbacks(), 0u);

  // An answer for an object that is gone, or a method nobody handles, is a warning only.
  HostBridge::SendCallback("Nobody", "VideoRewardResult", "Game");
  HostBridge::SendCallback("Receiver", "Unknown", "");
  Engine::Frame(1.0f / 60.0f);
  EXPECT_TRUE(Debug::Contains("Host callback for a missing object: Nobody.VideoRewardResult"));
  EXPECT_TRUE(Debug::Contains("Host callback not handled: Receiver.Unknown"));
  Engine::Shutdown();
}

} // namespace
