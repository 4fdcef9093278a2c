// The name server under clients that misbehave: slow, idle, huge, pipelined, or a second server
// on its port. Every battle asks it, so none of these may stall it or fill its memory.
#include "nameserver/name_server.h"
#include "tests/support/name_servers.h"

#include <arpa/inet.h>
#include <chrono>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using testing_support::RunningNameServer;
using Clock = std::chrono::steady_clock;

constexpr const char* NameRequest =
    "GET /v1/facebookUsers/selectRandom?userCount=1 HTTP/1.1\r\nHost: x\r\n\r\n";

// One plain TCP connection, so a test can send exactly the bytes a bad client would.
class Raw {
public:
  explicit Raw(int port) {
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(uint16_t(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    connected_ = ::connect(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
  }
  ~Raw() { ::close(fd_); }
  Raw(const Raw&) = delete;

  bool connected() const { return connected_; }
  // False once the server has closed the connection (or refuses more).
  bool Send(std::string_view bytes) {
    while (!bytes.empty()) {
      const ssize_t n = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
      if (n <= 0) return false;
      bytes.remove_prefix(size_t(n));
    }
    return true;
  }
  // What arrives until `answers` whole answers are in, the server closes, or time runs out.
  std::string Read(double seconds, int answers = 1 << 30) {
    const auto until = Clock::now() + std::chrono::duration<double>(seconds);
    std::string got;
    while (CountAnswers(got) < answers) {
      const auto left = std::chrono::duration_cast<std::chrono::microseconds>(until - Clock::now());
      if (left.count() <= 0) break;
      timeval tv{time_t(left.count() / 1000000), suseconds_t(left.count() % 1000000)};
      ::setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
      char buffer[65536];
      const ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
      if (n <= 0) {
        closed_ = n == 0 || errno == ECONNRESET;
        break;
      }
      got.append(buffer, size_t(n));
    }
    return got;
  }
  bool closed() const { return closed_; }
  void Shutdown(int how) { ::shutdown(fd_, how); }

  // Whole answers in `text`, each a head and a body of its Content-Length.
  static int CountAnswers(const std::string& text) {
    int count = 0;
    size_t at = 0;
    for (;;) {
      const size_t headEnd = text.find("\r\n\r\n", at);
      if (headEnd == std::string::npos) return count;
      const size_t length = text.find("Content-Length: ", at);
      const size_t body =
          length < headEnd ? size_t(std::atol(text.c_str() + length + 16)) : size_t(0);
      if (text.size() < headEnd + 4 + body) return count;
      ++count;
      at = headEnd + 4 + body;
    }
  }
  // The status of each whole answer, in order.
  static std::vector<int> Statuses(const std::string& text) {
    std::vector<int> statuses;
    for (size_t at = text.find("HTTP/1.1 "); at != std::string::npos;
         at = text.find("HTTP/1.1 ", at + 1))
      statuses.push_back(std::atoi(text.c_str() + at + 9));
    return statuses;
  }

private:
  int fd_ = -1;
  bool connected_ = false, closed_ = false;
};

int PortOf(const std::string& address) {
  return std::atoi(address.c_str() + address.rfind(':') + 1);
}

TEST(NameServerLoad, SlowAndIdleClientsDoNotKeepANormalRequestWaiting) {
  RunningNameServer s;
  const int port = PortOf(s.address());
  // Half-open requests that trickle in, and connections that never send a byte: together more
  // than any pool of workers the server could have.
  std::vector<std::unique_ptr<Raw>> crowd;
  for (int i = 0; i < 70; ++i) {
    crowd.push_back(std::make_unique<Raw>(port));
    crowd.back()->Send("GET /v1/facebookUsers/selectRandom HTTP/1.1\r\nX-Slow: 1\r\n");
  }
  for (int i = 0; i < 400; ++i)
    crowd.push_back(std::make_unique<Raw>(port));
  for (int probe = 0; probe < 4; ++probe) {
    for (int i = 0; i < 70; i += 7)
      crowd[size_t(i)]->Send("X-More: 1\r\n");
    Raw client(port);
    ASSERT_TRUE(client.connected());
    ASSERT_TRUE(client.Send(NameRequest));
    const std::string answer = client.Read(2.0, 1);
    EXPECT_EQ(Raw::Statuses(answer), std::vector<int>{200}) << "probe " << probe;
  }
  // One address cannot hold more than its share of the server.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_LE(s.server().OpenConnections(), nameserver::ServerLimits{}.maxPerAddress);
}

TEST(NameServerLoad, ARequestThatTricklesInIsCutAtItsDeadline) {
  nameserver::ServerLimits limits;
  limits.requestSeconds = 0.4;
  limits.idleSeconds = 0.4;
  nameserver::NameServer server({}, 1, limits);
  server.SetLog([](const std::string&) {});
  const int port = server.Bind("127.0.0.1", 0);
  std::thread serving([&] { server.Listen(); });
  Raw slow(port), idle(port);
  slow.Send("GET / HTTP/1.1\r\n");
  const auto t0 = Clock::now();
  bool cut = false;
  while (!cut && Clock::now() - t0 < std::chrono::seconds(3)) {
    cut = !slow.Send("X-Drip: 1\r\n");
    if (!cut) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    cut = cut || Raw::Statuses(slow.Read(0.01)) == std::vector<int>{408};
  }
  EXPECT_TRUE(cut) << "a request that never ends keeps its connection";
  idle.Read(2.0);
  EXPECT_TRUE(idle.closed()) << "an idle connection is kept past its time";
  server.Stop();
  serving.join();
}

TEST(NameServerLoad, HugeRequestsAreRefusedBeforeTheyAreRead) {
  RunningNameServer s;
  const int port = PortOf(s.address());
  struct Case {
    const char* what;
    std::string head; // sent first
    std::string more; // then as much of this as the server takes
    int status;
  };
  std::string manyHeaders;
  for (int i = 0; i < 200000; ++i)
    manyHeaders += "X-Filler: 1\r\n";
  const Case cases[] = {
      {"a 200 MB body to a 404 path", "POST /nothing HTTP/1.1\r\nContent-Length: 200000000\r\n\r\n",
       std::string(4 << 20, 'x'), 413},
      {"a chunked body", "POST /nothing HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n",
       "100000\r\n" + std::string(1 << 20, 'x'), 413},
      {"200,000 headers", "GET /v1/facebookUsers/selectRandom HTTP/1.1\r\n", manyHeaders, 431},
      {"one endless header", "GET / HTTP/1.1\r\nX-Long: ", std::string(1 << 20, 'x'), 431},
      {"an endless request line", "GET /", std::string(1 << 20, 'x'), 414},
  };
  for (const Case& c : cases) {
    Raw client(port);
    client.Send(c.head);
    // The server may close while this is still being sent; that is the point.
    std::thread sender([&] { client.Send(c.more); });
    const std::string answer = client.Read(3.0, 1);
    EXPECT_EQ(Raw::Statuses(answer), std::vector<int>{c.status}) << c.what;
    client.Shutdown(SHUT_RDWR); // ends the sender's send, whatever the server did
    sender.join();
  }
  // The server still answers, and what it held for them is gone.
  Raw after(port);
  after.Send(NameRequest);
  EXPECT_EQ(Raw::Statuses(after.Read(2.0, 1)), std::vector<int>{200});
}

TEST(NameServerLoad, PipelinedRequestsAreAllAnsweredInOrder) {
  RunningNameServer s;
  Raw client(PortOf(s.address()));
  const std::string missing = "GET /v1/missing HTTP/1.1\r\nHost: x\r\n\r\n";
  ASSERT_TRUE(client.Send(std::string(NameRequest) + missing + NameRequest +
                          "OPTIONS /v1/facebookUsers/selectRandom HTTP/1.1\r\n\r\n"));
  const auto t0 = Clock::now();
  const std::string answers = client.Read(2.0, 4);
  EXPECT_EQ(Raw::Statuses(answers), (std::vector<int>{200, 404, 200, 204}));
  EXPECT_LT(Clock::now() - t0, std::chrono::seconds(1)) << "the later answers waited";
  EXPECT_FALSE(client.closed());

  // A client that says it is done still gets every answer it asked for.
  Raw closing(PortOf(s.address()));
  closing.Send(std::string(NameRequest).append(NameRequest));
  closing.Shutdown(SHUT_WR);
  EXPECT_EQ(Raw::Statuses(closing.Read(2.0, 2)), (std::vector<int>{200, 200}));
}

TEST(NameServerLoad, ASecondServerCannotTakeAPortInUse) {
  RunningNameServer first;
  nameserver::NameServer second({}, 2);
  EXPECT_EQ(second.Bind("127.0.0.1", PortOf(first.address())), nameserver::PortInUse);
  // The first still answers every request.
  for (int i = 0; i < 4; ++i) {
    Raw client(PortOf(first.address()));
    client.Send(NameRequest);
    EXPECT_EQ(Raw::Statuses(client.Read(2.0, 1)), std::vector<int>{200});
  }
  EXPECT_EQ(first.server().Answered(), 4);
}

} // namespace
