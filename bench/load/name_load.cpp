// A small load program for the name server: N clients, each on its own keep-alive connection,
// ask for names as fast as they are answered for a while; prints requests per second, latency
// percentiles and how many requests failed (an error, a status other than 200, or no name).
//   hoophop_nameload --address 127.0.0.1:8090 --clients 50 --seconds 10
#include "lobby/name_service.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <httplib.h>
#include <thread>
#include <vector>

int main(int argc, char** argv) {
  CLI::App cli("Load for the opponent-name server", "hoophop_nameload");
  std::string address = "127.0.0.1:8090";
  int clients = 50;
  double seconds = 10;
  cli.add_option("--address", address, "HOST:PORT of the name server");
  cli.add_option("--clients", clients, "concurrent clients")->check(CLI::Range(1, 1000));
  cli.add_option("--seconds", seconds, "how long to load it")->check(CLI::PositiveNumber);
  CLI11_PARSE(cli, argc, argv);
  const size_t colon = address.rfind(':');
  const std::string host = address.substr(0, colon);
  const int port = std::atoi(address.c_str() + colon + 1);

  using Clock = std::chrono::steady_clock;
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
  return failed == 0 && !all.empty() ? 0 : 1;
}
