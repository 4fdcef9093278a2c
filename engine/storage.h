// The persistent data directory and whole-file text access. Writes are atomic: a crash or a
// power cut in the middle of one leaves either the old file or the new one, never a torn or
// empty file, because the player's whole profile lives in a single file.
#pragma once

#include <string>

namespace engine {

class Storage {
public:
  /// Uses this directory for everything the game keeps (--data-dir), creating it if needed.
  /// Returns false, keeping the previous directory, when it cannot be created.
  static bool SetDataDir(const std::string& path);
  /// The data directory, without a trailing slash. Unless one was set, SDL's per-user
  /// preference path, asked for once.
  static const std::string& DataDir();

  /// Reads the whole file as bytes. False (and `out` emptied) when it cannot be read.
  static bool ReadWholeFile(const std::string& path, std::string& out);
  /// Replaces the file with `text`: a temporary file beside it is written and synced, renamed
  /// over the old one, and the directory synced. False (old file untouched) on any failure.
  static bool WriteFileAtomic(const std::string& path, const std::string& text);
  /// True when a regular file is at this path.
  static bool FileExists(const std::string& path);
};

} // namespace engine
