// The engine's small preferences store: a few named integers (the best single-game score) kept
// in a file of their own, "prefs.txt" in the data directory, apart from the game's save file.
#pragma once

#include <string>

namespace engine {

class PlayerPrefs {
public:
  /// The stored value, or `defaultValue` when the key was never set.
  static int GetInt(const std::string& key, int defaultValue = 0);
  /// Stores the value and writes the file at once (atomically). A key must be non-empty and
  /// hold no '=', line feed or carriage return; anything else is refused with a log line.
  static void SetInt(const std::string& key, int value);
  static bool HasKey(const std::string& key);
  /// Writes the file now. False when it could not be written, or when the file exists but
  /// could not be read (it is then never written over in this run).
  static bool Save();
  /// A save failed and none has succeeded since.
  static bool SavePending();
  /// Saves again after a failed save, when SaveRetry says it is time (`now`: seconds of real
  /// time).
  static void RetryFailedSave(double now);

  /// Forgets what was loaded, so the next use reads the file of the current data directory.
  static void ResetForTests();
};

} // namespace engine
