// Ball unlocking: once per lobby load the statistics are checked against every locked ball's
// condition; the balls that became due are announced one at a time and owned from the moment
// they are shown. Also the whistle reward for passing every challenge level of a cycle.
#include "core/global_variable.h"
#include "core/product_config.h"
#include "core/sound_manage.h"
#include "lobby/ball_ownership.h"
#include "lobby/menu_manager.h"
#include "lobby/reward_panel.h"
#include "lobby/unlock_rules.h"
#include "persistence/game_data.h"

using namespace engine;

namespace {

constexpr int ChallengeRewardBall = 1; // the reward of the challenge cycle
constexpr int ChallengeLevels = 20;    // above this, the whole set is passed
constexpr int ChallengeRewardWhistles = 300;
constexpr float NextBallDelay = 0.5f; // s between one confirmation and the next ball

void PlayUnlockSound() {
  if (SoundManage::Instance) SoundManage::Instance->UnlockBall(false);
}

} // namespace

void MenuManager::CheckUnlockBall() {
  const auto& balls = ProductConfig::Balls();
  GameInfoModel& info = *GlobalVariable::gameInfo;
  for (int i = 0; i < int(balls.size()); ++i) {
    if (ball_ownership::IsOwned(i)) {
      if (i == ChallengeRewardBall && GlobalVariable::playerChallengeIndex > ChallengeLevels &&
          !GameData::GetBool("ChallengeRewardStatus", false)) {
        PlayUnlockSound();
        if (rewardWhistle) rewardWhistle->SetActive(true);
        reward_panel::Punch(rewardWhistle, Ease::InBounce);
        GlobalVariable::currentPlayer->playerWhistle += ChallengeRewardWhistles;
        info.totalWhistle += ChallengeRewardWhistles;
        GameData::Set("Player", GlobalVariable::currentPlayer);
        GameData::Set("GameInfo", GlobalVariable::gameInfo);
        GameData::SetBool("ChallengeRewardStatus", true);
        GameData::Save(false);
        RefreshPlayerInfo({});
      }
      continue;
    }
    const ProductConfig::BallProperty& row = balls[size_t(i)];
    if (!unlock_rules::IsDue(row.condition, row.unlockNum, info)) continue;
    // Earning the challenge ball settles this cycle's reward; ShowRewardBall saves it.
    if (row.condition == UnlockCondition::CHALLENGES)
      GameData::SetBool("ChallengeRewardStatus", true);
    unlockBallList.push_back(i);
  }
  ShowRewardBall();
}

void MenuManager::ShowRewardBall() {
  if (unlockBallList.empty()) return;
  PlayUnlockSound();
  if (unlockContent) unlockContent->SetActive(true);
  reward_panel::Punch(unlockContent, Ease::InBounce);
  const int ball = unlockBallList.front();
  reward_panel::ShowBallIcon(unlockContent, ball);
  ball_ownership::SetOwned(ball);
  GameData::Save(false);
}

void MenuManager::OK() {
  if (unlockBallList.empty()) return;
  // A second press restarts the punch (the first never completes), so one ball goes per OK.
  reward_panel::Punch(unlockContent, Ease::OutBounce, [this] {
    if (!unlockBallList.empty()) unlockBallList.erase(unlockBallList.begin());
    if (unlockContent) unlockContent->SetActive(false);
    Invoke("ShowRewardBall", NextBallDelay, [this] { ShowRewardBall(); });
  });
}

void MenuManager::RewardBallUse() {
  if (unlockBallList.empty()) return;
  GlobalVariable::currentPlayer->playerBallIndex = unlockBallList.front();
  GameData::Set("Player", GlobalVariable::currentPlayer);
  GameData::Save(false);
  OK();
}

void MenuManager::ChallengeRewardOK() {
  reward_panel::Punch(rewardWhistle, Ease::OutBounce, [this] {
    if (rewardWhistle) rewardWhistle->SetActive(false);
  });
}
