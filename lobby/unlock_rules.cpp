/*
 * Maps each unlock condition to one statistic and judges it against the ball's target. IsDue and
 * Progress both read through Statistic, so the unlock check and the shop text share the same
 * figure. A condition without a statistic is never due and has no progress, and nothing here
 * changes the records it reads.
 */
#include "lobby/unlock_rules.h"

namespace unlock_rules {

std::optional<int> Statistic(UnlockCondition condition, const GameInfoModel& info) {
  using UC = UnlockCondition;
  switch (condition) {
  case UC::COMBO:
    return info.totalPrefectShoot;
  case UC::SCORE:
    return info.singleScore;
  case UC::TOTALSCORE:
    return info.totalScore;
  case UC::LOGIN:
    return info.totalLoginDay;
  case UC::WHISTLE:
    return info.totalWhistle;
  case UC::PLAYGAME:
    return info.totalPlayTimes;
  case UC::BATTLEGAME:
    return info.totalPvPTimes;
  case UC::BATTLEWIN:
    return info.totalPvPWins;
  case UC::BATTLELOSE:
    return info.totalPvPLose;
  case UC::CLICK:
    return info.totalClick;
  case UC::CHALLENGES:
    return info.totalChallenges;
  case UC::TRIALTIME:
    return info.totalTrialBall;
  case UC::TRIALNUM:
    return CountUsedBalls(info.totalUseBall);
  case UC::SAVEME:
    return info.totalSaveMe;
  case UC::SAMESCORE:
    return info.singleScore;
  default:
    return std::nullopt; // NONE and anything outside the table
  }
}

bool IsDue(UnlockCondition condition, int unlockNum, const GameInfoModel& info) {
  const std::optional<int> stat = Statistic(condition, info);
  // Without this, NONE would have no number to compare; such a ball is never unlocked by this
  // check.
  if (!stat) return false;
  // The challenge statistic is one ahead of the levels passed; the same score must match.
  if (condition == UnlockCondition::CHALLENGES) return *stat > unlockNum;
  // Equality, not a minimum: with a target of 50, a single score of 51 is due under SCORE but not
  // here.
  if (condition == UnlockCondition::SAMESCORE) return *stat == unlockNum;
  return *stat >= unlockNum;
}

std::optional<int> Progress(UnlockCondition condition, const GameInfoModel& info) {
  const std::optional<int> stat = Statistic(condition, info);
  // Keeps the text in line with IsDue: for a target of 20, a statistic of 20 shows "19 / 20" and
  // is not due, while 21 shows "20 / 20" and is. A statistic of 0 stays 0 instead of becoming -1.
  if (stat && condition == UnlockCondition::CHALLENGES) return *stat > 0 ? *stat - 1 : 0;
  return stat;
}

std::optional<std::string> ProgressText(UnlockCondition condition, int unlockNum,
                                        const GameInfoModel& info) {
  // Must be handled before Progress, which returns nothing for NONE and would leave the entry
  // without a text.
  if (condition == UnlockCondition::NONE) return "Default";
  const std::optional<int> progress = Progress(condition, info);
  if (!progress) return std::nullopt;
  return std::to_string(*progress) + " / " + std::to_string(unlockNum);
}

} // namespace unlock_rules
