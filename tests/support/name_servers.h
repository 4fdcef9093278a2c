// Servers for tests of the opponent-name service, each on a free loopback port for the length
// of a test: the real name server, and a socket that accepts connections and never answers.
#pragma once

#include "nameserver/name_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace testing_support {

class RunningNameServer {
public:
  explicit RunningNameServer(std::vector<std::string> names = {}) : server_(std::move(names), 3) {
    server_.SetLog([](const std::string&) {});
    port_ = server_.Bind("127.0.0.1", 0);
    thread_ = std::thread([this] { server_.Listen(); });
    while (!server_.Running())
      std::this_thread::yield();
  }
  ~RunningNameServer() {
    server_.Stop();
    thread_.join();
  }
  std::string address() const { return "127.0.0.1:" + std::to_string(port_); }
  nameserver::NameServer& server() { return server_; }

private:
  nameserver::NameServer server_;
  int port_ = -1;
  std::thread thread_;
};

class SilentServer {
public:
  SilentServer() {
    fd_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
    listen(fd_, 8);
    socklen_t len = sizeof a;
    getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
    port_ = ntohs(a.sin_port);
  }
  ~SilentServer() { close(fd_); }
  SilentServer(const SilentServer&) = delete;
  std::string address() const { return "127.0.0.1:" + std::to_string(port_); }

private:
  int fd_ = -1;
  int port_ = 0;
};

} // namespace testing_support
