// The opponent-name server: answers the game's GET for a random opponent with a JSON body
// holding display names, drawn from a list. A library, so tests and benchmarks can run the
// same server in-process; nameserver/main.cpp is the program around it.
//
// Every battle of every player asks it, so no client may stall it or fill its memory: one
// thread waits on every connection at once (a slow or idle client holds no worker), each
// request must arrive whole within a deadline, connections are capped per client address and
// in all (the oldest idle one gives way to a newcomer), and a request is read only up to fixed
// limits (it takes no body).
#pragma once

#include "nameserver/request.h"

#include <atomic>
#include <mutex>
#include <random>
#include <string>
#include <vector>

namespace nameserver {

struct ServerLimits {
  RequestLimits request;
  int maxConnections = 1024; // open at once, from everyone
  int maxPerAddress = 64;    // open at once from one client address
  double requestSeconds = 5; // from a request's first byte to its last
  double idleSeconds = 5;    // a kept-alive connection waiting for its next request
  double writeSeconds = 5;   // an answer the client does not read
  int maxRequestsPerConnection = 1000;
  int backlog = 1024; // connections the system queues before we accept them
};

/// Bind's answer when another socket already listens on the port.
inline constexpr int PortInUse = -2;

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

  NameServer(std::vector<std::string> names, unsigned seed, ServerLimits limits = {});
  ~NameServer();
  NameServer(const NameServer&) = delete;
  NameServer& operator=(const NameServer&) = delete;

  /// Binds to host:port (port 0: any free port), an IPv4 address or "localhost". Returns the
  /// port; PortInUse when another server listens there (one server per port: a second one
  /// would take half of the game's requests), -1 on any other failure (reason in `why`).
  int Bind(const std::string& host, int port, std::string* why = nullptr);
  /// Serves until Stop(); returns false when it could not serve.
  bool Listen();
  /// Ends Listen() from any thread; open connections are closed.
  void Stop();
  /// Where each request's one log line goes (default: standard output).
  void SetLog(LogLine log) { log_ = log; }
  /// Whether Listen() is serving. A Stop() before Listen() makes it return at once.
  bool Running() const;
  /// Names given out so far.
  long Answered() const { return answered_; }
  /// Connections open right now.
  int OpenConnections() const { return open_; }

  /// The whole answer (status line, headers, body) to one request; `close` is set when the
  /// connection ends after it. The server's own routing, exposed for its tests.
  std::string Answer(const Request& request, bool& close);

private:
  struct Connection;
  void Serve();
  void Accept();
  void ReadFrom(Connection& c, double now);
  void WriteTo(Connection& c, double now);
  void MakeRoom(const std::string& address);
  void Log(const Request& request, int status, size_t bodyBytes, const std::string& from);

  std::vector<std::string> names_;
  std::mt19937_64 rng_;
  ServerLimits limits_;
  LogLine log_;
  int listenFd_ = -1;
  int wakeFds_[2] = {-1, -1}; // Stop() writes a byte here to end the wait
  std::vector<Connection*> connections_;
  std::atomic<bool> running_{false}, stopping_{false};
  std::atomic<long> answered_{0};
  std::atomic<int> open_{0};
  std::mutex stopMutex_;
};

} // namespace nameserver
