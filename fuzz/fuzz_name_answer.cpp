// Feeds arbitrary bytes, as an answer body, to the name-service parser and to what the lobby
// makes of it. Whatever name comes out must be short, clean text that the save file keeps.
#include "core/records.h"
#include "engine/utf8.h"
#include "lobby/name_service.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string body(reinterpret_cast<const char*>(data), size);
  (void)NameService::ParseAnswer(body);
  engine::HttpResult result;
  result.status = 200;
  result.body = body;
  const std::optional<std::string> name = NameService::NameFrom(result);
  if (!name) return 0;
  if (name->empty() || engine::utf8::Count(*name) > NameService::NameMaxChars) std::abort();
  if (CleanEnteredText(*name) != *name) std::abort(); // already clean
  Player p;
  p.playerName = *name;
  std::string json, error;
  if (!WriteRecordJson(p, json, error)) std::abort(); // an opponent's name always saves
  return 0;
}
