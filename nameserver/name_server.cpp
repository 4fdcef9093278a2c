#include "nameserver/name_server.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <map>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <nlohmann/json.hpp>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace nameserver {
namespace {

constexpr int MaxUserCount = 50; // a larger ask gets this many

void PrintLine(const std::string& line) {
  std::printf("%s\n", line.c_str());
  std::fflush(stdout);
}

bool IsValidUtf8(const std::string& s) {
  try {
    (void)nlohmann::json(s).dump();
    return true;
  } catch (const nlohmann::json::exception&) {
    return false;
  }
}

std::string Trim(const std::string& s) {
  const size_t a = s.find_first_not_of(" \t\r\n");
  if (a == std::string::npos) return {};
  const size_t b = s.find_last_not_of(" \t\r\n");
  return s.substr(a, b - a + 1);
}

} // namespace

const std::vector<std::string>& BuiltInNames() {
  static const std::vector<std::string> names = {
      "Maya Brooks",  "Leo Fischer",   "Ava Moreau",  "Noah Becker",  "Isla Romero",
      "Omar Haddad",  "Lucía Navarro", "Finn Larsen", "Zoe Carter",   "Mateo Silva",
      "Chloé Dubois", "Ravi Patel",    "さくら",      "ゆうと",       "하준",
      "Amara Okafor", "Jonas Weber",   "Elif Yılmaz", "Kai Nakamura", "Nora Lindqvist"};
  return names;
}

bool ReadNamesFile(const std::string& path, std::vector<std::string>& names, std::string& error) {
  std::ifstream in(path);
  if (!in) {
    error = "cannot read " + path;
    return false;
  }
  names.clear();
  for (std::string line; std::getline(in, line);) {
    const std::string name = Trim(line);
    if (name.empty() || name[0] == '#' || !IsValidUtf8(name)) continue;
    names.push_back(name);
  }
  if (names.empty()) {
    error = path + " holds no name";
    return false;
  }
  return true;
}

std::string AnswerBody(const std::vector<std::string>& names, int count, std::mt19937_64& rng) {
  nlohmann::json users = nlohmann::json::array();
  std::uniform_int_distribution<size_t> pick(0, names.size() - 1);
  for (int i = 0; i < count; ++i) {
    const size_t at = pick(rng);
    users.push_back({{"userId", 1000 + at}, {"username", names[at]}});
  }
  return nlohmann::json{{"code", 0}, {"data", {{"resultObject", users}}}}.dump();
}

namespace {

// --- Answers ----------------------------------------------------------------------------------

const char* Reason(int status) {
  switch (status) {
  case 200:
    return "OK";
  case 204:
    return "No Content";
  case 400:
    return "Bad Request";
  case 404:
    return "Not Found";
  case 408:
    return "Request Timeout";
  case 413:
    return "Payload Too Large";
  case 414:
    return "URI Too Long";
  case 431:
    return "Request Header Fields Too Large";
  }
  return "Error";
}

// The web game is served from another origin (another port is enough): a browser hands it an
// answer only when the answer says any page may read it. The names are public anyway.
std::string Head(int status, size_t bodyBytes, bool close, const char* extra = "") {
  std::string head = "HTTP/1.1 " + std::to_string(status) + " " + Reason(status) + "\r\n";
  head += "Access-Control-Allow-Origin: *\r\n";
  if (bodyBytes > 0) head += "Content-Type: application/json\r\n";
  head += "Content-Length: " + std::to_string(bodyBytes) + "\r\n";
  head += extra;
  head += close ? "Connection: close\r\n\r\n" : "Connection: keep-alive\r\n\r\n";
  return head;
}

std::string ErrorBody(int status) { return "{\"code\":" + std::to_string(status) + "}"; }

double Now() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void SetNonBlocking(int fd) { ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL, 0) | O_NONBLOCK); }

std::string AddressText(const sockaddr_storage& a) {
  char text[INET6_ADDRSTRLEN] = "?";
  if (a.ss_family == AF_INET)
    ::inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in&>(a).sin_addr, text, sizeof text);
  else if (a.ss_family == AF_INET6)
    ::inet_ntop(AF_INET6, &reinterpret_cast<const sockaddr_in6&>(a).sin6_addr, text, sizeof text);
  return text;
}

// Answers queue up to this much for a client that does not read them before its next requests
// wait: pipelining is answered in order, but never into unbounded memory.
constexpr size_t MaxPendingAnswer = 64 * 1024;
constexpr size_t ReadChunk = 16 * 1024;

} // namespace

struct NameServer::Connection {
  int fd = -1;
  std::string address;
  std::string in, out;
  double requestStart = -1; // the first byte of the request being read, or -1
  double idleSince = 0;     // the end of the last answer (or the accept)
  double lastWrite = 0;     // the last time an answer moved
  int requests = 0;
  bool closeAfterWrite = false, closed = false;

  // How long it has waited without a whole request: the first to give way when room is needed.
  double WaitingSince() const { return requestStart >= 0 ? requestStart : idleSince; }
};

NameServer::NameServer(std::vector<std::string> names, unsigned seed, ServerLimits limits)
    : names_(std::move(names)), rng_(seed), limits_(limits), log_(&PrintLine) {
  if (names_.empty()) names_ = BuiltInNames();
  if (::pipe2(wakeFds_, O_CLOEXEC | O_NONBLOCK) != 0) wakeFds_[0] = wakeFds_[1] = -1;
}

NameServer::~NameServer() {
  Stop();
  for (Connection* c : connections_) {
    ::close(c->fd);
    delete c;
  }
  for (int fd : {listenFd_, wakeFds_[0], wakeFds_[1]})
    if (fd >= 0) ::close(fd);
}

int NameServer::Bind(const std::string& host, int port, std::string* why) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_PASSIVE | AI_NUMERICSERV;
  addrinfo* found = nullptr;
  const std::string service = std::to_string(port);
  if (int e = ::getaddrinfo(host.c_str(), service.c_str(), &hints, &found); e != 0) {
    if (why) *why = ::gai_strerror(e);
    return -1;
  }
  int result = -1;
  for (addrinfo* a = found; a && listenFd_ < 0; a = a->ai_next) {
    int fd = ::socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC, a->ai_protocol);
    if (fd < 0) continue;
    // Lets a restarted server take its port back from connections still closing. Not
    // SO_REUSEPORT: that would let a second server share the port and half the requests.
    int yes = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    if (::bind(fd, a->ai_addr, a->ai_addrlen) != 0 || ::listen(fd, limits_.backlog) != 0) {
      if (errno == EADDRINUSE) result = PortInUse;
      if (why) *why = std::strerror(errno);
      ::close(fd);
      continue;
    }
    SetNonBlocking(fd);
    sockaddr_storage bound{};
    socklen_t length = sizeof bound;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&bound), &length);
    listenFd_ = fd;
    result = ntohs(bound.ss_family == AF_INET6 ? reinterpret_cast<sockaddr_in6&>(bound).sin6_port
                                               : reinterpret_cast<sockaddr_in&>(bound).sin_port);
  }
  ::freeaddrinfo(found);
  return result;
}

bool NameServer::Listen() {
  if (listenFd_ < 0 || wakeFds_[0] < 0) return false;
  running_ = true;
  Serve();
  for (Connection* c : connections_) {
    ::close(c->fd);
    delete c;
  }
  connections_.clear();
  open_ = 0;
  running_ = false;
  return true;
}

void NameServer::Stop() {
  std::lock_guard lock(stopMutex_);
  stopping_ = true;
  if (wakeFds_[1] >= 0) {
    const char byte = 1;
    (void)!::write(wakeFds_[1], &byte, 1);
  }
}

bool NameServer::Running() const { return running_; }

std::string NameServer::Answer(const Request& request, bool& close) {
  close = !request.keepAlive;
  const std::string_view path = PathOf(request.target);
  if (request.method == "OPTIONS") {
    // The game's GET is a simple request and needs no preflight; a page that adds a header of
    // its own asks first, and is told that GET is all there is.
    return Head(204, 0, close,
                "Access-Control-Allow-Methods: GET\r\n"
                "Access-Control-Allow-Headers: Content-Type\r\n"
                "Access-Control-Max-Age: 600\r\n"); // seconds the browser may skip asking again
  }
  const bool head = request.method == "HEAD";
  if ((request.method == "GET" || head) && path == RandomUserPath) {
    int count = 1;
    if (const std::string_view asked = QueryValue(request.target, "userCount"); !asked.empty())
      count = std::clamp(std::atoi(std::string(asked.substr(0, 9)).c_str()), 1, MaxUserCount);
    const std::string body = AnswerBody(names_, count, rng_);
    ++answered_;
    return Head(200, body.size(), close) + (head ? "" : body);
  }
  const std::string body = ErrorBody(404);
  return Head(404, body.size(), close) + (head ? "" : body);
}

void NameServer::Log(const Request& request, int status, size_t bodyBytes,
                     const std::string& from) {
  log_(request.method + " " + request.target + " " + std::to_string(status) + " " +
       std::to_string(bodyBytes) + "B from " + from);
}

// Room for one more connection from `address`: past either cap the connection that has waited
// longest without a whole request is closed, so a client holding many open cannot lock others
// out (a newcomer always gets in, and the oldest waiter loses its place).
void NameServer::MakeRoom(const std::string& address) {
  int fromAddress = 0, live = 0;
  for (const Connection* c : connections_)
    if (!c->closed) {
      ++live;
      if (c->address == address) ++fromAddress;
    }
  auto evictOldest = [&](bool sameAddress) {
    Connection* oldest = nullptr;
    for (Connection* c : connections_)
      if (!c->closed && (!sameAddress || c->address == address) &&
          (!oldest || c->WaitingSince() < oldest->WaitingSince()))
        oldest = c;
    if (oldest) oldest->closed = true;
  };
  if (fromAddress >= limits_.maxPerAddress) evictOldest(true), --live;
  if (live >= limits_.maxConnections) evictOldest(false);
}

void NameServer::Accept() {
  for (int i = 0; i < 256; ++i) {
    sockaddr_storage from{};
    socklen_t length = sizeof from;
    int fd = ::accept4(listenFd_, reinterpret_cast<sockaddr*>(&from), &length,
                       SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0) return; // none left, or out of descriptors: the rest wait in the backlog
    // Small answers: without this the head and the body wait on each other (Nagle).
    int yes = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
    auto* c = new Connection;
    c->fd = fd;
    c->address = AddressText(from);
    c->idleSince = c->lastWrite = Now();
    MakeRoom(c->address);
    connections_.push_back(c);
  }
}

void NameServer::ReadFrom(Connection& c, double now) {
  bool peerDone = false;
  while (!c.closeAfterWrite && c.out.size() < MaxPendingAnswer) {
    char buffer[ReadChunk];
    const ssize_t n = ::recv(c.fd, buffer, sizeof buffer, 0);
    if (n == 0) {
      peerDone = true;
    } else if (n < 0) {
      if (errno == EINTR) continue;
      if (errno != EAGAIN && errno != EWOULDBLOCK) c.closed = true;
      break;
    } else {
      if (c.in.empty() && c.requestStart < 0) c.requestStart = now;
      c.in.append(buffer, size_t(n));
    }
    // Every whole request in what has come, in order: pipelined requests are answered as
    // they were sent.
    while (!c.in.empty() && !c.closeAfterWrite && c.out.size() < MaxPendingAnswer) {
      Request request;
      const ParseResult r = ParseRequest(c.in, limits_.request, request);
      if (r.status == ParseStatus::Incomplete) break;
      if (r.status == ParseStatus::Refused) {
        const std::string body = ErrorBody(r.errorStatus);
        c.out += Head(r.errorStatus, body.size(), true) + body;
        log_("refused " + std::to_string(r.errorStatus) + " from " + c.address);
        c.in.clear();
        c.closeAfterWrite = true;
        break;
      }
      c.in.erase(0, r.consumed);
      bool close = false;
      const std::string answer = Answer(request, close);
      Log(request, answer.compare(9, 3, "200") == 0 ? 200 : std::atoi(answer.c_str() + 9),
          answer.size() - answer.find("\r\n\r\n") - 4, c.address);
      c.out += answer;
      if (++c.requests >= limits_.maxRequestsPerConnection) close = true;
      if (close) {
        c.in.clear();
        c.closeAfterWrite = true;
      }
      c.requestStart = c.in.empty() ? -1 : now;
      c.idleSince = now;
    }
    if (peerDone) {
      // Half-closed after sending: what it asked for is still answered, then the line ends.
      c.in.clear();
      c.closeAfterWrite = true;
      break;
    }
  }
  if (!c.out.empty()) WriteTo(c, now);
}

void NameServer::WriteTo(Connection& c, double now) {
  while (!c.out.empty()) {
    const ssize_t n = ::send(c.fd, c.out.data(), c.out.size(), MSG_NOSIGNAL);
    if (n < 0) {
      if (errno == EINTR) continue;
      if (errno != EAGAIN && errno != EWOULDBLOCK) c.closed = true;
      return;
    }
    c.out.erase(0, size_t(n));
    c.lastWrite = now;
  }
  c.idleSince = now;
  if (c.closeAfterWrite) c.closed = true;
}

void NameServer::Serve() {
  std::vector<pollfd> polls;
  while (!stopping_) {
    polls.clear();
    polls.push_back({wakeFds_[0], POLLIN, 0});
    polls.push_back({listenFd_, POLLIN, 0});
    double nextDeadline = 1e300;
    for (const Connection* c : connections_) {
      short events = 0;
      if (!c->closeAfterWrite && c->out.size() < MaxPendingAnswer) events |= POLLIN;
      if (!c->out.empty()) events |= POLLOUT;
      polls.push_back({c->fd, events, 0});
      if (!c->out.empty())
        nextDeadline = std::min(nextDeadline, c->lastWrite + limits_.writeSeconds);
      else if (c->requestStart >= 0)
        nextDeadline = std::min(nextDeadline, c->requestStart + limits_.requestSeconds);
      else
        nextDeadline = std::min(nextDeadline, c->idleSince + limits_.idleSeconds);
    }
    const double wait = std::clamp(nextDeadline - Now(), 0.0, 1.0);
    if (::poll(polls.data(), polls.size(), int(wait * 1000) + 1) < 0 && errno != EINTR) return;
    if (polls[0].revents) break;
    const double now = Now();
    // Connections first, then new ones: a crowd at the door does not delay those inside.
    for (size_t i = 0; i < connections_.size(); ++i) {
      Connection& c = *connections_[i];
      const short got = polls[i + 2].revents;
      if (c.closed) continue;
      if (got & (POLLIN | POLLHUP | POLLERR)) ReadFrom(c, now);
      if (!c.closed && (got & POLLOUT)) WriteTo(c, now);
      if (c.closed) continue;
      if (!c.out.empty()) {
        if (now - c.lastWrite > limits_.writeSeconds) c.closed = true;
      } else if (c.requestStart >= 0) {
        if (now - c.requestStart > limits_.requestSeconds) {
          // Too slow to send one request: told once, without waiting for it to read.
          const std::string body = ErrorBody(408);
          const std::string answer = Head(408, body.size(), true) + body;
          (void)!::send(c.fd, answer.data(), answer.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
          log_("timed out 408 from " + c.address);
          c.closed = true;
        }
      } else if (now - c.idleSince > limits_.idleSeconds) {
        c.closed = true;
      }
    }
    if (polls[1].revents) Accept();
    // Accept may have closed connections to make room; the closed go in one sweep.
    std::erase_if(connections_, [](Connection* c) {
      if (!c->closed) return false;
      ::close(c->fd);
      delete c;
      return true;
    });
    open_ = int(connections_.size());
  }
}

} // namespace nameserver
