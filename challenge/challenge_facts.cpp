// What the shell reads of a running challenge: the summary's level, counters and result, and a
// challenge that neither passes nor fails for measured runs.
#include "challenge/challenge_manage.h"
#include "core/global_variable.h"

#include <algorithm>
#include <nlohmann/json.hpp>

void ChallengeManage::AddSummaryFacts(nlohmann::json& summary) const {
  summary["score"] = score;
  summary["result"] = result;
  summary["level"] = GlobalVariable::challengeCurrentIndex;
  summary["kind"] = KindName(Row().challengeType);
  summary["baskets"] = tempShootTimes;
  summary["perfects"] = tempPerfectTimes;
  summary["pickups"] = tempWhistle;
  summary["lives"] = tempLife;
}

void ChallengeManage::KeepClocksFull() {
  // Full clock and lives, nothing counted.
  tempTime = totalTime;
  tempLife = std::max(tempLife, totalLife);
  score = tempShootTimes = tempPerfectTimes = tempWhistle = 0;
}
