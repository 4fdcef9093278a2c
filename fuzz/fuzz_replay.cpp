// Feeds arbitrary bytes to the replay reader: a replay is a file anyone may send. A failure
// always says why; whatever reads must write out and read back to the same lines, and no file
// of its starting save may name anything but the save's own files.
#include "app/replay_file.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

std::string Lines(const app::replay::Replay& r) {
  using namespace app::replay;
  std::string t = HeaderLine(r.header) + "\n";
  for (const SavedFile& f : r.files)
    t += FileLine(f) + "\n";
  if (r.script) t += ScriptLine(*r.script) + "\n";
  for (const Event& e : r.events)
    t += EventLine(e) + "\n";
  if (r.end) t += EndLine(*r.end) + "\n";
  return t;
}

} // namespace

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
  const std::string once = Lines(r);
  app::replay::Replay back;
  if (!app::replay::Read(once, back, error) || Lines(back) != once) std::abort();
  return 0;
}
