#include "engine/storage.h"

#include "engine/log.h"

#include <SDL.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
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

bool Storage::SetDataDir(const std::string& path) {
  if (path.empty()) {
    Debug::LogError("Storage::SetDataDir: empty path; pass the directory to keep the game data in");
    return false;
  }
  std::error_code ec;
  std::filesystem::create_directories(path, ec);
  if (ec || !std::filesystem::is_directory(path, ec)) {
    Debug::LogError("Storage::SetDataDir: cannot create " + path + ": " + ec.message());
    return false;
  }
  DataDirSlot() = WithoutTrailingSlash(path);
  return true;
}

const std::string& Storage::DataDir() {
  std::string& dir = DataDirSlot();
  if (!dir.empty()) return dir;
  // SDL creates the directory and needs no SDL_Init for this.
  if (char* pref = SDL_GetPrefPath("HoopHop", "HoopHop")) {
    dir = WithoutTrailingSlash(pref);
    SDL_free(pref);
  } else {
    Debug::LogError(std::string("Storage: no per-user data directory (") + SDL_GetError() +
                    "); keeping the game data in the working directory");
    dir = ".";
  }
  return dir;
}

bool Storage::ReadWholeFile(const std::string& path, std::string& out) {
  out.clear();
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  char buffer[16384];
  bool ok = true;
  for (;;) {
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      ok = false;
      break;
    }
    if (n == 0) break;
    out.append(buffer, size_t(n));
  }
  ::close(fd);
  if (!ok) {
    Debug::LogError("Storage: cannot read " + path + ": " + ErrnoText());
    out.clear();
  }
  return ok;
}

bool Storage::WriteFileAtomic(const std::string& path, const std::string& text) {
  // One fixed name beside the file: a temporary left by a crash is simply overwritten next time.
  const std::string temp = path + ".tmp";
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    Debug::LogError("Storage: cannot write " + temp + ": " + ErrnoText());
    return false;
  }
  // The sync before the rename matters: without it a crash can leave a renamed, empty file.
  bool ok = WriteAll(fd, text.data(), text.size()) && ::fsync(fd) == 0;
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
  return true;
}

bool Storage::FileExists(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

} // namespace engine
