// Feeds arbitrary bytes to the replay reader: a replay is a file anyone may send. A failure
// always says why; whatever reads must write out and read back to the same lines, and no file
// of its starting save may name anything but the save's own files.
#include "app/replay_file.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  app::replay::Replay r;
  std::string error;
  if (!app::replay::Read(input, r, error)) {
    if (error.empty()) std::abort();
    return 0;
  }
  for (const auto& f : r.files)
    if (!app::replay::IsSavedFileName(f.name)) std::abort();
  const std::string once = app::replay::Write(r);
  app::replay::Replay back;
  if (!app::replay::Read(once, back, error) || app::replay::Write(back) != once) std::abort();
  return 0;
}
