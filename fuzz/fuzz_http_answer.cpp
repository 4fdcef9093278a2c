// Feeds arbitrary bytes to the game's HTTP client as everything a server sent back (status line,
// headers, chunking, lengths, body), through the desktop transport itself on a loopback
// connection. The body must stay within its cap, and whatever name comes out is clean.
#include "core/records.h"
#include "engine/http_backend.h"
#include "engine/utf8.h"
#include "lobby/name_service.h"

#include <arpa/inet.h>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {

// One loopback server for the whole run: each connection reads the request head, answers with
// the current input and closes.
struct RawServer {
  int fd = -1, port = 0;
  std::mutex mutex;
  std::string answer;

  RawServer() {
    fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(fd, 16) != 0)
      std::abort();
    socklen_t length = sizeof a;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &length);
    port = ntohs(a.sin_port);
    std::thread([this] { Serve(); }).detach();
  }

  void Serve() {
    for (;;) {
      const int c = ::accept(fd, nullptr, nullptr);
      if (c < 0) continue;
      std::string head;
      char buffer[4096];
      while (head.find("\r\n\r\n") == std::string::npos) {
        const ssize_t n = ::recv(c, buffer, sizeof buffer, 0);
        if (n <= 0) break;
        head.append(buffer, size_t(n));
      }
      std::string bytes;
      {
        std::lock_guard lock(mutex);
        bytes = answer;
      }
      (void)!::send(c, bytes.data(), bytes.size(), MSG_NOSIGNAL);
      ::shutdown(c, SHUT_WR);
      ::close(c);
    }
  }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static RawServer server;
  {
    std::lock_guard lock(server.mutex);
    server.answer.assign(reinterpret_cast<const char*>(data), size);
  }
  constexpr size_t Cap = 4096;
  engine::HttpBackend::Target target{"127.0.0.1", server.port, std::chrono::seconds(2)};
  const engine::HttpResult r = engine::HttpBackend::Fetch(target, NameService::RequestPath, Cap);
  if (r.body.size() > Cap) std::abort();
  if (r.bodyTruncated && r.body.size() != Cap) std::abort();
  const std::optional<std::string> name = NameService::NameFrom(r);
  if (name && (name->empty() || engine::utf8::Count(*name) > NameService::NameMaxChars ||
               CleanEnteredText(*name) != *name))
    std::abort();
  return 0;
}
