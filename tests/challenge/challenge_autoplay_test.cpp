// The bot plays every authored level through the input layer: each kind works end to end.
#include "challenge/challenge_bot.h"
#include "challenge/challenge_manage.h"
#include "core/global_variable.h"
#include "core/product_config.h"
#include "engine/engine.h"
#include "engine/input.h"
#include "engine/scene.h"
#include "tests/support/harness.h"

#include <gtest/gtest.h>
#include <map>

using namespace engine;

namespace {

// Plays level n until its attempt ends (or a minute and a half without an end).
const char* PlayLevel(int level, uint64_t seed) {
  testing_support::Harness h(seed);
  GlobalVariable::challengeCurrentIndex = level;
  SceneManager::ActivateNow(2);
  ChallengeBot bot;
  for (int frame = 0; frame < 90 * 60; ++frame) {
    Input::BeginFrame();
    bot.Tick(1.0f / 60.0f);
    Engine::Frame(1.0f / 60.0f);
    if (GlobalVariable::isChallengeOver) break;
  }
  return ChallengeManage::gm ? ChallengeManage::gm->result : "none";
}

TEST(ChallengeAutoplay, PassesMostLevelsAndSomeOfEachKind) {
  int passed = 0;
  std::map<ChallengeLevelType, int> passedByKind;
  std::string failed;
  for (int level = 1; level <= 20; ++level) {
    const std::string result = PlayLevel(level, 3);
    if (result == "pass") {
      ++passed;
      // The catalogue is placed by the first scene, so it is read once a level has run.
      ++passedByKind[ProductConfig::Challenges().at(size_t(level - 1)).challengeType];
    } else {
      failed += std::to_string(level) + ":" + result + " ";
    }
  }
  EXPECT_GE(passed, 15) << "not passed: " << failed;
  for (ChallengeLevelType kind : {ChallengeLevelType::SCORE_TIME, ChallengeLevelType::PREFECT_TIMES,
                                  ChallengeLevelType::WHISTLE_MOVE, ChallengeLevelType::LINE})
    EXPECT_GE(passedByKind[kind], 1) << ChallengeManage::KindName(kind);
}

} // namespace
