#include "engine/log.h"

#include <cstdio>
#include <mutex>

namespace engine {
namespace {

// Kept small: a long run only needs the recent lines for tests and the error count.
constexpr size_t MaxKeptLines = 4096;

struct LogState {
  std::mutex mutex; // the HTTP worker may log from its thread
  std::vector<LogLine> lines;
  int errors = 0;
  bool echo = true;
  LogLevel minLevel = LogLevel::Info;
  FILE* file = nullptr;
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

void Write(LogLevel level, std::string_view message) {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  if (level == LogLevel::Error) ++s.errors;
  if (s.lines.size() >= MaxKeptLines)
    s.lines.erase(s.lines.begin(), s.lines.begin() + MaxKeptLines / 2);
  s.lines.push_back({level, std::string(message)});
  if (level < s.minLevel) return;
  if (s.echo) std::fprintf(stderr, "%s%.*s\n", Prefix(level), int(message.size()), message.data());
  if (s.file) {
    std::fprintf(s.file, "%s%.*s\n", Prefix(level), int(message.size()), message.data());
    std::fflush(s.file);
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
  s.file = path.empty() ? nullptr : std::fopen(path.c_str(), "a");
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
