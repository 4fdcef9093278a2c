#include "engine/reachability.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <sys/socket.h>

namespace engine {
namespace {

std::optional<bool>& Override() {
  static std::optional<bool> value;
  return value;
}

// The only call into the operating system; another platform replaces this function alone.
bool SystemReportsNetwork() {
  ifaddrs* list = nullptr;
  if (::getifaddrs(&list) != 0) return false;
  bool found = false;
  for (const ifaddrs* it = list; it && !found; it = it->ifa_next) {
    if (!it->ifa_addr || (it->ifa_flags & IFF_LOOPBACK) || !(it->ifa_flags & IFF_UP)) continue;
    int family = it->ifa_addr->sa_family;
    found = family == AF_INET || family == AF_INET6;
  }
  ::freeifaddrs(list);
  return found;
}

} // namespace

bool Reachability::IsReachable() {
  if (Override()) return *Override();
  return SystemReportsNetwork();
}

void Reachability::SetOverride(std::optional<bool> reachable) { Override() = reachable; }

} // namespace engine
