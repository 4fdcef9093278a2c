/*
 * Checks that the network status follows the forced reachability, then lifts the override so later
 * tests are unaffected.
 */
#include "engine/reachability.h"
#include "persistence/util.h"

#include <gtest/gtest.h>

namespace {

TEST(Util, NetworkStatusFollowsTheReachabilityOverride) {
  engine::Reachability::SetOverride(false);
  EXPECT_FALSE(Util::GetNewWorkStatus());
  engine::Reachability::SetOverride(true);
  EXPECT_TRUE(Util::GetNewWorkStatus());
  engine::Reachability::SetOverride(std::nullopt);
}

} // namespace
