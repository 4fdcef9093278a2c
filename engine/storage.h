// The persistent data directory and whole-file text access. Writes are atomic: a crash or a
// power cut in the middle of one leaves either the old file or the new one, never a torn or
// empty file, because the player's whole profile lives in a single file.
#pragma once

#include <functional>
#include <string>

namespace engine {

/// When to try a failed save again: on the next frame the first time, then after a wait that
/// doubles from 1 s to 30 s, so a disk that keeps failing is not written every frame.
struct SaveRetry {
  double due = -1, wait = 0.5; // seconds of real time

  bool Due(double now) const { return due < 0 || now >= due; }
  void Failed(double now) {
    wait = wait * 2 < 30 ? wait * 2 : 30;
    due = now + wait;
  }
};

class Storage {
public:
  /// No save of this game comes near this size; a larger file is refused instead of read.
  static constexpr size_t MaxReadBytes = size_t(16) << 20;

  /// Makes the directory (and its parents) unless it exists. False, with the reason in `why`,
  /// when it cannot be made or something other than a directory is in the way.
  static bool MakeDirectory(const std::string& path, std::string& why);
  /// Uses this directory for everything the game keeps (--data-dir), creating it if needed.
  /// Returns false, keeping the previous directory, when it cannot be created.
  static bool SetDataDir(const std::string& path);
  /// The data directory, without a trailing slash. Unless one was set, SDL's per-user
  /// preference path, asked for once.
  static const std::string& DataDir();

  /// Reads the whole file as bytes. False (and `out` emptied) when it cannot be read or is
  /// larger than MaxReadBytes; the reason goes to `why` when given, else to the log (unless
  /// the file is simply absent).
  static bool ReadWholeFile(const std::string& path, std::string& out, std::string* why = nullptr);
  /// Replaces the file with `text`: a temporary file of a unique name beside it is written and
  /// synced, renamed over the old one, and the directory synced. False (old file untouched,
  /// one log line) on any failure.
  static bool WriteFileAtomic(const std::string& path, const std::string& text);
  /// Appends `text` to a log-like file of the data directory. Once the file has reached
  /// `rotateAtBytes` it is first moved aside to "<file>.1" (replacing the older copy), so it
  /// never grows without end. False (one log line) when it cannot be written.
  static bool AppendToFile(const std::string& path, const std::string& text, size_t rotateAtBytes);
  /// True when a regular file is at this path.
  static bool FileExists(const std::string& path);

  enum class DirLock { Held, InUse, Unavailable };
  /// Takes an exclusive lock on a file in the data directory, held until the process ends,
  /// so that two copies of the game never write the same files. InUse when another process
  /// holds it; Unavailable (reason in `why`) when the lock file cannot be made, as in a
  /// directory that cannot be written. Temporaries left there by a crash are removed. Unless
  /// Held, every later write of this layer is refused (WriteFileAtomic returns false): without
  /// the lock this copy of the game cannot know that no other one is writing.
  static DirLock LockDataDir(std::string& why);
  /// The lock was asked for and not had: nothing is written this run.
  static bool WritesRefused();

  /// Marks a save refused or failed (a save file that cannot be read, a folder that cannot be
  /// written, a write that failed). The caller logs why; the game tells the player, again
  /// after later refusals. Counted, so the warning can tell a new refusal from an old one.
  static void ReportSaveProblem();
  /// A save went through: progress is being kept again (unless writes are refused).
  static void ReportSaveDone();
  /// Saving is impossible right now: the last save failed, or nothing can be written.
  static bool HasSaveProblem();
  /// Saves refused or failed so far in this run.
  static int SaveProblemCount();
  static void ClearSaveProblemForTests();

  /// Renames a file of the data directory (false, errno set, on failure), seen by the fault
  /// seam below like every other operation here.
  static bool Rename(const std::string& from, const std::string& to);

  /// The file operations of this layer, in the order a test can count them.
  enum class FileOp { Open, Write, Sync, Rename, Close };
  /// A test's look at every file operation, asked just before it runs: an answer other than 0
  /// makes it fail with that errno instead (the test may also end the process there). `to` is
  /// the new name of a rename, empty otherwise. An empty function removes the seam.
  using FileFault = std::function<int(FileOp op, const std::string& path, const std::string& to)>;
  static void SetFileFaultForTests(FileFault fault);
};

} // namespace engine
