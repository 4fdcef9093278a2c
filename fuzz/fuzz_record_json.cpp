// Feeds arbitrary bytes to the record JSON reader and the text cleaner. Whatever reads as a
// record must write and read back as the same record; whatever the cleaner returns must be
// text the writer keeps.
#include "core/records.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

template <class R> void RoundTrip(std::string_view input) {
  R record;
  std::string error;
  if (!ReadRecordJson(input, record, error)) {
    if (error.empty()) std::abort(); // a failure always says why
    return;
  }
  std::string json;
  if (!WriteRecordJson(record, json, error)) return; // text the save file cannot keep
  R back;
  if (!ReadRecordJson(json, back, error) || !(back == record)) std::abort();
  std::string again;
  if (!WriteRecordJson(back, again, error) || again != json) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  RoundTrip<Player>(input);
  RoundTrip<GameInfoModel>(input);
  RoundTrip<BallModel>(input);

  const std::string cleaned = CleanEnteredText(input);
  if (CleanEnteredText(cleaned) != cleaned) std::abort();
  if (cleaned.find(" _|_ ") != std::string::npos || cleaned.find('\n') != std::string::npos)
    std::abort();
  Player player(cleaned, 0, 0, 0, 0);
  std::string json, error;
  Player back;
  if (!WriteRecordJson(player, json, error) || !ReadRecordJson(json, back, error) ||
      !(back == player))
    std::abort();
  if (json.find(" _|_ ") != std::string::npos) std::abort();
  return 0;
}
