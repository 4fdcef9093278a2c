// The sound registry: every clip name the sound service uses, and which builder makes it.
#include "content/sounds.h"

#include "content/name_table.h"
#include "content/sound_makers.h"
#include "engine/log.h"

#include <algorithm>
#include <functional>
#include <iterator>
#include <utility>

namespace content {
namespace {

// Ties each clip name to the builder that synthesizes it, and sorts names into music, scene
// effects and the rest so that registration can choose how long a clip is kept. The table is
// filled once, on first use, and holds only callables: no audio is made until MakeSound finds a
// name and runs its builder. The music list feeds both the table and IsMusic, so a loop added here
// reaches both. The scene lists repeat names from the table as plain strings, so a renamed clip
// must change in both places.
constexpr std::pair<std::string_view, Tune> Music[] = {{"lobby", Tune::Lobby},
                                                       {"game", Tune::Game},
                                                       {"matchBattle", Tune::MatchBattle},
                                                       {"challenge", Tune::Challenge}};

using Table_ = NameTable<std::function<engine::AudioClip(const std::string&)>>;

Table_ BuildTable() {
  using Clip = engine::AudioClip;
  using Name = const std::string&;
  Table_ t;
  auto add = [&](std::string name, std::function<Clip(Name)> make) {
    t.Add(std::move(name), std::move(make));
  };
  add("ban1", [](Name n) { return MakeBoardThud(n, 0); });
  add("ban2", [](Name n) { return MakeBoardThud(n, 1); });
  add("ground", MakeGroundThud);
  add("metal1", [](Name n) { return MakeRimClang(n, 0); });
  add("metal2", [](Name n) { return MakeRimClang(n, 1); });
  add("net1", [](Name n) { return MakeSwish(n, 0); });
  add("net2", [](Name n) { return MakeSwish(n, 1); });
  add("timeUp", MakeTimeUp);
  // Gives tips0 to tips5. The index is captured by value because the builder runs long after the
  // loop has ended.
  for (int i = 0; i < 6; ++i)
    add("tips" + std::to_string(i), [i](Name n) { return MakeTip(n, i); });
  add("shootBall1", [](Name n) { return MakeHop(n, 0); });
  add("shootBall2", [](Name n) { return MakeHop(n, 1); });
  add("countDown", MakeCountDown);
  add("battleStart", MakeBattleStart);
  add("battleWin", MakeBattleWin);
  add("battleLose", MakeBattleLose);
  add("battlePlay", MakeBattlePlay);
  add("click", [](Name n) { return MakeClick(n, 0); });
  add("btnBack", [](Name n) { return MakeClick(n, 1); });
  add("btnShortClick", [](Name n) { return MakeClick(n, 2); });
  add("checkIn", MakeCheckIn);
  // The lobby list spells this key the same way; changing only one would make IsSceneEffect miss
  // the clip.
  add("machingSuceess", MakeMatchFound);
  add("nomoney", MakeNoMoney);
  add("whistle", MakeWhistleTrill);
  add("boom", MakeBoom);
  add("challengeSuccess", MakeChallengeSuccess);
  add("challengeFail", MakeChallengeFail);
  add("unlockNewBallForHomePage", [](Name n) { return MakeUnlock(n, false); });
  add("unlockNewBallForGame", [](Name n) { return MakeUnlock(n, true); });
  // The init-capture copies the tune into the lambda, since C++17 does not let a lambda capture a
  // structured binding directly.
  for (const auto& [name, tune] : Music)
    add(std::string(name), [tune = tune](Name n) { return MakeMusic(n, tune); });
  return t;
}

const Table_& Table() {
  // A local static is initialized once even when several threads arrive together, and afterwards
  // the table is only read, so lookups need no lock.
  static const Table_ table = BuildTable();
  return table;
}

} // namespace

const std::vector<std::string>& SoundNames() { return Table().Names(); }

engine::AudioClip MakeSound(std::string_view name) {
  if (const auto* make = Table().Find(name)) return (*make)(std::string(name));
  engine::Debug::LogError("MakeSound: no sound is named \"" + std::string(name) + "\"");
  return {};
}

const std::vector<std::string>& SceneEffects(SceneKind kind) {
  static const std::vector<std::string> lobby = {"battleStart", "countDown",
                                                 "checkIn",     "machingSuceess",
                                                 "nomoney",     "unlockNewBallForHomePage"};
  static const std::vector<std::string> battle = {"battleWin", "battleLose", "battlePlay"};
  static const std::vector<std::string> challenge = {"challengeSuccess", "challengeFail"};
  switch (kind) {
  case SceneKind::Lobby:
    return lobby;
  case SceneKind::Battle:
    return battle;
  case SceneKind::Challenge:
    return challenge;
  }
  return lobby;
}

// The kinds are listed by hand: a new SceneKind left out here would have its effects registered as
// Keep::Always.
bool IsSceneEffect(std::string_view name) {
  for (SceneKind kind : {SceneKind::Lobby, SceneKind::Battle, SceneKind::Challenge}) {
    const auto& names = SceneEffects(kind);
    if (std::find(names.begin(), names.end(), name) != names.end()) return true;
  }
  return false;
}

bool IsMusic(std::string_view name) {
  return std::any_of(std::begin(Music), std::end(Music),
                     [&](const auto& m) { return m.first == name; });
}

} // namespace content
