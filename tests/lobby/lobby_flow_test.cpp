// The lobby as a player meets it: the profile editor's text rules, the matching with its fee,
// the name from the real name server and the countdown, and the settings saved at once.
#include "core/global_variable.h"
#include "core/sound_manage.h"
#include "engine/input.h"
#include "engine/random.h"
#include "engine/reachability.h"
#include "engine/scene.h"
#include "engine/ui.h"
#include "engine/ui_input.h"
#include "lobby/menu_manager.h"
#include "lobby/name_service.h"
#include "lobby/opponent.h"
#include "lobby/setting.h"
#include "nameserver/name_server.h"
#include "persistence/game_data.h"
#include "tests/support/harness.h"
#include "tests/support/name_servers.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <thread>

using namespace engine;
using testing_support::Harness;
using testing_support::RunningNameServer;
using testing_support::SilentServer;

namespace {

GameObject* Named(const std::string& name) { return GameObject::FindByName(name); }

void Click(const std::string& name) {
  GameObject* o = Named(name);
  ASSERT_NE(o, nullptr) << name;
  ASSERT_TRUE(UI::IsShown(o)) << name;
  auto* b = o->GetComponent<Button>();
  ASSERT_TRUE(b && b->IsInteractable()) << name;
  b->Click();
}

std::string TextOf(const std::string& path) {
  const size_t slash = path.find('/');
  GameObject* o = Named(path.substr(0, slash));
  if (o && slash != std::string::npos) o = o->Find(path.substr(slash + 1));
  Text* t = o ? o->GetComponent<Text>() : nullptr;
  return t ? t->text : "<none>";
}

bool Shown(const std::string& name) {
  GameObject* o = Named(name);
  return o && UI::IsShown(o);
}

std::string SaveFile(const std::string& dir) {
  std::ifstream in(dir + "/GameData.txt");
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class Lobby : public ::testing::Test {
protected:
  void SetUp() override {
    h_.Load(0);
    menu_ = Named("MenuManager")->GetComponent<MenuManager>();
  }
  void TearDown() override { NameService::address = "127.0.0.1:8090"; }
  InputField* Field() { return Named("playerName")->GetComponent<InputField>(); }
  void Type(const std::string& text) {
    h_.Type(text);
    h_.Step();
  }
  void Backspace() {
    h_.Press(KeyCode::Backspace);
    h_.Step();
  }
  // A frame that also lets a little real time pass, so a request on loopback can complete
  // while the game's time runs (headless frames are otherwise far faster than real ones).
  void RealFrame() {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    h_.Step();
  }
  void GiveWhistles(int n) {
    GlobalVariable::currentPlayer->playerWhistle = n;
    GlobalVariable::currentPlayer->playerName = "Kim";
  }

  Harness h_;
  MenuManager* menu_ = nullptr;
};

} // namespace

TEST_F(Lobby, BattleWithoutANameOpensTheEditorWhichRefusesAnEmptyName) {
  EXPECT_EQ(TextOf("whistleCount"), "0");
  Click("PvP");
  h_.Step(30);
  EXPECT_TRUE(Shown("selectPlayer"));
  EXPECT_FALSE(Shown("matchPlayer"));
  EXPECT_EQ(Named("iconChoose")->parentObject()->name, "Icon1");
  Click("SelectPlayerCompleted");
  h_.Step();
  EXPECT_EQ(TextOf("MessageToast/Text"), "The name can't be empty!");
  EXPECT_TRUE(Shown("selectPlayer"));

  Click("Icon3");
  EXPECT_EQ(GlobalVariable::currentPlayer->playerIcon, 2);
  EXPECT_EQ(Named("iconChoose")->parentObject()->name, "Icon3");
  Field()->Focus();
  Type("K");
  Click("SelectPlayerCompleted");
  h_.Step(30);
  EXPECT_FALSE(Shown("selectPlayer"));
  EXPECT_TRUE(Shown("matchPlayer"));
  EXPECT_EQ(TextOf("matchPlayer/Card/Playe1/Text"), "K");
  EXPECT_NE(SaveFile(h_.dataDir()).find("\"playerName\":\"K\",\"playerIcon\":2"),
            std::string::npos);
}

TEST_F(Lobby, TheNameFieldTakesWholeCharactersUpToItsLimit) {
  Click("PvP");
  h_.Step();
  InputField* f = Field();
  Type("Ignored"); // not focused yet
  EXPECT_EQ(f->text(), "");
  f->Focus();
  Type("Zoé");
  Backspace();
  EXPECT_EQ(f->text(), "Zo"); // the accented letter went whole, not one byte of it
  Type("\t<b>\n\x7f\xff");    // a paste with control characters and a stray byte
  EXPECT_EQ(f->text(), "Zo<b>");
  Type("さくら하준ABCDEFGHIJKLMNOP");
  EXPECT_EQ(f->text(), "Zo<b>さくら하준ABCDEF"); // 16 characters
  Input::InjectComposition("に");
  Backspace(); // belongs to the input method while it composes
  EXPECT_EQ(f->text(), "Zo<b>さくら하준ABCDEF");
  EXPECT_NE(Named("playerName")->Find("Text")->GetComponent<Text>()->text.find("に"),
            std::string::npos);
  Input::InjectComposition("");
  // A press elsewhere ends the edit, which keeps the name in memory only.
  h_.Tap(540, 1850);
  h_.Step(2);
  EXPECT_FALSE(f->isFocused());
  EXPECT_EQ(GlobalVariable::currentPlayer->playerName, "Zo<b>さくら하준ABCDEF");
  EXPECT_EQ(SaveFile(h_.dataDir()).find("さくら"), std::string::npos);
}

TEST_F(Lobby, RefusedSearchesChargeNothing) {
  GiveWhistles(4);
  Click("PvP");
  h_.Step();
  Click("StartMatch");
  h_.Step();
  EXPECT_EQ(TextOf("MessageToast/Text"), "Lack of whistle.");
  EXPECT_EQ(GlobalVariable::currentPlayer->playerWhistle, 4);
  GiveWhistles(50);
  Reachability::SetOverride(false);
  h_.Step(60);
  Click("StartMatch");
  h_.Step();
  EXPECT_EQ(TextOf("MessageToast/Text"), "No Network!");
  EXPECT_EQ(GlobalVariable::currentPlayer->playerWhistle, 50);
  EXPECT_FALSE(menu_->isMatch);
}

TEST_F(Lobby, ASearchFindsTheServersNameCountsDownAndStartsTheBattle) {
  RunningNameServer server({"Server Sam"});
  NameService::address = server.address();
  GiveWhistles(5);
  Reachability::SetOverride(true);
  Click("PvP");
  h_.Step();
  Click("StartMatch");
  EXPECT_EQ(GlobalVariable::currentPlayer->playerWhistle, 0);
  EXPECT_EQ(TextOf("whistleCount"), "0");
  EXPECT_NE(SaveFile(h_.dataDir()).find("\"playerWhistle\":0"), std::string::npos);
  EXPECT_FALSE(Named("StartMatch")->GetComponent<Button>()->IsInteractable());
  std::vector<std::string> countdown;
  for (int frame = 0; frame < 60 * 30 && SceneManager::ActiveSceneIndex() == 0; ++frame) {
    RealFrame();
    const std::string t = Shown("battleStart") ? TextOf("battleStart/Text") : "";
    if (!t.empty() && (countdown.empty() || countdown.back() != t)) countdown.push_back(t);
  }
  EXPECT_EQ(SceneManager::ActiveSceneIndex(), 1);
  EXPECT_TRUE(GlobalVariable::isBattle);
  ASSERT_TRUE(GlobalVariable::battlePlayer);
  EXPECT_EQ(GlobalVariable::battlePlayer->playerName, "Server Sam");
  EXPECT_EQ(countdown, (std::vector<std::string>{
                           "The game starts in 3 seconds", "The game starts in 2 seconds",
                           "The game starts in 1 seconds", "The game starts in 0 seconds"}));
  EXPECT_EQ(h_.host().Count("TrackEvent"), 1);
}

TEST_F(Lobby, WithTheServerDownTheBattleComesWithABuiltInNameASecondLater) {
  {
    RunningNameServer gone({"x"});
    NameService::address = gone.address();
  } // stopped: nothing listens there any more
  GiveWhistles(9);
  Reachability::SetOverride(true);
  Click("PvP");
  h_.Step();
  Click("StartMatch");
  float until = 0;
  while (!GlobalVariable::battlePlayer && until < 30) {
    RealFrame();
    until += 1.0f / 60;
  }
  ASSERT_TRUE(GlobalVariable::battlePlayer);
  const auto& names = GlobalVariable::localName;
  EXPECT_NE(std::find(names.begin(), names.end(), GlobalVariable::battlePlayer->playerName),
            names.end());
  // The name shows only after the extra second of a failed request.
  EXPECT_EQ(TextOf("matchPlayer/Card/Playe2/Text"), "");
  h_.StepSeconds(1.05f);
  EXPECT_EQ(TextOf("matchPlayer/Card/Playe2/Text"), GlobalVariable::battlePlayer->playerName);
}

TEST_F(Lobby, ClosingOrLeavingDuringARequestTouchesNothingWhenItEnds) {
  SilentServer silent; // accepts and never answers: the request stays open
  NameService::address = silent.address();
  GiveWhistles(10);
  Reachability::SetOverride(true);
  Click("PvP");
  h_.Step();
  Click("StartMatch");
  h_.StepSeconds(4.5f); // past the 2-4 s wait: the request is out
  EXPECT_EQ(Http::Running(), 1u);
  Click("MatchClose");
  h_.StepSeconds(1);
  EXPECT_FALSE(menu_->isMatch);
  EXPECT_FALSE(GlobalVariable::battlePlayer);
  EXPECT_EQ(GlobalVariable::currentPlayer->playerWhistle, 5); // the fee stays paid

  Click("PvP");
  h_.Step(20);
  Click("StartMatch");
  h_.StepSeconds(4.5f);
  SceneManager::LoadScene(1); // the lobby goes while the request waits
  h_.StepSeconds(1);
  Http::Shutdown(); // its answer (a failure) arrives with no lobby to tell
  h_.StepSeconds(1);
  EXPECT_EQ(SceneManager::ActiveSceneIndex(), 1);
  EXPECT_FALSE(GlobalVariable::battlePlayer);
}

TEST_F(Lobby, SettingsApplyAtOnceAreSavedAndHoldAfterARestart) {
  Click("OpenSettings");
  h_.Step(2);
  auto* setting = Named("settingPanel")->GetComponent<Setting>();
  EXPECT_EQ(setting->musicBlock->anchoredPosition.x, 240);
  EXPECT_EQ(setting->vibrateBlock->anchoredPosition.x, 280);
  Click("TurnOnOrOffMusic");
  EXPECT_FALSE(GlobalVariable::musicStatus);
  EXPECT_EQ(setting->musicBlock->anchoredPosition.x, 120);
  EXPECT_EQ(SoundManage::Instance->musicSource->volume, 0.0f);
  EXPECT_TRUE(SoundManage::Instance->musicSource->isPlaying()); // silent, not stopped
  EXPECT_NE(SaveFile(h_.dataDir()).find("Music _|_ False"), std::string::npos); // saved at once
  Click("TurnOnOrOffVibrate");
  Click("TurnOnOrOffSound");
  Click("TurnOnOrOffSound"); // two taps: back where it was, saved twice
  EXPECT_TRUE(GlobalVariable::soundStatus);
  EXPECT_EQ(setting->vibrateBlock->anchoredPosition.x, 160);
  EXPECT_EQ(setting->vibrateBlock->gameObject()->GetComponent<UIImage>()->sprite, setting->off);
  const std::string save = SaveFile(h_.dataDir());
  EXPECT_NE(save.find("Vibrate _|_ False"), std::string::npos) << save;
  EXPECT_NE(save.find("Sound _|_ True"), std::string::npos) << save;

  // The next start of the game reads them back: music off stays silent.
  const std::string dir = h_.dataDir() + "-again";
  std::filesystem::create_directories(dir);
  std::filesystem::copy_file(h_.dataDir() + "/GameData.txt", dir + "/GameData.txt");
  {
    Harness again{7, 1080, 1920, dir};
    again.Load(0);
    EXPECT_FALSE(GlobalVariable::musicStatus);
    EXPECT_FALSE(GlobalVariable::vibrateStatus);
    EXPECT_TRUE(GlobalVariable::soundStatus);
    EXPECT_EQ(SoundManage::Instance->musicSource->volume, 0.0f);
    again.Step();
    GameObject* o = GameObject::FindByName("OpenSettings");
    o->GetComponent<Button>()->Click();
    again.Step(2);
    auto* s2 = GameObject::FindByName("settingPanel")->GetComponent<Setting>();
    EXPECT_EQ(s2->musicBlock->anchoredPosition.x, 120);
    // Switched on again, it is heard at once.
    GameObject::FindByName("TurnOnOrOffMusic")->GetComponent<Button>()->Click();
    EXPECT_EQ(SoundManage::Instance->musicSource->volume, 1.0f);
    EXPECT_TRUE(SoundManage::Instance->musicSource->isPlaying());
  }
  std::filesystem::remove_all(dir);
}

TEST(OpponentRecord, DrawsInTheRowsOrderAndScalesWinsToThePlayersOwn) {
  const struct {
    int ownWins, low, high; // wins in [low, high)
  } cases[] = {{0, 0, 10},      {5, 0, 10},        {600, 0, 1200},
               {1000, 0, 2000}, {1001, 500, 1001}, {2000, 500, 2000}};
  for (const auto& c : cases) {
    int lo = 1 << 30, hi = -1;
    for (uint64_t seed = 1; seed <= 3000; ++seed) {
      Random::Seed(seed);
      const Player p = Opponent::Make("N", 3, c.ownWins);
      lo = std::min(lo, p.playerWins);
      hi = std::max(hi, p.playerWins);
      ASSERT_GE(p.playerWhistle, 5);
      ASSERT_LT(p.playerWhistle, 1000);
      ASSERT_GE(p.playerBallIndex, 0);
      ASSERT_LT(p.playerBallIndex, 12);
    }
    EXPECT_GE(lo, c.low) << c.ownWins;
    EXPECT_LT(hi, c.high) << c.ownWins;
    // The whole range is reached, not a part of it.
    EXPECT_LE(lo, c.low + (c.high - c.low) / 50) << c.ownWins;
    EXPECT_GE(hi, c.high - 1 - (c.high - c.low) / 50) << c.ownWins;
  }
  // Whistles, ball, then wins: the same seed gives the same draws in that order.
  Random::Seed(42);
  const int whistles = Random::IntExclusive(5, 1000);
  const int ball = Random::IntExclusive(0, 12);
  const int wins = Random::IntExclusive(0, 10);
  Random::Seed(42);
  const Player p = Opponent::Make("N", 0, 0);
  EXPECT_EQ(std::tie(p.playerWhistle, p.playerBallIndex, p.playerWins),
            std::tie(whistles, ball, wins));
  EXPECT_EQ(p.playerIcon, 0);
  EXPECT_EQ(Opponent::Make("N", 4, 0).playerIcon, 3);
}

TEST_F(Lobby, ButtonsAndKeysReachTheHostAndPlayStartsASingleGame) {
  const struct {
    const char* button;
    const char* hostMethod;
  } rows[] = {{"ShowRankScore", "showRankByScore"}, {"ShowRankVs", "showRankByVs"}};
  for (const auto& r : rows) {
    Click(r.button);
    EXPECT_EQ(h_.host().Count(r.hostMethod), 1) << r.button;
  }
  // Escape (the desktop's Back key) and F12 ask the host for its exit dialog; nothing quits here.
  h_.Press(KeyCode::Back);
  h_.Step();
  h_.Press(KeyCode::F12);
  h_.Step();
  EXPECT_EQ(h_.host().Count("Back"), 2);
  EXPECT_EQ(SceneManager::ActiveSceneIndex(), 0);

  GlobalVariable::isBattle = true;
  Click("SinglePlay");
  h_.StepSeconds(2.5f);
  EXPECT_EQ(SceneManager::ActiveSceneIndex(), 1);
  EXPECT_FALSE(GlobalVariable::isBattle);
  bool tracked = false;
  for (const auto& c : h_.host().calls)
    tracked |= c.method == "TrackEvent" &&
               c.args == std::vector<std::string>{"GameMode", "GameMode=SinglePlayer"};
  EXPECT_TRUE(tracked);
}
