/*
 * A forced answer, while set, hides the system's own.
 */
#include "engine/reachability.h"

#include "engine/system.h"

namespace engine {
namespace {

std::optional<bool>& Override() {
  static std::optional<bool> value;
  return value;
}

} // namespace

bool Reachability::IsReachable() {
  // Tests for presence, so a forced false returns here too.
  if (Override()) return *Override();
  return system::ReportsNetwork();
}

void Reachability::SetOverride(std::optional<bool> reachable) { Override() = reachable; }

} // namespace engine
