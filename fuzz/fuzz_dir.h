// A data folder of its own for a fuzz run, removed at exit.
#pragma once

#include "engine/log.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

namespace fuzz {

/// In memory where the machine has it: every save syncs the disk, which would slow each run.
inline const std::string& TempDir() {
  // The name lives in a plain array, which outlives every string the exit handler could see.
  static char path[] = "/dev/shm/hoophop-fuzz-XXXXXX";
  static const std::string dir = [] {
    if (!mkdtemp(path)) {
      std::memcpy(path, "/tmp/hoophop-fuzz-XXXXXX", sizeof "/tmp/hoophop-fuzz-XXXXXX");
      if (!mkdtemp(path)) std::abort();
    }
    engine::Debug::SetEcho(false);
    std::atexit([] {
      std::error_code ec;
      std::filesystem::remove_all(path, ec);
    });
    return std::string(path);
  }();
  return dir;
}

} // namespace fuzz
