#include "core/global_variable.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace {

TEST(GlobalVariable, ResetGivesTheStateOfAFreshProcess) {
  // Dirty every field first, so a field that Reset forgets shows up.
  GlobalVariable::scaleY = 2;
  GlobalVariable::soundStatus = GlobalVariable::musicStatus = GlobalVariable::vibrateStatus = false;
  GlobalVariable::adStatus = false;
  GlobalVariable::isGameOver = GlobalVariable::isChallengeOver = true;
  GlobalVariable::currentPlayer = std::make_shared<Player>();
  GlobalVariable::battlePlayer = std::make_shared<Player>();
  GlobalVariable::gameInfo = std::make_shared<GameInfoModel>();
  GlobalVariable::isBattle = GlobalVariable::isBattleOver = true;
  GlobalVariable::callBackForChallenge = true;
  GlobalVariable::freeGiftTime = GlobalVariable::todayGiftIndex = 7;
  GlobalVariable::trialBallIndex = GlobalVariable::trialVideoTempIndex = 7;
  GlobalVariable::playerChallengeIndex = GlobalVariable::challengeCurrentIndex = 7;
  GlobalVariable::challengeDays = GlobalVariable::gameOverAd = 7;

  GlobalVariable::ResetForTests();

  EXPECT_EQ(GlobalVariable::scaleY, 0);
  EXPECT_TRUE(GlobalVariable::soundStatus && GlobalVariable::musicStatus &&
              GlobalVariable::vibrateStatus && GlobalVariable::adStatus);
  EXPECT_FALSE(GlobalVariable::isGameOver || GlobalVariable::isChallengeOver ||
               GlobalVariable::isBattle || GlobalVariable::isBattleOver ||
               GlobalVariable::callBackForChallenge);
  EXPECT_FALSE(GlobalVariable::currentPlayer || GlobalVariable::battlePlayer ||
               GlobalVariable::gameInfo);
  EXPECT_EQ(GlobalVariable::freeGiftTime, 180);
  EXPECT_EQ(GlobalVariable::gameOverAd, 20);
  EXPECT_EQ(GlobalVariable::playerChallengeIndex, 1);
  EXPECT_EQ(GlobalVariable::challengeCurrentIndex, 1);
  EXPECT_EQ(GlobalVariable::todayGiftIndex, 0);
  EXPECT_EQ(GlobalVariable::trialBallIndex, 0);
  EXPECT_EQ(GlobalVariable::trialVideoTempIndex, 0);
  EXPECT_EQ(GlobalVariable::challengeDays, 0);
}

// Counts the names by script: Latin (given and family name), kana, Hangul.
TEST(GlobalVariable, LocalNamesMixTheScripts) {
  int latin = 0, kana = 0, hangul = 0;
  for (const std::string& name : GlobalVariable::localName) {
    ASSERT_FALSE(name.empty());
    EXPECT_EQ(CleanEnteredText(name), name) << name; // shown and never refused anywhere
    bool ascii = std::all_of(name.begin(), name.end(), [](char c) { return (c & 0x80) == 0; });
    if (ascii) {
      ++latin;
      EXPECT_NE(name.find(' '), std::string::npos) << name;
    } else if (name.rfind("\xE3\x81", 0) == 0 || name.rfind("\xE3\x82", 0) == 0 ||
               name.rfind("\xE3\x83", 0) == 0) {
      ++kana; // U+3040..U+30FF
    } else if (uint8_t(name[0]) >= 0xEA && uint8_t(name[0]) <= 0xED) {
      ++hangul; // U+AC00..U+D7A3
    }
  }
  EXPECT_EQ(latin, 11);
  EXPECT_EQ(kana, 2);
  EXPECT_EQ(hangul, 1);
}

} // namespace
