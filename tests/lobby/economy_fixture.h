// A lobby with a chosen saved state, for the economy's tests: the records and owned balls are
// written before the lobby loads, then the tests press its buttons and step its frames.
#pragma once

#include "core/global_variable.h"
#include "core/product_config.h"
#include "engine/device.h"
#include "engine/host_bridge.h"
#include "engine/scene.h"
#include "engine/ui.h"
#include "host/event_listener.h"
#include "lobby/ball_ownership.h"
#include "lobby/menu_manager.h"
#include "persistence/game_data.h"
#include "tests/support/harness.h"

#include <algorithm>
#include <fstream>
#include <gtest/gtest.h>
#include <initializer_list>
#include <memory>
#include <string>

namespace economy_test {

inline engine::GameObject* Named(const std::string& path) {
  const size_t slash = path.find('/');
  engine::GameObject* o = engine::GameObject::FindByName(path.substr(0, slash));
  if (o && slash != std::string::npos) o = o->Find(path.substr(slash + 1));
  return o;
}

inline bool Shown(const std::string& path) {
  engine::GameObject* o = Named(path);
  return o && engine::UI::IsShown(o);
}

inline std::string TextOf(const std::string& path) {
  engine::GameObject* o = Named(path);
  auto* t = o ? o->GetComponent<engine::Text>() : nullptr;
  return t ? t->text : "<none>";
}

inline engine::Button* ButtonOf(const std::string& path) {
  engine::GameObject* o = Named(path);
  return o ? o->GetComponent<engine::Button>() : nullptr;
}

/// Clicks a shown, enabled button as a player would; fails the test otherwise.
inline void Click(const std::string& path) {
  engine::Button* b = ButtonOf(path);
  ASSERT_NE(b, nullptr) << path;
  ASSERT_TRUE(Shown(path)) << path;
  ASSERT_TRUE(b->IsInteractable()) << path;
  b->Click();
}

class EconomyTest : public ::testing::Test {
protected:
  testing_support::Harness h{5};
  std::shared_ptr<Player> me = std::make_shared<Player>("Ann", 0, 0, 0, 0);
  std::shared_ptr<GameInfoModel> info = std::make_shared<GameInfoModel>();

  /// Writes the state and loads the lobby; `owned` are owned besides ball 0.
  void LoadLobby(std::initializer_list<int> owned = {}, int challengeLevel = 1, int giftIndex = 0) {
    GameData::Set("Player", me);
    GameData::Set("GameInfo", info);
    GameData::SetInt("ToDay", engine::Device::DayOfYear()); // the same day: no day's bookkeeping
    GameData::SetInt("ChallengeDays", 3);
    GameData::SetInt("ChallengeLevel", challengeLevel);
    GameData::SetInt("GiftIndex", giftIndex);
    for (int ball : owned)
      ball_ownership::SetOwned(ball);
    GameData::Save(true);
    h.Load(0);
  }
  /// Every ball owned but these.
  void LoadLobbyWithLocked(std::initializer_list<int> locked) {
    if (BallCount() == 0) h.Load(0); // the catalogue is published by the first scene
    for (int i = 1; i < BallCount(); ++i)
      if (std::find(locked.begin(), locked.end(), i) == locked.end()) ball_ownership::SetOwned(i);
    LoadLobby();
  }
  static int BallCount() { return int(ProductConfig::Balls().size()); }
  static MenuManager* Menu() {
    engine::GameObject* o = engine::GameObject::FindByName("MenuManager");
    return o ? o->GetComponent<MenuManager>() : nullptr;
  }
  void VideosAvailable(bool yes) { h.host().answers["videoAdIsReady"] = yes ? "true" : "false"; }
  void VideoWatched(const std::string& tag) {
    engine::HostBridge::SendCallback(EventListener::ObjectName, "VideoRewardResult", tag);
    h.Step(1);
  }
  std::string SaveFile() const {
    std::ifstream in(h.dataDir() + "/GameData.txt");
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  /// The save file read back as the next start would see it.
  bool SavedOwned(int ball) const {
    return SaveFile().find("BALL_" + std::to_string(ball) + " _|_ {\"status\":1}") !=
           std::string::npos;
  }
  int Played(const engine::AudioClip* clip) {
    int n = 0;
    for (const auto& c : h.audio().Calls())
      n += clip && c.op == "Play" && c.clip == clip->name;
    return n;
  }
  /// The ball whose picture the image at `path` shows, or -1.
  static int BallShownOn(const std::string& path) {
    engine::GameObject* icon = Named(path);
    auto* img = icon ? icon->GetComponent<engine::UIImage>() : nullptr;
    for (int i = 0; img && i < BallCount(); ++i)
      if (ProductConfig::Balls()[size_t(i)].ballIcon == img->sprite) return i;
    return -1;
  }
  std::string LastToast() { return TextOf("MessageToast/Text"); }
};

} // namespace economy_test
