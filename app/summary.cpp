// The summary (--summary): the run's own facts, and those the active scene publishes.
#include "app/shell.h"
#include "core/global_variable.h"
#include "core/scene_facts.h"
#include "engine/scene.h"
#include "engine/time.h"

#include <cmath>

using namespace engine;

namespace app {
namespace {

nlohmann::json CpuJson(const FrameStats& stats) {
  auto round1 = [](double v) { return std::round(v * 10.0) / 10.0; };
  return {{"mean", round1(stats.Mean())},
          {"p50", round1(stats.Quantile(0.5))},
          {"p99", round1(stats.Quantile(0.99))},
          {"max", round1(stats.MaxAfterFirst())}};
}

} // namespace

nlohmann::json Summary(const FrameStats& cpu) {
  const std::string scene = SceneManager::ActiveSceneName();
  // Outside a game the scores are 0 and there is no result; a scene that has them says so.
  nlohmann::json j = {{"frames", Time::frameCount},
                      {"scene", scene},
                      {"score", 0},
                      {"aiScore", 0},
                      {"isGameOver", GlobalVariable::isGameOver},
                      {"isBattleOver", GlobalVariable::isBattleOver},
                      {"result", "none"},
                      {"whistles", GlobalVariable::currentPlayer
                                       ? GlobalVariable::currentPlayer->playerWhistle
                                       : 0},
                      {"frameCpuUs", CpuJson(cpu)}};
  if (const SceneFacts* facts = SceneFacts::For(scene)) facts->AddSummaryFacts(j);
  return j;
}

} // namespace app
