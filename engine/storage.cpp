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

// The name pattern of WriteFileAtomic's temporaries: the file's name + ".tmp." + six characters.
constexpr std::string_view TempInfix = ".tmp.";
constexpr size_t TempSuffixLength = 6;

bool IsTemporaryName(const std::string& name) {
  const size_t at = name.rfind(TempInfix);
  return at != std::string::npos && at > 0 &&
         name.size() == at + TempInfix.size() + TempSuffixLength;
}

bool WriteAll(int fd, const char* data, size_t size) {
  while (size > 0) {
    ssize_t n = ::write(fd, data, size);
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
  int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  bool ok = ::fsync(fd) == 0 || errno == EINVAL; // some file systems cannot sync a directory
  ::close(fd);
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
  return true;
}

const std::string& Storage::DataDir() {
  std::string& dir = DataDirSlot();
  if (!dir.empty()) return dir;
  std::string why;
  dir = WithoutTrailingSlash(system::DefaultDataDir(why));
  if (dir.empty()) {
    Debug::LogError("Storage: no per-user data directory (" + why +
                    "); keeping the game data in the working directory");
    dir = '.';
  }
  return dir;
}

bool Storage::ReadWholeFile(const std::string& path, std::string& out, std::string* why) {
  out.clear();
  std::string failure;
  bool missing = false;
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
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
    ::close(fd);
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
  // A unique temporary: two writers of one file never write into each other's temporary.
  std::string temp = path + std::string(TempInfix) + std::string(TempSuffixLength, 'X');
  int fd = ::mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) {
    Debug::LogError("Storage: cannot write " + path + ": " + ErrnoText());
    return false;
  }
  // The sync before the rename matters: without it a crash can leave a renamed, empty file.
  bool ok = ::fchmod(fd, 0644) == 0 && WriteAll(fd, text.data(), text.size()) && ::fsync(fd) == 0;
  std::string failure = ok ? "" : ErrnoText();
  if (::close(fd) != 0 && ok) {
    ok = false;
    failure = ErrnoText();
  }
  if (ok && ::rename(temp.c_str(), path.c_str()) != 0) {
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

bool Storage::FileExists(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

Storage::DirLock Storage::LockDataDir(std::string& why) {
  const std::string path = DataDir() + "/" + Product::Names().fileStem + ".lock";
  // Kept open, never closed: the lock lasts as long as the process.
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) {
    why = "cannot make " + path + ": " + ErrnoText();
    return DirLock::Unavailable;
  }
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const bool busy = errno == EWOULDBLOCK;
    why = busy ? "in use by another copy of the game" : "cannot lock " + path + ": " + ErrnoText();
    ::close(fd);
    return busy ? DirLock::InUse : DirLock::Unavailable;
  }
  // With the lock held no other copy is writing: any temporary here was left by a crash.
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(DataDir(), ec)) {
    const std::string name = entry.path().filename().string();
    if (IsTemporaryName(name) && entry.is_regular_file(ec)) std::filesystem::remove(entry, ec);
  }
  return DirLock::Held;
}

void Storage::ReportSaveProblem() { saveProblem = true; }
bool Storage::HasSaveProblem() { return saveProblem; }
void Storage::ClearSaveProblemForTests() { saveProblem = false; }

} // namespace engine
