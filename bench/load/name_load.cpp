// A small load program for the name server: N clients, each on its own keep-alive connection,
// ask for names as fast as they are answered for a while; prints requests per second, latency
// percentiles with the maximum, and how many requests failed (an error, a status other than
// 200, or no name).
//   hoophop_nameload --address 127.0.0.1:8090 --clients 50 --seconds 10
// Hostile loads beside it, with a probe (one name request on a new connection) each second:
//   --slow 70          half-open requests that send one header line every 1.5 s
//   --idle 2000        connections that never send a byte
//   --big-body 200     one POST with a body of that many MB to a path that does not exist
//   --big-headers 200000  four requests with that many headers each
//   --server-pid PID   the server's resident memory before, at the end and 2 s later
#include "lobby/name_service.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <httplib.h>
#include <memory>
#include <mutex>
#include <netdb.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

int Connect(const std::string& host, int port) {
  addrinfo hints{}, *found = nullptr;
  hints.ai_socktype = SOCK_STREAM;
  if (::getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found) != 0) return -1;
  int fd = ::socket(found->ai_family, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd >= 0 && ::connect(fd, found->ai_addr, found->ai_addrlen) != 0) {
    ::close(fd);
    fd = -1;
  }
  ::freeaddrinfo(found);
  return fd;
}

bool SendAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (n <= 0) return false;
    bytes.remove_prefix(size_t(n));
  }
  return true;
}

// The status of the first answer on fd, or 0 when none came in `seconds`.
int ReadStatus(int fd, double seconds) {
  timeval tv{time_t(seconds), suseconds_t((seconds - double(time_t(seconds))) * 1e6)};
  ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
  char buffer[512];
  const ssize_t n = ::recv(fd, buffer, sizeof buffer - 1, 0);
  if (n < 12) return 0;
  buffer[n] = 0;
  return std::atoi(buffer + 9);
}

long RssKb(int pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(in, line);)
    if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
  return -1;
}

} // namespace

int main(int argc, char** argv) {
  CLI::App cli("Load for the opponent-name server", "hoophop_nameload");
  std::string address = "127.0.0.1:8090";
  int clients = 50, slow = 0, idle = 0, bigBodyMb = 0, bigHeaders = 0, serverPid = 0;
  double seconds = 10;
  cli.add_option("--address", address, "HOST:PORT of the name server");
  cli.add_option("--clients", clients, "concurrent clients")->check(CLI::Range(0, 1000));
  cli.add_option("--seconds", seconds, "how long to load it")->check(CLI::PositiveNumber);
  cli.add_option("--slow", slow, "half-open requests, one header line every 1.5 s");
  cli.add_option("--idle", idle, "connections that send nothing");
  cli.add_option("--big-body", bigBodyMb, "one POST body of this many MB");
  cli.add_option("--big-headers", bigHeaders, "four requests of this many headers");
  cli.add_option("--server-pid", serverPid, "report this process's resident memory");
  CLI11_PARSE(cli, argc, argv);
  const size_t colon = address.rfind(':');
  const std::string host = address.substr(0, colon);
  const int port = std::atoi(address.c_str() + colon + 1);
  const long rssBefore = serverPid ? RssKb(serverPid) : -1;

  // The hostile part: held open until the end.
  std::vector<int> held;
  for (int i = 0; i < slow + idle; ++i) {
    const int fd = Connect(host, port);
    if (fd < 0) continue;
    if (i < slow) SendAll(fd, "GET /v1/facebookUsers/selectRandom HTTP/1.1\r\nHost: x\r\n");
    held.push_back(fd);
  }
  std::atomic<bool> stopHostile{false};
  std::vector<std::thread> hostile;
  if (slow > 0)
    hostile.emplace_back([&] {
      while (!stopHostile) {
        for (int i = 0; i < slow && i < int(held.size()); ++i)
          SendAll(held[size_t(i)], "X-Slow: 1\r\n");
        for (int t = 0; t < 15 && !stopHostile; ++t)
          std::this_thread::sleep_for(std::chrono::milliseconds(100));
      }
    });
  std::vector<int> bigStatuses;
  std::mutex bigMutex;
  auto big = [&](std::string head, size_t fillBytes, std::string_view fill) {
    const int fd = Connect(host, port);
    if (fd < 0) return;
    std::thread sender([&, fd] {
      SendAll(fd, head);
      for (size_t sent = 0; sent < fillBytes && !stopHostile; sent += fill.size())
        if (!SendAll(fd, fill)) break;
    });
    const int status = ReadStatus(fd, seconds + 5);
    ::shutdown(fd, SHUT_RDWR);
    sender.join();
    ::close(fd);
    std::lock_guard lock(bigMutex);
    bigStatuses.push_back(status);
  };
  const std::string chunk(64 * 1024, 'x');
  std::string headerLines;
  for (int i = 0; i < 1000; ++i)
    headerLines += "X-Filler: 1\r\n";
  if (bigBodyMb > 0)
    hostile.emplace_back(big,
                         "POST /nothing HTTP/1.1\r\nContent-Length: " +
                             std::to_string(size_t(bigBodyMb) << 20) + "\r\n\r\n",
                         size_t(bigBodyMb) << 20, chunk);
  for (int r = 0; bigHeaders > 0 && r < 4; ++r)
    hostile.emplace_back(big, "GET /v1/facebookUsers/selectRandom HTTP/1.1\r\n",
                         size_t(bigHeaders) * 13, headerLines);

  // Probes: a normal request on a fresh connection each second.
  std::vector<float> probeMs;
  int probesAnswered = 0, probesSent = 0;
  std::thread prober([&] {
    const auto until = Clock::now() + std::chrono::duration<double>(seconds);
    while (Clock::now() < until) {
      const auto t0 = Clock::now();
      ++probesSent;
      const int fd = Connect(host, port);
      if (fd >= 0 &&
          SendAll(fd, "GET /v1/facebookUsers/selectRandom?userCount=1 HTTP/1.1\r\n\r\n") &&
          ReadStatus(fd, 10) == 200) {
        ++probesAnswered;
        probeMs.push_back(std::chrono::duration<float, std::milli>(Clock::now() - t0).count());
      }
      if (fd >= 0) ::close(fd);
      std::this_thread::sleep_until(t0 + std::chrono::seconds(1));
    }
  });

  std::atomic<bool> go{false};
  std::vector<std::vector<float>> latencies(
      static_cast<size_t>(clients)); // microseconds, per client
  std::vector<long> failures(static_cast<size_t>(clients), 0L);
  std::vector<std::thread> threads;
  const auto end =
      Clock::now() + std::chrono::duration<double>(seconds) + std::chrono::milliseconds(200);
  for (int c = 0; c < clients; ++c)
    threads.emplace_back([&, c] {
      httplib::Client client(host, port);
      client.set_keep_alive(true);
      client.set_tcp_nodelay(true);
      while (!go)
        std::this_thread::yield();
      while (Clock::now() < end) {
        const auto t0 = Clock::now();
        auto res = client.Get(NameService::RequestPath);
        const float us = std::chrono::duration<float, std::micro>(Clock::now() - t0).count();
        if (!res || res->status != 200 || !NameService::ParseAnswer(res->body))
          ++failures[size_t(c)];
        else
          latencies[size_t(c)].push_back(us);
      }
    });
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  const auto start = Clock::now();
  go = true;
  for (auto& t : threads)
    t.join();
  const double took = std::chrono::duration<double>(Clock::now() - start).count();

  std::vector<float> all;
  long failed = 0;
  for (int c = 0; c < clients; ++c) {
    all.insert(all.end(), latencies[size_t(c)].begin(), latencies[size_t(c)].end());
    failed += failures[size_t(c)];
  }
  std::sort(all.begin(), all.end());
  auto at = [&](double q) {
    return all.empty() ? 0.0
                       : double(all[std::min(all.size() - 1, size_t(q * double(all.size())))]);
  };
  std::printf("clients %d, %.1f s: %zu answered, %ld failed, %.0f requests/s, latency p50 %.0f us, "
              "p99 %.0f us, max %.0f us\n",
              clients, took, all.size(), failed, double(all.size()) / took, at(0.5), at(0.99),
              all.empty() ? 0.0 : double(all.back()));
  prober.join();
  const long rssEnd = serverPid ? RssKb(serverPid) : -1;
  stopHostile = true;
  for (auto& t : hostile)
    t.join();
  for (int fd : held)
    ::close(fd);
  std::sort(probeMs.begin(), probeMs.end());
  std::printf("probes: %d of %d answered, latency median %.1f ms, max %.1f ms\n", probesAnswered,
              probesSent, probeMs.empty() ? 0.0 : double(probeMs[probeMs.size() / 2]),
              probeMs.empty() ? 0.0 : double(probeMs.back()));
  if (!bigStatuses.empty()) {
    std::printf("big requests answered with:");
    for (int status : bigStatuses)
      std::printf(" %d", status);
    std::printf("\n");
  }
  if (serverPid) {
    std::this_thread::sleep_for(std::chrono::seconds(2));
    std::printf("server RSS: %ld kB before, %ld kB at the end, %ld kB 2 s later\n", rssBefore,
                rssEnd, RssKb(serverPid));
  }
  const bool clientsOk = clients == 0 || (failed == 0 && !all.empty());
  return clientsOk && probesAnswered == probesSent ? 0 : 1;
}
