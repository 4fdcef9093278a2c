// Feeds arbitrary bytes to the save-file loader as the file's content, reads every key with
// every typed read, then checks that saving and loading again keeps what was loaded.
#include "engine/log.h"
#include "fuzz/fuzz_dir.h"
#include "persistence/game_data.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

const std::string& FuzzDir() { return fuzz::TempDir(); }

// The value as the file would hold it, so a value can be compared with what a reload gives.
std::string Canonical(const GameValue& value) {
  if (const auto* s = std::get_if<std::string>(&value)) return "text:" + *s;
  if (const auto* i = std::get_if<int32_t>(&value)) return "i32:" + std::to_string(*i);
  if (const auto* l = std::get_if<int64_t>(&value)) return "i64:" + std::to_string(*l);
  if (const auto* b = std::get_if<bool>(&value)) return *b ? "bool:1" : "bool:0";
  if (const auto* f = std::get_if<float>(&value))
    return std::isnan(*f) ? "f32:nan"
                          : "f32:" + std::to_string(*f) + "/" + std::to_string(std::signbit(*f));
  if (const auto* d = std::get_if<double>(&value))
    return std::isnan(*d) ? "f64:nan"
                          : "f64:" + std::to_string(*d) + "/" + std::to_string(std::signbit(*d));
  // A record comes back as its JSON text, held as text until read.
  std::string json, error;
  if (const auto* p = std::get_if<std::shared_ptr<Player>>(&value))
    WriteRecordJson(**p, json, error);
  if (const auto* g = std::get_if<std::shared_ptr<GameInfoModel>>(&value))
    WriteRecordJson(**g, json, error);
  if (const auto* b = std::get_if<std::shared_ptr<BallModel>>(&value))
    WriteRecordJson(**b, json, error);
  return "text:" + json;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string& dir = FuzzDir();
  const std::string path = dir + "/GameData.txt";
  {
    // A plain write: the input needs no crash safety, and one sync per run is enough.
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(data), std::streamsize(size));
    if (!file) std::abort();
  }

  engine::Debug::Clear();
  GameData::ResetForTests();
  GameData::SetDataDirForTests(dir);
  GameData::Load();
  if (!GameData::isLoaded) std::abort();

  std::vector<std::string> keys;
  for (const auto& entry : GameData::mapGameData)
    keys.push_back(entry.first);
  for (const std::string& key : keys) {
    GameData::GetInt(key, 0);
    GameData::GetFloat(key, 0);
    GameData::GetBool(key, false);
    GameData::GetString(key, "");
    GameData::Get(key, int64_t(0));
    GameData::Get(key, 0.0);
    // The order matters: a text that reads as one record kind is held as that kind afterwards.
    switch (key.size() % 3) {
    case 0:
      GameData::Get(key, std::make_shared<Player>());
      break;
    case 1:
      GameData::Get(key, std::make_shared<GameInfoModel>());
      break;
    default:
      GameData::Get(key, std::make_shared<BallModel>());
      break;
    }
    GameData::Get(key, std::make_shared<Player>());
    GameData::Get(key, std::make_shared<GameInfoModel>());
    GameData::Get(key, std::make_shared<BallModel>());
  }

  std::unordered_map<std::string, std::string> before;
  for (const auto& [key, value] : GameData::mapGameData)
    before[key] = Canonical(value);

  if (!GameData::Save(true)) std::abort();
  // Items the save refused to write keep their old text from the file or are left out. (Read
  // from the store, not from the log: a key may hold "\r\n", and log lines are cut.)
  const std::set<std::string> refused(GameData::refusedKeys.begin(), GameData::refusedKeys.end());

  GameData::ResetForTests();
  GameData::SetDataDirForTests(dir);
  engine::Debug::Clear();
  GameData::Load();
  // What the store wrote must load without a single complaint, and give back every value.
  if (engine::Debug::ErrorCount() != 0) std::abort();
  for (const auto& [key, canonical] : before) {
    if (refused.count(key)) continue;
    auto it = GameData::mapGameData.find(key);
    if (it == GameData::mapGameData.end() || Canonical(it->second) != canonical) std::abort();
  }
  for (const auto& entry : GameData::mapGameData)
    if (!before.count(entry.first)) std::abort();
  return 0;
}
