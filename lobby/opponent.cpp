/*
 * Makes up an opponent from random draws, with a name that the caller supplies, possibly from
 * BuiltInName.
 */
#include "lobby/opponent.h"

#include "core/global_variable.h"
#include "engine/random.h"

using engine::Random;

namespace Opponent {

std::string BuiltInName() {
  return GlobalVariable::localName[size_t(
      Random::IntExclusive(0, int(GlobalVariable::localName.size())))];
}

Player Make(const std::string& name, int matchIconIndex, int ownWins) {
  Player p;
  p.playerName = name;
  p.playerIcon = matchIconIndex > 0 ? matchIconIndex - 1 : 0;
  p.playerWhistle = Random::IntExclusive(5, 1000);
  p.playerBallIndex = Random::IntExclusive(0, 12);
  // The bounds follow ownWins: 1200 draws from 500 up to 1200, 30 from 0 up to 60. Below 5 they
  // are fixed, since doubling 0 would leave no range.
  if (ownWins > 1000)
    p.playerWins = Random::IntExclusive(500, ownWins);
  else if (ownWins >= 5)
    p.playerWins = Random::IntExclusive(0, 2 * ownWins);
  else
    p.playerWins = Random::IntExclusive(0, 10);
  return p;
}

} // namespace Opponent
