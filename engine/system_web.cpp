#include "engine/product.h"
#include "engine/system.h"

#include <algorithm>
#include <emscripten.h>
#include <thread>

namespace engine::system {

// The page mounts the browser's storage (IndexedDB) here and loads it before the game starts
// (web/pre.js).
std::string DefaultDataDir(std::string&) { return "/data"; }

// Written through at once, so a reload or a closed tab loses nothing; the page runs one copy at
// a time and runs another after it when files change meanwhile.
void FileWritten(const std::string&) {
  EM_ASM(
      {
        const persist = Module[UTF8ToString($0)];
        if (persist) persist();
      },
      Product::Names().webStore.c_str());
}

bool ReportsNetwork() {
  return EM_ASM_INT({ return navigator.onLine ? 1 : 0; }) != 0;
}

std::string PlatformName() { return "Web"; }

unsigned UsableCores() { return std::max(1u, std::thread::hardware_concurrency()); }

void RumbleGamepads() {} // the page does not ask for gamepads

// The page fetches the font for it (web/pre.js) and says when it is in.
bool FontMissing(char32_t cp) {
  return EM_ASM_INT(
             {
               if (!Module.fontNeeded) return 0;
               Module.fontNeeded($0);
               return 1;
             },
             uint32_t(cp)) != 0;
}

} // namespace engine::system
