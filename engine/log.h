// The engine log: one line per message, to stderr and (once opened) a log file. A message is
// cut to 2000 bytes; the file is moved aside to "<file>.1" at 1 MB, so it stays bounded.
// Game code reports internal faults here with its fixed texts; the player never sees them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };

struct LogLine {
  LogLevel level;
  std::string text;
};

class Debug {
public:
  static void Log(std::string_view message);
  static void LogWarning(std::string_view message);
  static void LogError(std::string_view message);

  /// Also append every line to this file (the data directory's log). Empty closes it.
  static void SetLogFile(const std::string& path);
  /// Echo lines to stderr (on by default; tests turn it off to keep their output readable).
  static void SetEcho(bool echo);
  /// Lowest level that is written to stderr and the file (Info by default).
  static void SetMinLevel(LogLevel level);

  /// Lines kept in memory since the last Clear, so tests and smoke runs can read them.
  static const std::vector<LogLine>& Lines();
  static int ErrorCount();
  static bool Contains(std::string_view fragment);
  static void Clear();
};

} // namespace engine
