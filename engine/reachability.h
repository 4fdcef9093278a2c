// Whether the device can reach a network at all. A battle is announced as an online match, so
// the game checks this before a search and while a battle runs.
#pragma once

#include <optional>

namespace engine {

class Reachability {
public:
  /// The override when one is set; otherwise true when any interface other than loopback is
  /// up and has an address.
  static bool IsReachable();
  /// Forces the answer (--network on|off, tests); std::nullopt asks the system again.
  static void SetOverride(std::optional<bool> reachable);
};

} // namespace engine
