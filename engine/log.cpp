#include "engine/log.h"

#include <cstdio>
#include <mutex>

namespace engine {
namespace {

// Kept small: a long run only needs the recent lines for tests and the error count.
constexpr size_t MaxKeptLines = 4096;
// One message is cut to this many bytes: a damaged save item can be megabytes long.
constexpr size_t MaxMessageBytes = 2000;
// The log file is moved aside to "<file>.1" (replacing the older one) when it grows past this.
constexpr long MaxFileBytes = 1L << 20;

struct LogState {
  std::mutex mutex; // the HTTP worker may log from its thread
  std::vector<LogLine> lines;
  int errors = 0;
  bool echo = true;
  LogLevel minLevel = LogLevel::Info;
  FILE* file = nullptr;
  std::string path;
  long fileBytes = 0;
};

LogState& State() {
  static LogState state;
  return state;
}

const char* Prefix(LogLevel level) {
  switch (level) {
  case LogLevel::Info:
    return "[info] ";
  case LogLevel::Warning:
    return "[warning] ";
  case LogLevel::Error:
    return "[error] ";
  }
  return "";
}

// The message, cut on a character boundary, with how much was left out.
std::string Cut(std::string_view message) {
  if (message.size() <= MaxMessageBytes) return std::string(message);
  size_t end = MaxMessageBytes;
  while (end > 0 && (static_cast<unsigned char>(message[end]) & 0xC0) == 0x80)
    --end; // not inside a UTF-8 sequence
  return std::string(message.substr(0, end)) + "... (" + std::to_string(message.size() - end) +
         " more bytes)";
}

void OpenFile(LogState& s) {
  s.file = s.path.empty() ? nullptr : std::fopen(s.path.c_str(), "a");
  s.fileBytes = 0;
  if (s.file && std::fseek(s.file, 0, SEEK_END) == 0) s.fileBytes = std::ftell(s.file);
}

void RotateIfFull(LogState& s) {
  if (!s.file || s.fileBytes < MaxFileBytes) return;
  std::fclose(s.file);
  std::rename(s.path.c_str(), (s.path + ".1").c_str());
  OpenFile(s);
}

void Write(LogLevel level, std::string_view whole) {
  LogState& s = State();
  const std::string message = Cut(whole);
  std::lock_guard lock(s.mutex);
  if (level == LogLevel::Error) ++s.errors;
  if (s.lines.size() >= MaxKeptLines)
    s.lines.erase(s.lines.begin(), s.lines.begin() + MaxKeptLines / 2);
  s.lines.push_back({level, message});
  if (level < s.minLevel) return;
  if (s.echo) std::fprintf(stderr, "%s%s\n", Prefix(level), message.c_str());
  if (s.file) {
    const int n = std::fprintf(s.file, "%s%s\n", Prefix(level), message.c_str());
    std::fflush(s.file);
    if (n > 0) s.fileBytes += n;
    RotateIfFull(s);
  }
}

} // namespace

void Debug::Log(std::string_view message) { Write(LogLevel::Info, message); }
void Debug::LogWarning(std::string_view message) { Write(LogLevel::Warning, message); }
void Debug::LogError(std::string_view message) { Write(LogLevel::Error, message); }

void Debug::SetLogFile(const std::string& path) {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  if (s.file) std::fclose(s.file);
  s.path = path;
  OpenFile(s);
}

void Debug::SetEcho(bool echo) {
  std::lock_guard lock(State().mutex);
  State().echo = echo;
}

void Debug::SetMinLevel(LogLevel level) {
  std::lock_guard lock(State().mutex);
  State().minLevel = level;
}

const std::vector<LogLine>& Debug::Lines() { return State().lines; }

int Debug::ErrorCount() {
  std::lock_guard lock(State().mutex);
  return State().errors;
}

bool Debug::Contains(std::string_view fragment) {
  std::lock_guard lock(State().mutex);
  for (const LogLine& line : State().lines)
    if (line.text.find(fragment) != std::string::npos) return true;
  return false;
}

void Debug::Clear() {
  std::lock_guard lock(State().mutex);
  State().lines.clear();
  State().errors = 0;
}

} // namespace engine
