// When a ball's unlock condition is met, and how far the player has come towards it: the rules
// the lobby's unlock check and the shop's progress texts share.
#pragma once

#include "core/product_config.h"
#include "core/records.h"

#include <optional>
#include <string>

namespace unlock_rules {

/// The statistic a condition is measured on (the number of used balls for TRIALNUM); none for
/// NONE and for values outside the table.
std::optional<int> Statistic(UnlockCondition condition, const GameInfoModel& info);
/// Whether a locked ball with this condition and target is due for unlocking now.
bool IsDue(UnlockCondition condition, int unlockNum, const GameInfoModel& info);
/// What the shop shows as progress: the statistic, except the challenge levels passed for
/// CHALLENGES (the statistic counts the level after the highest one passed).
std::optional<int> Progress(UnlockCondition condition, const GameInfoModel& info);
/// The shop's progress text: "Default" for NONE, "12 / 50" for conditions 1 to 15, none else.
std::optional<std::string> ProgressText(UnlockCondition condition, int unlockNum,
                                        const GameInfoModel& info);

} // namespace unlock_rules
