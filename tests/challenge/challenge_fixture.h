// A challenge scene loaded headless for a level row the test writes, with the catalogue put
// back afterwards.
#pragma once

#include "challenge/bola_challenge.h"
#include "challenge/challenge_manage.h"
#include "core/global_variable.h"
#include "core/product_config.h"
#include "engine/physics.h"
#include "engine/scene.h"
#include "engine/time.h"
#include "hud/loading.h"
#include "hud/scene_common.h"
#include "tests/support/harness.h"

#include <gtest/gtest.h>

namespace challenge_test {

using Row = ProductConfig::ChallengeLevelProperty;
using Kind = ChallengeLevelType;

inline Row MakeRow(Kind kind, int time, int score, int shots, int perfects, int life,
                   int whistles) {
  Row r;
  r.challengeType = kind;
  r.desc = "test level";
  r.time = time;
  r.totalScore = score;
  r.shootTimes = shots;
  r.perfectTimes = perfects;
  r.life = life;
  r.whistle = whistles;
  return r;
}

class ChallengeScene : public ::testing::Test {
protected:
  testing_support::Harness h{21};
  ChallengeManage* gm = nullptr;

  void TearDown() override {
    if (saved_) ProductConfig::challengeList = saved_;
  }

  /// Plays `row` as every one of the 20 levels; `level` is the one started.
  void Play(const Row& row, int level = 1, bool pressStart = true) {
    // The catalogue, which the first scene would place; it publishes its own rows as it wakes,
    // so the test's rows go in after that.
    scenes::EnsureServices();
    h.Step(1);
    if (!saved_) saved_ = ProductConfig::challengeList;
    ProductConfig::challengeList = std::make_shared<ProductConfig::ChallengeList>(size_t(20), row);
    GlobalVariable::challengeCurrentIndex = level;
    h.Load(2);
    gm = ChallengeManage::gm;
    ASSERT_NE(gm, nullptr);
    if (pressStart) gm->PlayGame();
  }

  BolaChallenge* Ball() const {
    return gm->playerBall ? gm->playerBall->GetComponent<BolaChallenge>() : nullptr;
  }
  engine::Collider2D* RingOf(int side) const {
    return gm->goalObj[size_t(side)]->Find("Ring")->GetComponent<engine::Collider2D>();
  }
  bool Shown(engine::GameObject* o) const { return o && o->activeInHierarchy(); }
  std::string DescOf(engine::GameObject* panel) const {
    return panel->Find("Desc")->GetComponent<engine::Text>()->text;
  }
  int Calls(const std::string& method) { return h.host().Count(method); }

private:
  std::shared_ptr<ProductConfig::ChallengeList> saved_;
};

} // namespace challenge_test
