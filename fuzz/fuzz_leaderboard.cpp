// Feeds arbitrary bytes to the desktop host as the local leaderboard file, then submits a score
// and a win total: whatever the file held, what is written after is a board of at most its rows,
// and a file that did not read is kept aside byte for byte.
#include "engine/log.h"
#include "engine/storage.h"
#include "fuzz/fuzz_dir.h"
#include "platform/desktop_host.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

namespace {

const std::string& FuzzDir() { return fuzz::TempDir(); }

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string& dir = FuzzDir();
  const std::string path = dir + "/" + platform::DesktopHost::LeaderboardFile;
  const std::string input(reinterpret_cast<const char*>(data), size);
  std::error_code ec;
  std::filesystem::remove(path + ".damaged", ec);
  if (!engine::Storage::WriteFileAtomic(path, input)) std::abort();
  platform::DesktopHost host({false, dir});
  host.Call("submitScoreByScore", {"5"});
  host.Call("submitScoreByVs", {"3"});
  std::string text;
  if (!engine::Storage::ReadWholeFile(path, text)) std::abort();
  const nlohmann::json board = nlohmann::json::parse(text, nullptr, false);
  if (!board.is_object()) std::abort();
  for (const char* list : {"byScore", "byVs"}) {
    const auto it = board.find(list);
    if (it == board.end() || !it->is_array() || it->size() > platform::DesktopHost::BoardRows)
      std::abort();
  }
  const bool readable = nlohmann::json::parse(input, nullptr, false).is_object();
  std::string kept;
  if (!readable && (!engine::Storage::ReadWholeFile(path + ".damaged", kept) || kept != input))
    std::abort();
  return 0;
}
