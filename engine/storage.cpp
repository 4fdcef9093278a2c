#include "engine/storage.h"

#include "engine/log.h"
#include "engine/product.h"
#include "engine/system.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <new>
#include <string_view>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace engine {
namespace {

std::string& DataDirSlot() {
  static std::string dir;
  return dir;
}

std::string WithoutTrailingSlash(std::string path) {
  while (path.size() > 1 && path.back() == '/')
    path.pop_back();
  return path;
}

std::string DirectoryOf(const std::string& path) {
  size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string ErrnoText() { return std::strerror(errno); }

std::atomic<bool> saveProblem{false};
// No lock on the data folder: another copy may be writing it, so this one writes nothing.
std::atomic<bool> writesRefused{false};
std::atomic<int> saveProblems{0};
// No per-user folder could be had: DataDir() is only a stand-in, and nothing goes there.
bool noDataDir = false;

Storage::FileFault& FaultSlot() {
  static Storage::FileFault fault;
  return fault;
}

// 0 to go on; else the errno the operation fails with, already set in errno.
int Injected(Storage::FileOp op, const std::string& path, const std::string& to = {}) {
  const Storage::FileFault& fault = FaultSlot();
  if (!fault) return 0;
  const int e = fault(op, path, to);
  if (e != 0) errno = e;
  return e;
}

int OpenFile(const std::string& path, int flags, mode_t mode = 0) {
  if (Injected(Storage::FileOp::Open, path)) return -1;
  return ::open(path.c_str(), flags, mode);
}

int CloseFile(int fd, const std::string& path) {
  const int e = Injected(Storage::FileOp::Close, path);
  const int result = ::close(fd); // closed either way: a failed close still frees the descriptor
  if (e) {
    errno = e;
    return -1;
  }
  return result;
}

int SyncFile(int fd, const std::string& path) {
  if (Injected(Storage::FileOp::Sync, path)) return -1;
  return ::fsync(fd);
}

// The name pattern of WriteFileAtomic's temporaries: the file's name + ".tmp." + six characters.
constexpr std::string_view TempInfix = ".tmp.";
constexpr size_t TempSuffixLength = 6;

bool IsTemporaryName(const std::string& name) {
  const size_t at = name.rfind(TempInfix);
  return at != std::string::npos && at > 0 &&
         name.size() == at + TempInfix.size() + TempSuffixLength;
}

bool WriteAll(int fd, const std::string& path, const char* data, size_t size) {
  while (size > 0) {
    ssize_t n = Injected(Storage::FileOp::Write, path) ? -1 : ::write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += n;
    size -= size_t(n);
  }
  return true;
}

// Without this the rename itself may not survive a power cut: the new directory entry lives
// in the directory's own data.
bool SyncDirectory(const std::string& dir) {
  int fd = OpenFile(dir, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  bool ok = SyncFile(fd, dir) == 0 || errno == EINVAL; // some file systems cannot sync a directory
  ok = CloseFile(fd, dir) == 0 && ok;
  return ok;
}

} // namespace

bool Storage::MakeDirectory(const std::string& path, std::string& why) {
  if (path.empty()) {
    why = "empty path";
    return false;
  }
  std::error_code ec;
  std::filesystem::create_directories(path, ec);
  if (ec) {
    why = ec.message();
    return false;
  }
  if (!std::filesystem::is_directory(path, ec)) {
    why = "not a folder";
    return false;
  }
  return true;
}

bool Storage::SetDataDir(const std::string& path) {
  if (path.empty()) {
    Debug::LogError("Storage::SetDataDir: empty path; pass the directory to keep the game data in");
    return false;
  }
  std::string why;
  if (!MakeDirectory(path, why)) {
    Debug::LogError("Storage::SetDataDir: cannot create " + path + ": " + why);
    return false;
  }
  DataDirSlot() = WithoutTrailingSlash(path);
  noDataDir = false;
  return true;
}

const std::string& Storage::DataDir() {
  std::string& dir = DataDirSlot();
  if (!dir.empty()) return dir;
  std::string why;
  dir = WithoutTrailingSlash(system::DefaultDataDir(why));
  if (dir.empty()) {
    // Not the working folder: the game's files would land wherever it was started from. The
    // run plays on, saving nothing, and the player is told.
    Debug::LogError("Storage: no per-user data directory (" + why +
                    "); progress is not saved this run");
    noDataDir = writesRefused = true;
    ReportSaveProblem();
    dir = '.'; // a char, not ".": GCC 12 at -O3 warns falsely about a string literal here (bug
               // 105329)
  }
  return dir;
}

bool Storage::ReadWholeFile(const std::string& path, std::string& out, std::string* why) {
  out.clear();
  std::string failure;
  bool missing = false;
  int fd = OpenFile(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    missing = errno == ENOENT;
    failure = ErrnoText();
  } else {
    char buffer[16384];
    try {
      for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
          if (errno == EINTR) continue;
          failure = ErrnoText();
          break;
        }
        if (n == 0) break;
        // Counted while reading: a size asked for beforehand can be wrong or change.
        if (out.size() + size_t(n) > MaxReadBytes) {
          failure = "larger than " + std::to_string(MaxReadBytes >> 20) + " MB";
          break;
        }
        out.append(buffer, size_t(n));
      }
    } catch (const std::bad_alloc&) {
      failure = "not enough memory to read it";
    }
    CloseFile(fd, path); // what was read is whole: a failing close of a read loses nothing
  }
  if (failure.empty()) return true;
  out.clear();
  out.shrink_to_fit();
  if (why)
    *why = failure;
  else if (!missing) // an absent file is an answer, not a fault
    Debug::LogError("Storage: cannot read " + path + ": " + failure);
  return false;
}

bool Storage::WriteFileAtomic(const std::string& path, const std::string& text) {
  if (writesRefused) return false; // said once, when the lock could not be taken
  // A unique temporary: two writers of one file never write into each other's temporary.
  std::string temp = path + std::string(TempInfix) + std::string(TempSuffixLength, 'X');
  int fd = Injected(FileOp::Open, temp) ? -1 : ::mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) {
    Debug::LogError("Storage: cannot write " + path + ": " + ErrnoText());
    return false;
  }
  // The sync before the rename matters: without it a crash can leave a renamed, empty file.
  bool ok = ::fchmod(fd, 0644) == 0 && WriteAll(fd, temp, text.data(), text.size()) &&
            SyncFile(fd, temp) == 0;
  std::string failure = ok ? "" : ErrnoText();
  if (CloseFile(fd, temp) != 0 && ok) {
    ok = false;
    failure = ErrnoText();
  }
  if (ok && !Rename(temp, path)) {
    ok = false;
    failure = ErrnoText();
  }
  if (!ok) {
    ::unlink(temp.c_str());
    Debug::LogError("Storage: cannot write " + path + ": " + failure);
    return false;
  }
  if (!SyncDirectory(DirectoryOf(path)))
    Debug::LogWarning("Storage: wrote " + path +
                      " but could not sync its directory: " + ErrnoText());
  system::FileWritten(path);
  return true;
}

bool Storage::AppendToFile(const std::string& path, const std::string& text, size_t rotateAtBytes) {
  if (writesRefused) return false;
  struct stat st;
  if (::stat(path.c_str(), &st) == 0 && size_t(st.st_size) >= rotateAtBytes)
    Rename(path, path + ".1");
  int fd = OpenFile(path, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
  bool ok = fd >= 0 && WriteAll(fd, path, text.data(), text.size());
  std::string failure = ok ? "" : ErrnoText();
  if (fd >= 0 && CloseFile(fd, path) != 0 && ok) {
    ok = false;
    failure = ErrnoText();
  }
  if (!ok) Debug::LogWarning("Storage: cannot append to " + path + ": " + failure);
  return ok;
}

bool Storage::FileExists(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

Storage::DirLock Storage::LockDataDir(std::string& why) {
  const std::string path = DataDir() + "/" + Product::Names().fileStem + ".lock";
  if (noDataDir) {
    why = "no folder to keep the game data in";
    return DirLock::Unavailable;
  }
  // Without the lock another copy may be writing here: this run writes nothing at all, so the
  // two can never overwrite each other's saves.
  writesRefused = true;
  // Kept open, never closed: the lock lasts as long as the process. A symbolic link is not
  // followed: the lock must not make a file anywhere outside the data folder.
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
  if (fd < 0) {
    why = "cannot make " + path + ": " + (errno == ELOOP ? "it is a symbolic link" : ErrnoText());
    return DirLock::Unavailable;
  }
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const bool busy = errno == EWOULDBLOCK;
    why = busy ? "in use by another copy of the game" : "cannot lock " + path + ": " + ErrnoText();
    ::close(fd);
    return busy ? DirLock::InUse : DirLock::Unavailable;
  }
  writesRefused = false;
  // With the lock held no other copy is writing: any temporary here was left by a crash.
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(DataDir(), ec)) {
    const std::string name = entry.path().filename().string();
    if (IsTemporaryName(name) && entry.is_regular_file(ec)) std::filesystem::remove(entry, ec);
  }
  return DirLock::Held;
}

bool Storage::Rename(const std::string& from, const std::string& to) {
  if (Injected(FileOp::Rename, from, to)) return false;
  return ::rename(from.c_str(), to.c_str()) == 0;
}

void Storage::SetFileFaultForTests(FileFault fault) { FaultSlot() = std::move(fault); }

void Storage::ReportSaveProblem() {
  saveProblem = true;
  ++saveProblems;
}
void Storage::ReportSaveDone() { saveProblem = writesRefused.load(); }
bool Storage::HasSaveProblem() { return saveProblem || writesRefused; }
int Storage::SaveProblemCount() { return saveProblems; }
void Storage::ClearSaveProblemForTests() {
  saveProblem = false;
  saveProblems = 0;
  writesRefused = false;
}
bool Storage::WritesRefused() { return writesRefused; }

} // namespace engine
