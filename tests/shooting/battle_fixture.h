// A battle against "Rival" (100 whistles, 3 wins), with the network up.
#pragma once

#include "core/global_variable.h"
#include "engine/reachability.h"
#include "shooting/gm.h"
#include "tests/support/harness.h"

namespace battle_test {

/// Loads the battle in the harness and runs its first frame.
inline GM* LoadBattle(testing_support::Harness& h) {
  GlobalVariable::isBattle = true;
  GlobalVariable::battlePlayer = std::make_shared<Player>("Rival", 1, 100, 2, 3);
  engine::Reachability::SetOverride(true);
  h.Load(1);
  return GM::gm;
}

} // namespace battle_test
