// The boot: the data folder claimed, the engine and the game started, the first scene shown.
#include "app/app.h"
#include "app/shell.h"
#include "challenge/challenge_scene.h"
#include "content/registry.h"
#include "core/global_variable.h"
#include "core/product_name.h"
#include "engine/audio.h"
#include "engine/engine.h"
#include "engine/host_bridge.h"
#include "engine/log.h"
#include "engine/random.h"
#include "engine/reachability.h"
#include "engine/render.h"
#include "engine/scene.h"
#include "engine/storage.h"
#include "lobby/lobby_scene.h"
#include "lobby/name_service.h"
#include "lobby/opponent.h"
#include "lobby/saved_state.h"
#include "shooting/game_scene.h"

#include <cstdio>
#include <ctime>

using namespace engine;

namespace app {

// The data folder is ready and ours alone, or the run stops here with status 2. A folder that
// exists but cannot be written still plays, with progress not saved (the player is told).
int PrepareDataDir(const Options& o) {
  std::string why;
  if (!o.dataDir.empty()) {
    if (!Storage::MakeDirectory(o.dataDir, why)) {
      std::fprintf(stderr, "hoophop: --data-dir %s: %s\n", o.dataDir.c_str(), why.c_str());
      return 2;
    }
    Storage::SetDataDir(o.dataDir);
  }
  switch (Storage::LockDataDir(why)) {
  case Storage::DirLock::Held:
    return -1;
  case Storage::DirLock::InUse:
    std::fprintf(stderr, "hoophop: the data folder %s is in use by another copy of Hoop Hop\n",
                 Storage::DataDir().c_str());
    return 2;
  case Storage::DirLock::Unavailable:
    Debug::LogError("Storage: " + why + "; progress is not saved this run");
    Storage::ReportSaveProblem();
    return -1;
  }
  return -1;
}

void Boot(const Options& o) {
  NameProduct();
  EngineConfig config;
  config.width = o.width;
  config.height = o.height;
  config.seed = o.seed ? o.seed : uint64_t(std::time(nullptr));
  Engine::Boot(config);
  if (!o.dataDir.empty()) Storage::SetDataDir(o.dataDir);
  // A run that may write nothing (no lock, no folder) keeps its log on the terminal only.
  if (o.logFile && !Storage::WritesRefused())
    Debug::SetLogFile(Storage::DataDir() + "/hoophop.log");
  if (!o.hostLog.empty()) HostBridge::SetLogFile(o.hostLog);
  if (o.networkSet || !o.networkOn) Reachability::SetOverride(o.networkOn);
  if (!o.nameService.empty()) NameService::address = o.nameService;
  // Pictures are made when first drawn, or ahead on workers where the run draws (the shell
  // turns that on): a headless run that draws nothing makes none.
  content::RegisterAll();
  Clips::WarmAsync();
  SceneManager::Register(0, "lobby", BuildLobbyScene);
  SceneManager::Register(1, "main", BuildGameScene);
  SceneManager::Register(2, "challenge", BuildChallengeScene);
  // Every start sees the saved state, as the lobby would have loaded it; a scene started
  // directly also counts the day as the lobby would, so what it saves agrees with the lobby.
  SavedState::LoadIntoGlobals();
  if (o.startScene > 0) SavedState::CountNewDay();
  GlobalVariable::isBattle = o.battle;
  if (o.challengeLevel > 0) GlobalVariable::challengeCurrentIndex = o.challengeLevel;
  if (o.battle) {
    // An opponent made up as the matching makes one, with a built-in name.
    const int shownAvatar = Random::IntExclusive(0, 6);
    GlobalVariable::battlePlayer = std::make_shared<Player>(Opponent::Make(
        Opponent::BuiltInName(), shownAvatar, GlobalVariable::currentPlayer->playerWins));
  }
  if (o.startScene >= 0) SceneManager::ActivateNow(o.startScene);
}

} // namespace app
