#include "persistence/game_data.h"

#include "engine/compat.h"
#include "engine/log.h"
#include "engine/storage.h"
#include "persistence/save_warning.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <map>
#include <set>
#include <vector>

namespace {

using engine::Debug;

template <class R> constexpr std::string_view RecordTag = "";
template <> constexpr std::string_view RecordTag<Player> = "Player";
template <> constexpr std::string_view RecordTag<GameInfoModel> = "GameInfoModel";
template <> constexpr std::string_view RecordTag<BallModel> = "BallModel";

struct TagVisitor {
  std::string_view operator()(int32_t) const { return "Int32"; }
  std::string_view operator()(int64_t) const { return "Int64"; }
  std::string_view operator()(float) const { return "Single"; }
  std::string_view operator()(double) const { return "Double"; }
  std::string_view operator()(bool) const { return "Boolean"; }
  std::string_view operator()(const std::string&) const { return "String"; }
  template <class R> std::string_view operator()(const std::shared_ptr<R>&) const {
    return RecordTag<R>;
  }
};

// The type tag a value is written under.
std::string_view TagOf(const GameValue& value) { return std::visit(TagVisitor{}, value); }

template <class N> void AppendNumber(std::string& out, N number) {
  char buffer[64];
  auto [end, ec] = engine::ToChars(buffer, buffer + sizeof buffer, number); // shortest round trip
  out.append(buffer, ec == std::errc() ? size_t(end - buffer) : 0);
}

// Appends the value's text as the file holds it. False, with the reason, for a record whose
// JSON cannot be written.
bool AppendValueText(std::string& out, const GameValue& value, std::string& error) {
  if (const auto* i = std::get_if<int32_t>(&value)) {
    AppendNumber(out, *i);
  } else if (const auto* l = std::get_if<int64_t>(&value)) {
    AppendNumber(out, *l);
  } else if (const auto* f = std::get_if<float>(&value)) {
    AppendNumber(out, *f);
  } else if (const auto* d = std::get_if<double>(&value)) {
    AppendNumber(out, *d);
  } else if (const auto* b = std::get_if<bool>(&value)) {
    out += *b ? "True" : "False";
  } else if (const auto* s = std::get_if<std::string>(&value)) {
    out += *s;
  } else {
    std::string json;
    bool ok = std::visit(
        [&](const auto& held) {
          using T = std::decay_t<decltype(held)>;
          if constexpr (std::is_same_v<T, std::shared_ptr<Player>> ||
                        std::is_same_v<T, std::shared_ptr<GameInfoModel>> ||
                        std::is_same_v<T, std::shared_ptr<BallModel>>)
            return WriteRecordJson(*held, json, error);
          return false;
        },
        value);
    if (!ok) return false;
    out += json;
  }
  return true;
}

// --- Reading the file -------------------------------------------------------------------------

// Splits at every separator, left to right; empty pieces are kept when asked.
std::vector<std::string_view> Split(std::string_view text, std::string_view separator,
                                    bool keepEmpty) {
  std::vector<std::string_view> pieces;
  size_t start = 0;
  for (;;) {
    size_t at = text.find(separator, start);
    std::string_view piece =
        text.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start);
    if (keepEmpty || !piece.empty()) pieces.push_back(piece);
    if (at == std::string_view::npos) return pieces;
    start = at + separator.size();
  }
}

std::string_view TrimWhite(std::string_view text) {
  const char* white = " \t\n\v\f\r";
  size_t first = text.find_first_not_of(white);
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(white) - first + 1);
}

// Numbers are read leniently, as earlier versions of the game read them: surrounding white
// space and a leading '+' are allowed.
template <class N> bool ParseNumber(std::string_view text, N& out) {
  text = TrimWhite(text);
  if (text.size() > 1 && text[0] == '+' && text[1] != '-') text.remove_prefix(1);
  const char* end = text.data() + text.size();
  auto [ptr, ec] = engine::FromChars(text.data(), end, out);
  return !text.empty() && ec == std::errc() && ptr == end;
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

bool ParseValue(std::string_view tag, std::string_view key, std::string_view text, GameValue& out,
                std::string& error) {
  auto fail = [&] {
    error = "the value \"" + std::string(text) + "\" of key \"" + std::string(key) +
            "\" is not a valid " + std::string(tag);
    return false;
  };
  if (tag == "Int32") {
    int32_t v;
    if (!ParseNumber(text, v)) return fail();
    out = v;
  } else if (tag == "Int64") {
    int64_t v;
    if (!ParseNumber(text, v)) return fail();
    out = v;
  } else if (tag == "Single") {
    float v;
    if (!ParseNumber(text, v)) return fail();
    out = v;
  } else if (tag == "Double") {
    double v;
    if (!ParseNumber(text, v)) return fail();
    out = v;
  } else if (tag == "Boolean") {
    std::string_view word = TrimWhite(text);
    if (EqualsIgnoringCase(word, "True"))
      out = true;
    else if (EqualsIgnoringCase(word, "False"))
      out = false;
    else
      return fail();
  } else {
    // Records come back as their JSON text, turned into objects by the first typed read.
    out = std::string(text);
  }
  return true;
}

struct Item {
  std::string_view piece, tag, key, value;
};

// Walks the items of a file text by the load rules: a piece without exactly three parts is
// reported and skipped; so is a value that does not parse. `onDrop` hears the key of each
// skipped item (as far as it has one).
template <class OnItem, class OnDrop>
void ForEachItem(std::string_view text, bool report, OnItem&& onItem, OnDrop&& onDrop) {
  for (std::string_view piece : Split(text, GameData::SEPARATOR_ITEM, false)) {
    std::vector<std::string_view> parts = Split(piece, GameData::SEPARATOR_KEYVALUE, true);
    if (parts.size() != 3) {
      if (report)
        Debug::LogError("Deserialize() Error: " + std::string(piece) + " has " +
                        std::to_string(parts.size()) + " element(s).");
      onDrop(parts.size() >= 2 ? parts[1] : std::string_view("(an item without a key)"));
      continue;
    }
    GameValue value;
    std::string error;
    if (!ParseValue(parts[0], parts[1], parts[2], value, error)) {
      if (report) Debug::LogError(error);
      onDrop(parts[1]);
      continue;
    }
    onItem(Item{piece, parts[0], parts[1], parts[2]}, std::move(value));
  }
}

// Whether the item just appended at `start` of `text` (its piece, then the item separator)
// reads back as exactly this tag, key and value, whatever comes after it.
bool ReadsBack(std::string_view text, size_t start, std::string_view key, std::string_view value) {
  size_t pieceEnd = text.size() - GameData::SEPARATOR_ITEM.size();
  // The piece must end at its own separator: a value ending in "\n_|_" would end it earlier.
  if (text.find(GameData::SEPARATOR_ITEM, start) != pieceEnd) return false;
  std::vector<std::string_view> parts =
      Split(text.substr(start, pieceEnd - start), GameData::SEPARATOR_KEYVALUE, true);
  return parts.size() == 3 && parts[1] == key && parts[2] == value;
}

// Hand-edited files may carry a byte-order mark; it is not part of the first tag.
std::string_view WithoutBom(std::string_view text) {
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  return text;
}

// The item of this key in the file as it is on disk, when that item still reads back; the
// fallback for a value the store refuses to write, so a bad name does not cost the profile.
class DiskItems {
public:
  explicit DiskItems(const std::string& path) : path_(path) {}

  std::string_view Find(const std::string& key) {
    if (!read_) {
      read_ = true;
      if (engine::Storage::FileExists(path_) && engine::Storage::ReadWholeFile(path_, text_)) {
        ForEachItem(
            WithoutBom(text_), false,
            [&](const Item& item, GameValue&&) {
              items_.try_emplace(std::string(item.key), item.piece); // the first of a key wins
            },
            [](std::string_view) {});
      }
    }
    auto it = items_.find(key);
    return it == items_.end() ? std::string_view() : it->second;
  }

private:
  std::string path_;
  bool read_ = false;
  std::string text_;
  std::unordered_map<std::string, std::string_view> items_;
};

// What this run's load could not read, so that the first save that would lose it keeps the
// file as it was beside it first.
struct Damage {
  std::set<std::string> dropped;                    // items the load left out
  std::map<std::string, std::string> unreadRecords; // record texts a typed read refused
};

Damage& LoadDamage() {
  static Damage damage;
  return damage;
}

// The keys the next save would lose: every dropped item, and every refused record text that
// has since been replaced in the map.
std::vector<std::string> KeysAboutToBeLost() {
  const Damage& d = LoadDamage();
  std::vector<std::string> keys(d.dropped.begin(), d.dropped.end());
  for (const auto& [key, text] : d.unreadRecords) {
    auto it = GameData::mapGameData.find(key);
    const auto* held =
        it == GameData::mapGameData.end() ? nullptr : std::get_if<std::string>(&it->second);
    if (!held || *held != text) keys.push_back(key);
  }
  return keys;
}

void ForgetLost(const std::vector<std::string>& keys) {
  Damage& d = LoadDamage();
  d.dropped.clear();
  for (const std::string& key : keys)
    d.unreadRecords.erase(key);
}

std::string JoinKeys(const std::vector<std::string>& keys) {
  std::string joined;
  for (const std::string& key : keys)
    joined += (joined.empty() ? "" : ", ") + key;
  return joined;
}

// Copies the file as it is on disk to "<file>.damaged", moving older copies to ".1" and ".2"
// (the oldest is dropped). False when the copy could not be made.
bool KeepDamagedCopy(const std::string& path, const std::vector<std::string>& keys) {
  if (!engine::Storage::FileExists(path)) return true; // nothing left on disk to keep
  std::string text, why;
  if (!engine::Storage::ReadWholeFile(path, text, &why)) {
    Debug::LogError("GameData: cannot copy " + path + " before saving over what it holds (" + why +
                    "); not saving");
    return false;
  }
  const std::string copy = path + ".damaged";
  engine::Storage::Rename(copy + ".1", copy + ".2"); // absent copies are fine
  engine::Storage::Rename(copy, copy + ".1");
  if (!engine::Storage::WriteFileAtomic(copy, text)) return false;
  Debug::LogWarning("GameData: items that could not be read (" + JoinKeys(keys) + ") are kept in " +
                    copy);
  return true;
}

const std::string& FileName() {
  if (GameData::fileName.empty()) GameData::fileName = engine::Storage::DataDir() + "/GameData.txt";
  return GameData::fileName;
}

} // namespace

void GameData::Load() {
  const std::string& path = FileName();
  if (isLoaded || !engine::Storage::FileExists(path)) return;
#ifndef NDEBUG
  Debug::Log(path);
#endif
  std::string text, why;
  if (!engine::Storage::ReadWholeFile(path, text, &why)) {
    // Never written over: the file may still hold the player's progress. A later start tries
    // again (isLoaded stays false).
    isWriteBlocked = true;
    engine::Storage::ReportSaveProblem();
    Debug::LogError("GameData: cannot read " + path + " (" + why +
                    "); it is left as it is and progress is not saved this run");
    return;
  }
  isLoaded = true; // ImporterFunc needs no registering: our reader widens integers itself
  isWriteBlocked = false;
  if (text.empty()) return;
  mapGameData.clear();
  Damage& damage = LoadDamage();
  ForEachItem(
      WithoutBom(text), true,
      [&](const Item& item, GameValue&& value) {
        auto [it, added] = mapGameData.try_emplace(std::string(item.key), std::move(value));
        if (added) return;
        Debug::LogError("An item with the same key has already been added. Key: " +
                        std::string(item.key));
        damage.dropped.insert(std::string(item.key));
      },
      [&](std::string_view key) { damage.dropped.insert(std::string(key)); });
}

namespace {
engine::SaveRetry& RetryState() {
  static engine::SaveRetry retry;
  return retry;
}
} // namespace

bool GameData::Save(bool force) {
  if (!hasChanged && !force) return true;
  refusedKeys.clear();
  if (isWriteBlocked) {
    engine::Storage::ReportSaveProblem(); // the cause was logged once, at the load
    return false;
  }
  const std::string& path = FileName();
  DiskItems disk(path);
  std::string text;
  text.reserve(mapGameData.size() * 64);
  std::string error;
  for (const auto& [key, value] : mapGameData) {
    const size_t start = text.size();
    const std::string_view tag = TagOf(value);
    text += tag;
    text += SEPARATOR_KEYVALUE;
    text += key;
    text += SEPARATOR_KEYVALUE;
    const size_t valueStart = text.size();
    error.clear();
    bool written = AppendValueText(text, value, error);
    if (written) {
      const size_t valueSize = text.size() - valueStart;
      text += SEPARATOR_ITEM;
      written = ReadsBack(text, start, key, std::string_view(text).substr(valueStart, valueSize));
      if (!written) error = "key or value holds a separator of the save file";
    }
    if (written) continue;

    refusedKeys.push_back(key);
    text.resize(start);
    std::string_view old = disk.Find(key);
    if (!old.empty()) {
      text += old;
      text += SEPARATOR_ITEM;
      if (!ReadsBack(text, start, key, Split(old, SEPARATOR_KEYVALUE, true)[2])) {
        text.resize(start);
        old = {};
      }
    }
    Debug::LogError("Invalid data type for key: " + key + "\r\n" + error +
                    (old.empty() ? "; left out of the file" : "; the saved value is kept"));
  }
  const std::vector<std::string> losing = KeysAboutToBeLost();
  if ((!losing.empty() && !KeepDamagedCopy(path, losing)) ||
      !engine::Storage::WriteFileAtomic(path, text)) {
    engine::Storage::ReportSaveProblem();
    savePending = true;
    return false;
  }
  ForgetLost(losing);
  savePending = false;
  RetryState() = engine::SaveRetry{};
  engine::Storage::ReportSaveDone();
  return true;
}

void GameData::RetryFailedSave(double now) {
  if (!savePending || isWriteBlocked || engine::Storage::WritesRefused()) return;
  if (RetryState().Due(now) && !Save(true)) RetryState().Failed(now);
}

bool GameData::SavePendingNow() {
  if (!savePending || isWriteBlocked || engine::Storage::WritesRefused()) return !savePending;
  return Save(true);
}

int32_t GameData::GetInt(const std::string& key, int32_t defaultValue) {
  return GetExact(key, defaultValue);
}
float GameData::GetFloat(const std::string& key, float defaultValue) {
  return GetExact(key, defaultValue);
}
bool GameData::GetBool(const std::string& key, bool defaultValue) {
  return GetExact(key, defaultValue);
}
std::string GameData::GetString(const std::string& key, const std::string& defaultValue) {
  return GetExact(key, defaultValue);
}

template <class R>
std::shared_ptr<R> GameData::GetObj(const std::string& key,
                                    const std::shared_ptr<R>& defaultValue) {
  auto it = mapGameData.find(key);
  if (it == mapGameData.end()) return defaultValue;
  if (const auto* held = std::get_if<std::shared_ptr<R>>(&it->second)) return *held;
  const auto* text = std::get_if<std::string>(&it->second);
  if (!text) {
    Debug::LogError("GetObj Error:the value of key \"" + key + "\" is a " +
                    std::string(TagOf(it->second)) + ", not a " + std::string(RecordTag<R>));
    return defaultValue;
  }
  R record;
  std::string error;
  if (!ReadRecordJson(*text, record, error)) {
    Debug::LogError("GetObj Error:" + error);
    LoadDamage().unreadRecords.try_emplace(key, *text);
    progressUnread = true;
    // Whatever still reads is kept, field by field, over the caller's defaults: one bad byte
    // in a name must not cost the whistles and wins beside it. The text as it was goes beside
    // the file at the first save.
    R recovered = defaultValue ? *defaultValue : R{};
    const int kept = RecoverRecordJson(*text, recovered);
    if (kept == 0) return defaultValue; // the damaged text stays, and is saved back, until set
    Debug::LogWarning("GameData: " + std::to_string(kept) + " fields of \"" + key +
                      "\" could still be read and are kept");
    auto shared = std::make_shared<R>(std::move(recovered));
    it->second = shared;
    return shared;
  }
  auto shared = std::make_shared<R>(std::move(record));
  it->second = shared;
  return shared;
}

template std::shared_ptr<Player> GameData::GetObj(const std::string&,
                                                  const std::shared_ptr<Player>&);
template std::shared_ptr<GameInfoModel> GameData::GetObj(const std::string&,
                                                         const std::shared_ptr<GameInfoModel>&);
template std::shared_ptr<BallModel> GameData::GetObj(const std::string&,
                                                     const std::shared_ptr<BallModel>&);

void GameData::Store(const std::string& key, GameValue value) {
  mapGameData.insert_or_assign(key, std::move(value));
  hasChanged = true;
}

void GameData::LogNullRecord(const std::string& key) {
  Debug::LogError("GameData::Set: no record given for key " + key +
                  "; pass the shared record to keep");
}

bool GameData::HasKey(const std::string& key) { return mapGameData.count(key) > 0; }

void GameData::Remove(const std::string& key) { mapGameData.erase(key); }

void GameData::ResetForTests() {
  mapGameData.clear();
  fileName.clear();
  isLoaded = false;
  hasChanged = false;
  isWriteBlocked = false;
  refusedKeys.clear();
  progressUnread = false;
  savePending = false;
  RetryState() = engine::SaveRetry{};
  LoadDamage() = Damage{};
  engine::Storage::ClearSaveProblemForTests();
  SaveWarning::ResetForTests();
}

void GameData::SetDataDirForTests(const std::string& dir) {
  engine::Storage::SetDataDir(dir);
  fileName = engine::Storage::DataDir() + "/GameData.txt";
}
