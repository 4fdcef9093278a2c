// hoophop_nameserver: serves random opponent names to the game over plain HTTP.
//   hoophop_nameserver --port 8090 [--host 127.0.0.1] [--names names.txt] [--seed N]
// Stops cleanly on SIGINT or SIGTERM. Exit status: 0 after a stop, 2 for bad options or an
// unreadable names file, 3 when the port is already in use, 1 when it cannot listen otherwise.
#include "nameserver/name_server.h"

#include <CLI/CLI.hpp>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <pthread.h>
#include <random>
#include <thread>

int main(int argc, char** argv) {
  CLI::App cli("Hoop Hop opponent-name server", "hoophop_nameserver");
  std::string host = "127.0.0.1", namesFile;
  int port = 8090;
  unsigned seed = std::random_device{}();
  cli.add_option("--host", host, "address to listen on");
  cli.add_option("--port", port, "port to listen on (0: any free port)")
      ->check(CLI::Range(0, 65535));
  cli.add_option("--names", namesFile, "names file: one display name a line");
  cli.add_option("--seed", seed, "seed of the name draws");
  CLI11_PARSE(cli, argc, argv);

  std::vector<std::string> names;
  if (!namesFile.empty()) {
    std::string error;
    if (!nameserver::ReadNamesFile(namesFile, names, error)) {
      std::fprintf(stderr, "hoophop_nameserver: %s\n", error.c_str());
      return 2;
    }
  }

  // The signals are taken by one thread with sigwait, so stopping is not done inside a handler.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

  nameserver::NameServer server(std::move(names), seed);
  std::string why;
  const int bound = server.Bind(host, port, &why);
  if (bound == nameserver::PortInUse) {
    std::fprintf(stderr, "hoophop_nameserver: port %d on %s is already in use by another server\n",
                 port, host.c_str());
    return 3;
  }
  if (bound < 0) {
    std::fprintf(stderr, "hoophop_nameserver: cannot listen on %s:%d: %s\n", host.c_str(), port,
                 why.c_str());
    return 1;
  }
  std::atomic<bool> signalled{false};
  std::thread stopper([&server, &signalled, stopSignals] {
    int sig = 0;
    sigwait(&stopSignals, &sig);
    signalled = true;
    std::printf("stopping on %s\n", sig == SIGINT ? "SIGINT" : "SIGTERM");
    std::fflush(stdout);
    server.Stop();
  });
  std::printf("listening on %s:%d\n", host.c_str(), bound);
  std::fflush(stdout);
  const bool served = server.Listen();
  // Listen can also end without a signal (a failure); wake the stopper so it can be joined.
  if (!signalled) pthread_kill(stopper.native_handle(), SIGTERM);
  stopper.join();
  std::printf("stopped after %ld requests\n", server.Answered());
  return served ? 0 : 1;
}
