// What the shell reads of a running game: the summary's scores and battle result, the manager's
// part of the world hash, and clocks kept full for measured runs.
#include "core/global_variable.h"
#include "shooting/bola_ai.h"
#include "shooting/gm.h"

#include <nlohmann/json.hpp>

void GM::AddSummaryFacts(nlohmann::json& summary) const {
  summary["score"] = score;
  summary["aiScore"] = aiScore;
  if (GlobalVariable::isBattle) summary["result"] = result;
}

void GM::AddToWorldHash(StateHash& hash) const {
  hash.Add(score);
  hash.Add(aiScore);
  hash.Add(time);
  hash.Add(curGoal);
  hash.Add(goalPostionY);
}

void GM::KeepClocksFull() {
  time = maxTime;
  if (!aiBall) return;
  if (auto* rival = aiBall->gameObject()->GetComponent<BolaAI>()) rival->gameTime = rival->maxTime;
}
