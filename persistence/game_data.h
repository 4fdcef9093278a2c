// The key-value save file, "GameData.txt" in the data directory: every saved value of the game
// (profile, statistics, owned balls, switches, daily counters) in one typed, in-memory map that
// is read once per process and rewritten whole, atomically, on every save.
#pragma once

#include "core/records.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <variant>
#include <vector>

/// One stored value. Records are shared with the code that set or read them, so a change made
/// through the pointer is what the next save writes.
using GameValue =
    std::variant<int32_t, int64_t, float, double, bool, std::string, std::shared_ptr<Player>,
                 std::shared_ptr<GameInfoModel>, std::shared_ptr<BallModel>>;

class GameData {
  template <class T>
  static constexpr bool IsRecordPointer = std::is_same_v<T, std::shared_ptr<Player>> ||
                                          std::is_same_v<T, std::shared_ptr<GameInfoModel>> ||
                                          std::is_same_v<T, std::shared_ptr<BallModel>>;

public:
  GameData() = delete;

  static inline std::unordered_map<std::string, GameValue> mapGameData;
  /// The data directory + "/GameData.txt", fixed by the first Load or Save.
  static inline std::string fileName;
  static inline bool isLoaded = false;   // the file has been read in this process
  static inline bool hasChanged = false; // something was set in this process; never goes back
  /// The file exists but could not be read: it is never written over in this run, so what it
  /// may still hold is not lost. The game plays on with what is in memory.
  static inline bool isWriteBlocked = false;
  /// Keys the last save could not write as they are held (kept from disk or left out).
  static inline std::vector<std::string> refusedKeys;
  /// A record of the file could not be read whole (only what could be read was kept): the
  /// player is told once.
  static inline bool progressUnread = false;
  /// The last save failed: it is tried again (RetryFailedSave) until one succeeds.
  static inline bool savePending = false;
  static constexpr std::string_view SEPARATOR_ITEM = "\n_|_\n";
  static constexpr std::string_view SEPARATOR_KEYVALUE = " _|_ ";

  /// Reads the file into the map, the first time it finds the file. Damaged items are logged
  /// and skipped; the rest load. A file that exists but cannot be read (or is larger than any
  /// save) blocks writing for this run, until a later Load reads it.
  static void Load();
  /// Rewrites the whole file when something was ever set (or when forced). An item that
  /// would not read back is logged and keeps its value from the file on disk, if it has one.
  /// Before the first save that would drop or replace an item the load could not read, the
  /// file as it is is kept beside it as "GameData.txt.damaged" (the last three kept).
  /// False when nothing could be written (writing blocked, or the write failed).
  static bool Save(bool force);
  /// Saves again after a failed save, when engine::SaveRetry says it is time (`now` in seconds
  /// of real time). Does nothing while no save is pending.
  static void RetryFailedSave(double now);
  /// At an exit: one last try of a failed save. False when it failed again.
  static bool SavePendingNow();

  /// Typed read: the value when the key holds that kind, else `defaultValue`. For a record
  /// (std::shared_ptr<Player>, ...) the held JSON text is turned into the shared record on the
  /// first read; text that does not read logs "GetObj Error:" and returns the default.
  template <class T> static T Get(const std::string& key, const T& defaultValue);
  static std::string Get(const std::string& key, const char* defaultValue) {
    return GetString(key, defaultValue);
  }
  /// Stores the value (a record by reference) and marks the store changed.
  template <class T> static void Set(const std::string& key, T value);

  static int32_t GetInt(const std::string& key, int32_t defaultValue);
  static float GetFloat(const std::string& key, float defaultValue);
  static bool GetBool(const std::string& key, bool defaultValue);
  static std::string GetString(const std::string& key, const std::string& defaultValue);
  static void SetInt(const std::string& key, int32_t value) { Set(key, value); }
  static void SetFloat(const std::string& key, float value) { Set(key, value); }
  static void SetBool(const std::string& key, bool value) { Set(key, value); }
  static void SetString(const std::string& key, std::string value) { Set(key, std::move(value)); }

  static bool HasKey(const std::string& key);
  /// Removes the key if present; this alone does not make the next save write.
  static void Remove(const std::string& key);
  /// Widens a 32-bit integer to 64 bits. Our JSON reader fills 64-bit fields from any integer
  /// by itself; this stays for the code that expects to find it.
  static int64_t ImporterFunc(int32_t input) { return input; }

  /// Forgets the map, the file name and both flags, as at process start.
  static void ResetForTests();
  /// Points the store (and the engine's data directory) at `dir` for the next Load or Save.
  static void SetDataDirForTests(const std::string& dir);

private:
  static void Store(const std::string& key, GameValue value);
  static void LogNullRecord(const std::string& key);
  template <class T> static T GetExact(const std::string& key, const T& defaultValue);
  template <class R>
  static std::shared_ptr<R> GetObj(const std::string& key, const std::shared_ptr<R>& defaultValue);
};

template <class T> T GameData::GetExact(const std::string& key, const T& defaultValue) {
  auto it = mapGameData.find(key);
  if (it == mapGameData.end()) return defaultValue;
  const T* held = std::get_if<T>(&it->second);
  return held ? *held : defaultValue;
}

template <class T> T GameData::Get(const std::string& key, const T& defaultValue) {
  if constexpr (std::is_same_v<T, int32_t>)
    return GetInt(key, defaultValue);
  else if constexpr (std::is_same_v<T, float>)
    return GetFloat(key, defaultValue);
  else if constexpr (std::is_same_v<T, bool>)
    return GetBool(key, defaultValue);
  else if constexpr (std::is_same_v<T, std::string>)
    return GetString(key, defaultValue);
  else if constexpr (std::is_same_v<T, int64_t> || std::is_same_v<T, double>)
    return GetExact<T>(key, defaultValue);
  else if constexpr (IsRecordPointer<T>)
    return GetObj(key, defaultValue);
  else
    static_assert(IsRecordPointer<T>, "GameData holds int32, int64, float, double, bool, "
                                      "text and shared Player/GameInfoModel/BallModel records");
}

template <class T> void GameData::Set(const std::string& key, T value) {
  if constexpr (std::is_same_v<T, const char*> || std::is_same_v<T, char*>) {
    Store(key, std::string(value ? value : ""));
  } else if constexpr (IsRecordPointer<T>) {
    if (!value) return LogNullRecord(key);
    Store(key, std::move(value));
  } else {
    static_assert(std::is_same_v<T, int32_t> || std::is_same_v<T, int64_t> ||
                      std::is_same_v<T, float> || std::is_same_v<T, double> ||
                      std::is_same_v<T, bool> || std::is_same_v<T, std::string>,
                  "GameData holds int32, int64, float, double, bool, text and shared "
                  "Player/GameInfoModel/BallModel records");
    Store(key, std::move(value));
  }
}
