#include "audit/screen_states.h"

#include "challenge/challenge_manage.h"
#include "challenge/challenge_panel.h"
#include "core/events_manage.h"
#include "core/global_variable.h"
#include "core/product_config.h"
#include "engine/device.h"
#include "engine/engine.h"
#include "engine/http.h"
#include "engine/input.h"
#include "engine/preferences.h"
#include "engine/scene.h"
#include "engine/storage.h"
#include "engine/time.h"
#include "engine/ui.h"
#include "engine/ui_effects.h"
#include "engine/world.h"
#include "host/function_interface.h"
#include "hud/loading.h"
#include "lobby/ball_ownership.h"
#include "lobby/center_on_child.h"
#include "lobby/menu_manager.h"
#include "persistence/game_data.h"
#include "platform/desktop_host.h"
#include "shooting/bola.h"
#include "shooting/gm.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdio>
#include <fstream>
#include <thread>

using namespace engine;

namespace screen_audit {
namespace {

// The worst contents: the widest name the profile takes, names in the other scripts opponents
// may carry, and the largest numbers a balance, a score or a counter can hold.
const std::string WideName(16, 'W');
const std::string KanaName = "\xE3\x83\xB4\xE3\x82\xA1\xE3\x83\xAC\xE3\x83\xB3\xE3\x83\x86"
                             "\xE3\x82\xA3\xE3\x83\xBC\xE3\x83\x8A\xE3\x83\xBB\xE3\x83\x9F"
                             "\xE3\x82\xBA\xE3\x82\xB7\xE3\x83\x9E\xE3\x83\xA8\xE3\x82\xA6"
                             "\xE3\x82\xB3"; // 16 characters of katakana
const std::string HangulName = "\xEA\xB9\x80\xEB\xB0\x95\xEC\x9D\xB4\xEC\xB5\x9C\xEC\xA0\x95"
                               "\xEA\xB0\x95\xEC\xA1\xB0\xEC\x9C\xA4\xEC\x9E\xA5\xEC\x9E\x84"
                               "\xED\x95\x9C\xEC\x98\xA4\xEC\x84\x9C\xEC\x8B\xA0\xEA\xB6\x8C"
                               "\xED\x99\xA9"; // 16 syllables of Hangul
constexpr int Most = INT_MAX;
constexpr float Step = 1.0f / 60.0f;

void Frames(float seconds) {
  for (int i = 0, n = std::max(1, int(seconds / Step + 0.5f)); i < n; ++i) {
    Input::BeginFrame();
    Engine::Frame(Step);
  }
}

void FindAll(GameObject* o, const std::string& name, std::vector<GameObject*>& out) {
  if (!o->activeSelf() || o->IsDestroyed()) return;
  if (o->name == name) out.push_back(o);
  for (const auto& c : o->children())
    FindAll(c.get(), name, out);
}

// The one active object of that name (its first part) and its descendants by path.
GameObject* Find(const std::string& path) {
  const size_t slash = path.find('/');
  std::vector<GameObject*> found;
  for (const auto& root : World::Roots())
    FindAll(root.get(), path.substr(0, slash), found);
  if (found.empty()) return nullptr;
  return slash == std::string::npos ? found[0] : found[0]->Find(path.substr(slash + 1));
}

// Presses a button by its operation's name, as its click handlers run for a player.
bool Press(const std::string& path) {
  GameObject* o = Find(path);
  auto* b = o && UI::IsShown(o) ? o->GetComponent<Button>() : nullptr;
  if (!b || !b->IsInteractable()) return false;
  b->Click();
  return true;
}

Text* TextAt(const std::string& path) {
  GameObject* o = Find(path);
  return o ? o->GetComponent<Text>() : nullptr;
}

MenuManager* Menu() {
  GameObject* o = Find("MenuManager");
  return o ? o->GetComponent<MenuManager>() : nullptr;
}

bool Show(GameObject* panel) {
  if (!panel) return false;
  ShowPanel(panel);
  return true;
}

std::string NoticePath() { return Storage::DataDir() + "/" + platform::DesktopHost::NoticeFile; }

// The save every state starts from: a player with the widest name and the largest balance, the
// first balls owned, today already counted.
void SeedSave() {
  Player player;
  player.playerName = WideName;
  player.playerIcon = 5;
  player.playerWhistle = Most;
  player.playerBallIndex = 1;
  player.playerWins = Most;
  GameData::Set("Player", std::make_shared<Player>(std::move(player)));
  GameData::Set("GameInfo", std::make_shared<GameInfoModel>());
  for (int i = 0; i < int(ProductConfig::Balls().size()); ++i)
    GameData::Remove("BALL_" + std::to_string(i));
  for (int i : {0, 1, 2})
    ball_ownership::SetOwned(i);
  GameData::SetInt("ToDay", Device::DayOfYear());
  GameData::SetInt("LoginDays", 3);
  GameData::SetInt("GiftIndex", 0);
  GameData::SetInt("ChallengeLevel", 10);
  GameData::SetInt("ChallengeDays", 1);
  GameData::SetBool("ChallengeRewardStatus", false);
  PlayerPrefs::SetInt("highScore", 0);
  GlobalVariable::gameOverAd = 0; // an advert would cover the panel under audit
  GlobalVariable::freeGiftTime = 0;
  GlobalVariable::trialBallIndex = 0;
  GlobalVariable::callBackForChallenge = false;
}

// The game's largest numbers in its texts, as the game writes them.
void WorstGameTexts() {
  const std::string most = std::to_string(Most);
  for (const char* name : {"scoreTxt", "whistleText"})
    if (Text* t = TextAt(name)) t->text = most;
  if (GM* gm = GM::gm) {
    gm->score = Most;
    if (gm->tambahScoretxt) gm->tambahScoretxt->text = "+" + most;
    for (Text* t : {gm->battlePlayer1Score, gm->battlePlayer2Score})
      if (t) t->text = most;
  }
}

// The perfect-basket feedback at its longest, as a basket shows it.
bool PerfectFeedback() {
  GM* gm = GM::gm;
  Text* perfect = TextAt("PerfectText");
  Text* goal = TextAt("GoalPerfectText");
  if (!gm || !gm->canvasAnim) return false;
  std::string cheer;
  for (const char* c : Bola::CheerTexts)
    if (std::string(c).size() > cheer.size()) cheer = c;
  gm->canvasAnim->SetTrigger("PerfectStart");
  gm->canvasAnim->SetTrigger("TambahScore");
  Frames(Step);
  if (!perfect) perfect = TextAt("PerfectText");
  if (!goal) goal = TextAt("GoalPerfectText");
  if (perfect) perfect->text = "PERFECT x" + std::to_string(Most);
  if (goal) goal->text = cheer + "\n+" + std::to_string(Most);
  WorstGameTexts();
  return perfect && goal;
}

void CourtObjects(std::vector<GameObject*>& world) {
  auto add = [&](GameObject* o) {
    if (o && o->activeInHierarchy()) world.push_back(o);
  };
  if (GM* gm = GM::gm) {
    for (GameObject* g : gm->goalObj)
      add(g);
    for (GameObject* g : gm->aiGoalObj)
      add(g);
    if (gm->aiBall) add(gm->aiBall->gameObject());
  }
  if (ChallengeManage* cm = ChallengeManage::gm) {
    for (GameObject* g : cm->goalObj)
      add(g);
    add(cm->line);
  }
  add(GameObject::FindWithTag("Player"));
}

// An advert a scene's start put up is closed as a player closes it, once it lets them.
void CloseInterstitial() {
  GameObject* ad = Find("Host/Interstitial");
  for (int i = 0; i < 240 && ad && UI::IsShown(ad); ++i) {
    Frames(Step);
    Press("Host/Interstitial/Close");
  }
  Frames(0.1f);
}

ChallengeManage* ChallengeGm() { return ChallengeManage::gm; }

// The challenge level with the longest description (the information panel's worst case).
int LongestLevel() {
  const auto& rows = ProductConfig::Challenges();
  size_t best = 0;
  for (size_t i = 1; i < rows.size(); ++i)
    if (rows[i].desc.size() > rows[best].desc.size()) best = i;
  return int(best);
}

// One lobby state: the lobby as it starts, then what `enter` does to it, settled for `settle` s.
ScreenState* AddLobby(std::vector<ScreenState>& out, const std::string& name,
                      std::function<bool()> enter, float settle = 0.5f) {
  ScreenState s;
  s.name = "lobby" + (name.empty() ? std::string() : "/" + name);
  s.enter = std::move(enter);
  s.settle = settle;
  out.push_back(std::move(s));
  return &out.back();
}

// The lobby as it starts, under the parents' note and without it, and its profile and settings
// panels.
void AddLobbyPanelStates(std::vector<ScreenState>& out) {
  ScreenState note;
  note.name = "lobby/parents-note";
  note.notice = true;
  note.enter = [] { return UI::IsShown(Find("Host/Notice")); };
  out.push_back(note);
  AddLobby(out, "", [] { return true; });
  AddLobby(out, "profile", [] {
    MenuManager* m = Menu();
    if (!m) return false;
    m->ChangePlayerInfo();
    return true;
  });
  AddLobby(out, "profile/empty-name", [] {
    MenuManager* m = Menu();
    if (!m || !m->playerName) return false;
    m->ChangePlayerInfo();
    m->playerName->SetText("");
    return true;
  });
  AddLobby(out, "settings", [] { return Press("OpenSettings"); });
}

// The shop at its first, a middle and its last page and with the trial spent; the free gift at each
// count taken and counting down.
void AddShopAndGiftStates(std::vector<ScreenState>& out) {
  for (auto [page, label] :
       {std::pair{0, "first"}, {7, "middle"}, {-1, "last"}, {5, "trial-spent"}})
    AddLobby(
        out, std::string("shop/") + label,
        [page = page, label = std::string(label)] {
          if (!Press("ShowShop")) return false;
          Frames(0.1f);
          GameObject* view = Find("ShopScroll");
          auto* paging = view ? view->GetComponent<UUICenterOnChild>() : nullptr;
          if (!paging) return false;
          if (label == "trial-spent") {
            GlobalVariable::trialBallIndex = page;
            EventsManage::GetInstance().TriigerEvent(EventsKey::RefreshBallStatus);
          }
          paging->SetCurrentPageIndex(page < 0 ? paging->GetTotalPages() - 1 : page);
          return true;
        },
        1.2f);
  for (int done = 0; done <= 3; ++done)
    AddLobby(out, "gift/" + std::to_string(done) + "-taken", [done] {
      MenuManager* m = Menu();
      if (!m) return false;
      GlobalVariable::todayGiftIndex = done;
      m->ShowUI();
      m->ShowGift();
      return Show(m->freeGiftPanel);
    });
  AddLobby(out, "gift/countdown", [] {
    MenuManager* m = Menu();
    if (!m || !m->freeGift || !m->freeGiftTime) return false;
    GlobalVariable::freeGiftTime = 179;
    EventsManage::GetInstance().TriigerEvent(EventsKey::FreeCoinsReset);
    Frames(1.1f);
    return true;
  });
}

// What the lobby offers of itself: a ball unlocked, the whistles of a finished challenge cycle, a
// free trial.
void AddRewardStates(std::vector<ScreenState>& out) {
  {
    ScreenState s;
    s.name = "lobby/unlock";
    s.before = [] {
      auto info = std::make_shared<GameInfoModel>();
      info->totalScore = info->totalPrefectShoot = info->totalPlayTimes = Most;
      GameData::Set("GameInfo", info);
    };
    s.enter = [] {
      Frames(1.0f); // the check runs a second after the lobby starts
      MenuManager* m = Menu();
      return m && m->unlockContent && m->unlockContent->activeInHierarchy();
    };
    out.push_back(s);
  }
  {
    ScreenState s;
    s.name = "lobby/whistle-reward";
    s.before = [] { GameData::SetInt("ChallengeLevel", 21); };
    s.enter = [] {
      Frames(1.0f);
      MenuManager* m = Menu();
      return m && m->rewardWhistle && m->rewardWhistle->activeInHierarchy();
    };
    out.push_back(s);
  }
  AddLobby(out, "free-trial", [] {
    MenuManager* m = Menu();
    return m && m->ShowFreeTrial();
  });
}

// The challenge panel, and the information of its longest level.
void AddChallengePanelStates(std::vector<ScreenState>& out) {
  AddLobby(out, "challenge", [] {
    MenuManager* m = Menu();
    return m && Show(m->challengePanel);
  });
  AddLobby(out, "challenge/info", [] {
    MenuManager* m = Menu();
    if (!m || !Show(m->challengePanel)) return false;
    Frames(0.3f);
    auto* panel = m->challengePanel->GetComponentInChildren<Challenge>();
    if (!panel) return false;
    panel->ShowChallengeInfo(LongestLevel());
    return true;
  });
}

// The battle's matching, before, during and after a search, and its trial offer.
void AddMatchingStates(std::vector<ScreenState>& out) {
  AddLobby(out, "matching/before", [] { return Press("PvP"); });
  // With videos ready a search first offers a free trial; closing it starts the search.
  AddLobby(out, "matching/during", [] {
    if (!Press("PvP")) return false;
    Frames(0.4f);
    if (!Press("StartMatch")) return false;
    Frames(0.4f);
    return Press("FreeTrialClose");
  });
  AddLobby(out, "matching/trial-offer", [] {
    MenuManager* m = Menu();
    if (!m || !Press("PvP")) return false;
    Frames(0.4f);
    m->isSinglePlayer = false;
    return m->ShowFreeTrial();
  });
  AddLobby(out, "matching/after", [] {
    MenuManager* m = Menu();
    if (!m || !Press("PvP")) return false;
    Frames(0.4f);
    if (!Press("StartMatch")) return false;
    Frames(0.4f);
    if (!Press("FreeTrialClose")) return false;
    // The name service's answer takes real time: frames keep to the clock while it is out.
    for (int i = 0; i < 900 && !(m->battleStart && m->battleStart->activeSelf()); ++i) {
      if (Http::Running() > 0) std::this_thread::sleep_for(std::chrono::milliseconds(16));
      Frames(Step);
    }
    if (m->matchPlayerName) m->matchPlayerName->text = KanaName;
    return m->battleStart && m->battleStart->activeSelf();
  });
}

// The exit dialog, the leaderboards, a toast and the loading screen.
void AddLeavingStates(std::vector<ScreenState>& out) {
  AddLobby(out, "exit-dialog", [] {
    FunctionInterface::ExitGame();
    return UI::IsShown(Find("Host/Exit"));
  });
  AddLobby(out, "rank/best", [] { return Press("ShowRankScore"); });
  AddLobby(out, "rank/wins", [] { return Press("ShowRankVs"); });
  AddLobby(
      out, "toast",
      [] {
        EventsManage::GetInstance().TriigerEvent(EventsKey::GameMessgae,
                                                 "No video is available,try again later.");
        return true;
      },
      0.3f);
  AddLobby(
      out, "loading",
      [] {
        MenuManager* m = Menu();
        auto* l = m && m->loading ? m->loading->GetComponent<Loading>() : nullptr;
        if (!l) return false;
        l->scene = 1;
        m->loading->SetActive(true);
        return true;
      },
      0.3f);
}

void AddLobbyStates(std::vector<ScreenState>& out) {
  AddLobbyPanelStates(out);
  AddShopAndGiftStates(out);
  AddRewardStates(out);
  AddChallengePanelStates(out);
  AddMatchingStates(out);
  AddLeavingStates(out);
}

void AddGameStates(std::vector<ScreenState>& out, bool battle) {
  const std::string prefix = battle ? "battle/" : "game/";
  auto game = [&](std::string name, std::function<bool()> enter, float settle = 0.5f) {
    ScreenState s;
    s.name = prefix + name;
    s.scene = 1;
    s.battle = battle;
    s.enter = std::move(enter);
    s.settle = settle;
    out.push_back(std::move(s));
  };
  game("start", [] {
    WorstGameTexts();
    return GM::gm != nullptr;
  });
  game(
      "mid", [] { return PerfectFeedback(); }, 0.35f);
  game("pause", [] {
    WorstGameTexts();
    if (!GM::gm) return false;
    GM::gm->PauseGame();
    return true;
  });
  if (!battle) {
    game("continue-offer", [] {
      WorstGameTexts();
      if (!GM::gm) return false;
      GM::gm->ShowSaveMe();
      return GM::gm->saveMePanel && GM::gm->saveMePanel->activeInHierarchy();
    });
    game("game-over", [] {
      if (!GM::gm) return false;
      WorstGameTexts();
      GM::gm->GameOver(); // a new best: the high score was 0
      return true;
    });
    return;
  }
  for (auto [name, call] : {std::pair{"result/win", &GM::BattleWin},
                            {"result/lose", &GM::BattleLose},
                            {"result/draw", &GM::ShowDraw},
                            {"leave-warning", &GM::BattleWarning},
                            {"no-network", &GM::ShowNoNetwork}})
    game(name, [call = call] {
      if (!GM::gm) return false;
      WorstGameTexts();
      (GM::gm->*call)();
      return true;
    });
}

void AddChallengeStates(std::vector<ScreenState>& out) {
  const auto& rows = ProductConfig::Challenges();
  auto level = [&](int n, std::string name, std::function<bool()> enter) {
    ScreenState s;
    s.name = "challenge/" + std::to_string(n) + "/" + name;
    s.scene = 2;
    s.level = n;
    s.enter = std::move(enter);
    out.push_back(std::move(s));
  };
  auto worst = [] {
    if (ChallengeManage* cm = ChallengeGm()) {
      for (Text* t : {cm->scoreTxt, cm->prefectText, cm->shootText, cm->whistleText})
        if (t) t->text = std::to_string(Most) + " / " + std::to_string(Most);
      // The lives are a count alone.
      if (cm->ballLifeText) cm->ballLifeText->text = std::to_string(Most);
    }
  };
  // Every level's court at its start and in play; each kind's end panels once.
  std::vector<bool> kindSeen(8, false);
  for (int n = 1; n <= int(rows.size()); ++n) {
    level(n, "start", [] { return ChallengeGm() != nullptr; });
    out.back().courtInPlay = false;
    level(n, "mid", [worst] {
      ChallengeManage* cm = ChallengeGm();
      if (!cm) return false;
      cm->PlayGame();
      Frames(0.5f);
      worst();
      return true;
    });
    const size_t kind = size_t(rows[size_t(n - 1)].challengeType);
    if (kind >= kindSeen.size() || kindSeen[kind]) continue;
    kindSeen[kind] = true;
    using Op = std::function<void(ChallengeManage*)>;
    for (auto [name, op] :
         {std::pair<const char*, Op>{"pass", [](ChallengeManage* cm) { cm->ShowChallenge(true); }},
          {"fail", [](ChallengeManage* cm) { cm->ShowChallenge(false); }},
          {"save-me", [](ChallengeManage* cm) { cm->ShowSaveMe(); }},
          {"pause", [](ChallengeManage* cm) { cm->PauseGame(); }}})
      level(n, name, [op = op, worst] {
        ChallengeManage* cm = ChallengeGm();
        if (!cm) return false;
        cm->PlayGame();
        Frames(0.3f);
        worst();
        op(cm);
        return true;
      });
  }
}

} // namespace

std::vector<ScreenState> AllStates() {
  std::vector<ScreenState> out;
  AddLobbyStates(out);
  AddGameStates(out, false);
  AddGameStates(out, true);
  AddChallengeStates(out);
  return out;
}

bool EnterState(const ScreenState& state, std::vector<GameObject*>& world) {
  SeedSave();
  if (state.before) state.before();
  if (state.notice)
    std::remove(NoticePath().c_str());
  else
    std::ofstream(NoticePath()) << "seen\n";
  GlobalVariable::isBattle = state.battle;
  if (state.battle)
    GlobalVariable::battlePlayer = std::make_shared<Player>(HangulName, 4, Most, 0, Most);
  if (state.level > 0) GlobalVariable::challengeCurrentIndex = state.level;
  Time::timeScale = 1;
  SceneManager::ActivateNow(state.scene);
  // The lobby shows its title half a second in; games place their first hoop after a frame.
  Frames(state.scene == 0 ? 0.7f : 0.4f);
  CloseInterstitial();
  if (state.enter && !state.enter()) return false;
  Frames(state.settle);
  if (state.courtInPlay) CourtObjects(world);
  return true;
}

void LeaveState(const ScreenState&) {
  for (const char* close : {"Host/Rank/Card/Close", "Host/Exit/Card/No", "Host/Notice/Card/OK"})
    if (GameObject* o = Find(close); o && UI::IsShown(o)) Press(close);
  Frames(Step);
  Frames(0.4f); // the overlays fade out on real time
  Time::timeScale = 1;
}

} // namespace screen_audit
