// The record of a battle's opponent, made up the way the opponent matching makes it.
#pragma once

#include "core/records.h"

#include <string>

namespace Opponent {
/// A built-in display name, drawn from the global list.
std::string BuiltInName();
/// The opponent: the given name, the avatar the matching showed last, and drawn whistles,
/// ball and wins (wins scaled to the player's own).
Player Make(const std::string& name, int matchIconIndex, int ownWins);
} // namespace Opponent
