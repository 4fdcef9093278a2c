#include "core/global_variable.h"

// Eleven given-plus-family names, two in Japanese kana, one in Korean Hangul: the matching
// screen draws one at random, so the mix makes the "online" opponent look international.
const std::array<std::string, 14> GlobalVariable::localName{
    "Liam Carter",     "Sofia Moreno",  "Lucas Schneider", "Emma Lindqvist", "Mateo Rossi",
    "Chloe Dubois",    "Noah Fischer",  "Isabela Santos",  "Oliver Novak",   "Amara Okafor",
    "Daniel Kowalski", "たなか ゆうき", "サトウ ハルト",   "김민준",
};

void GlobalVariable::ResetForTests() {
  scaleY = 0;
  soundStatus = true;
  musicStatus = true;
  vibrateStatus = true;
  adStatus = true;
  isGameOver = false;
  isChallengeOver = false;
  currentPlayer.reset();
  battlePlayer.reset();
  gameInfo.reset();
  isBattle = false;
  isBattleOver = false;
  callBackForChallenge = false;
  freeGiftTime = 180;
  todayGiftIndex = 0;
  trialBallIndex = 0;
  trialVideoTempIndex = 0;
  playerChallengeIndex = 1;
  challengeCurrentIndex = 1;
  challengeDays = 0;
  gameOverAd = 20;
}
