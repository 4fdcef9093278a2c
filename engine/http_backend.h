// What the two HTTP back ends (worker threads on the desktop, the page's fetch in the browser)
// share: reading the address, setting the deadline, and handing the outcome to the request.
#pragma once

#include "engine/http.h"

#include <chrono>
#include <optional>
#include <string>

namespace engine {

struct HttpBackend {
  struct Target {
    std::string host;
    int port = 0;
    std::chrono::steady_clock::duration timeout{}; // the whole request, from now
  };

  /// A new request whose deadline runs from now. When `hostPort` is no usable HOST:PORT the
  /// request has already failed ("bad address …") and `target` is left empty.
  static HttpRequestPtr Begin(const std::string& hostPort, float timeoutSeconds,
                              std::optional<Target>& target);
  /// Splits "host:port"; false unless the host is a plain name or address and the port is
  /// 1..65535. The host goes into a URL in the browser, so nothing in it may change where the
  /// request goes (no '/', '@', '?', '#', spaces or percent signs).
  static bool SplitHostPort(const std::string& hostPort, std::string& host, int& port);
  static HttpResult Failure(std::string error);
  /// The desktop's transport alone, on the calling thread: one GET of `path` on a new
  /// connection to the target, the body capped at `bodyCap`, every time-out at the target's.
  /// What a worker runs; a fuzz harness feeds it a server's raw bytes. Desktop build only.
  static HttpResult Fetch(const Target& target, const std::string& path, size_t bodyCap);

  static void Finish(HttpRequest& request, HttpResult r) { request.Finish(std::move(r)); }
  static void Cancel(HttpRequest& request) { request.Cancel(); }
  static bool PastDeadline(const HttpRequest& request) {
    return std::chrono::steady_clock::now() >= request.deadline_;
  }
  static std::shared_ptr<void>& Client(HttpRequest& request) { return request.client_; }
};

} // namespace engine
