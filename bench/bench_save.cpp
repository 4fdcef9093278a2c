// One save of a file as a player's install holds it: every key the game saves and a dozen
// owned balls, rewritten whole and synced to disk, as after every change in the lobby.
#include "engine/log.h"
#include "persistence/game_data.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <filesystem>

namespace {

void FillRealisticSave() {
  GameData::Set("Player", std::make_shared<Player>("Kim Jiwoo 김지우", 3, 1385, 7, 42));
  GameData::Set("GameInfo", std::make_shared<GameInfoModel>(48210, 12, 903, 64, 42, 97, 611, 2210,
                                                            55, "#0#3#7#1#5#11", 4, 15873, 14, 37));
  for (int i = 0; i < 12; ++i)
    GameData::Set("BALL_" + std::to_string(i), std::make_shared<BallModel>(i % 3 == 0 ? 0 : 1));
  GameData::SetBool("Music", true);
  GameData::SetBool("Sound", true);
  GameData::SetBool("Vibrate", false);
  GameData::SetInt("GiftIndex", 2);
  GameData::SetInt("ChallengeLevel", 9);
  GameData::SetInt("ChallengeDays", 3);
  GameData::SetInt("LoginDays", 64);
  GameData::SetInt("ToDay", 163);
  GameData::SetBool("ChallengeRewardStatus", false);
}

void BM_Save(benchmark::State& state) {
  char pattern[] = "/tmp/hoophop-bench-save-XXXXXX";
  if (!mkdtemp(pattern)) {
    state.SkipWithError("no temporary directory");
    return;
  }
  engine::Debug::SetEcho(false);
  GameData::ResetForTests();
  GameData::SetDataDirForTests(pattern);
  FillRealisticSave();
  for (auto _ : state) {
    bool ok = GameData::Save(false);
    benchmark::DoNotOptimize(ok);
  }
  GameData::ResetForTests();
  std::filesystem::remove_all(pattern);
}
BENCHMARK(BM_Save);

} // namespace
