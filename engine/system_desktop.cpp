#include "engine/product.h"
#include "engine/system.h"

#include <SDL.h>
#include <algorithm>
#include <cstdlib>
#include <ifaddrs.h>
#include <net/if.h>
#include <sys/socket.h>
#include <thread>
#ifdef __linux__
#include <sched.h>
#endif

namespace engine::system {

std::string DefaultDataDir(std::string& why) {
  // Set but empty, or not an absolute path, is unset (the XDG rule). SDL would take an empty one
  // as the root, and a relative one as a folder under wherever the game was started, so the
  // save would move with the working folder.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg != '/')
    ::unsetenv("XDG_DATA_HOME");
  // SDL creates the directory and needs no SDL_Init for this.
  const std::string& folder = Product::Names().folder;
  char* pref = SDL_GetPrefPath(folder.c_str(), folder.c_str());
  if (!pref) {
    why = SDL_GetError();
    return {};
  }
  std::string dir = pref;
  SDL_free(pref);
  return dir;
}

void FileWritten(const std::string&) {} // the file system keeps it

bool ReportsNetwork() {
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

std::string PlatformName() { return SDL_GetPlatform(); }

bool FontMissing(char32_t) { return false; } // the system's fonts are all there is

void RumbleGamepads() {
  // Without the subsystem (or without a pad) this is a no-op.
  if (!SDL_WasInit(SDL_INIT_GAMECONTROLLER)) return;
  for (int i = 0; i < SDL_NumJoysticks(); ++i)
    if (SDL_IsGameController(i))
      if (SDL_GameController* pad =
              SDL_GameControllerFromInstanceID(SDL_JoystickGetDeviceInstanceID(i)))
        SDL_GameControllerRumble(pad, 0x6000, 0x6000, 150);
}

unsigned UsableCores() {
#ifdef __linux__
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0) return unsigned(std::max(1, CPU_COUNT(&set)));
#endif
  return std::max(1u, std::thread::hardware_concurrency());
}

} // namespace engine::system
