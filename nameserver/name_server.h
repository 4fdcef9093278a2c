// The opponent-name server: answers the game's GET for a random opponent with a JSON body
// holding display names, drawn from a list. A library, so tests and benchmarks can run the
// same server in-process; nameserver/main.cpp is the program around it.
#pragma once

#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <vector>

namespace httplib {
class Server;
}

namespace nameserver {

/// The path the game asks for; its query "userCount" says how many names to return.
inline constexpr const char* RandomUserPath = "/v1/facebookUsers/selectRandom";

/// The names the server answers with when no names file is given.
const std::vector<std::string>& BuiltInNames();

/// Reads a names file: one name a line, blank lines and lines starting with '#' skipped,
/// surrounding blanks trimmed, lines that are not valid UTF-8 dropped. False when the file
/// cannot be read or holds no name.
bool ReadNamesFile(const std::string& path, std::vector<std::string>& names, std::string& error);

/// The JSON body for `count` names drawn from `names` with `rng`.
std::string AnswerBody(const std::vector<std::string>& names, int count, std::mt19937_64& rng);

class NameServer {
public:
  using LogLine = void (*)(const std::string& line);

  /// threads: worker threads answering connections (one keep-alive client holds one).
  NameServer(std::vector<std::string> names, unsigned seed, int threads = 64);
  ~NameServer();

  /// Binds to host:port (port 0: any free port). Returns the port, or -1.
  int Bind(const std::string& host, int port);
  /// Serves until Stop(); returns false when it could not serve.
  bool Listen();
  /// Ends Listen() from any thread; open connections are closed.
  void Stop();
  /// Where each request's one log line goes (default: standard output).
  void SetLog(LogLine log) { log_ = log; }
  /// Whether Listen() is serving (a Stop() before this is true is not seen by Listen()).
  bool Running() const;
  /// Requests answered so far.
  long Answered() const;

private:
  std::unique_ptr<httplib::Server> server_;
  std::vector<std::string> names_;
  mutable std::mutex rngMutex_;
  std::mt19937_64 rng_;
  LogLine log_;
  long answered_ = 0;
};

} // namespace nameserver
