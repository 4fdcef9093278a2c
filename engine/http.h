// HTTP requests off the main thread. On the desktop a request runs on a worker thread
// (cpp-httplib); in the browser it is the page's own asynchronous fetch. Either way the game
// polls it, or a routine awaits it, and reads its result on the main thread once it is done.
//
//   auto req = Http::Get("127.0.0.1:8090", "/path");
//   co_await WaitFor(req);          // frames go on meanwhile
//   if (req->result().status == 200) ...
//
// Lifetime: the request object is shared by its owner and the worker. An owner that goes away
// (a scene change) simply drops its pointer; the worker finishes into the shared state alone.
// Http::Shutdown stops every running request and joins its thread, so quitting never hangs.
#pragma once

#include "engine/routine.h"

#include <atomic>
#include <chrono>
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace engine {

struct HttpResult {
  bool networkError = false; // no connection, a time-out or a cut-off transfer
  std::string error;         // what went wrong at the network level, for the log
  int status = 0;            // the response's status when one arrived
  std::string body;          // at most the request's body cap
  bool bodyTruncated = false;
};

class HttpRequest {
public:
  /// True once the result can be read. Past its deadline the request is failed here, on the
  /// caller's thread, so the overall time-out holds whatever the worker is blocked in.
  bool IsDone();
  /// The result; only meaningful once IsDone() is true.
  const HttpResult& result() const { return result_; }

private:
  friend struct HttpBackend;
  void Finish(HttpResult r);
  /// Stops the transfer behind the request, if it still runs (each back end has its own).
  void Cancel();
  std::mutex mutex_;
  std::atomic<bool> done_{false};
  HttpResult result_;
  std::chrono::steady_clock::time_point deadline_;
  std::shared_ptr<void> client_; // the back end's handle on the transfer, to stop it from outside
  int tapeIndex_ = -1;           // its number in the run, while a tape records or replays
  long long visibleFrame_ = -1;  // the frame from which the game sees its outcome (tape only)
};

using HttpRequestPtr = std::shared_ptr<HttpRequest>;

class Http {
public:
  static constexpr float DefaultTimeoutSeconds = 15.0f;
  static constexpr size_t DefaultBodyCap = 64 * 1024; // bytes

  /// Starts a plain-HTTP GET of `path` (with its query) on "host:port". The whole request,
  /// connecting included, must end within `timeoutSeconds`; a body longer than `bodyCap` is
  /// cut there and the transfer stopped. The host is a name or an address (letters, digits,
  /// '.', '-', '_', or an IPv6 address in brackets); anything else fails as a bad address.
  static HttpRequestPtr Get(const std::string& hostPort, const std::string& path,
                            float timeoutSeconds = DefaultTimeoutSeconds,
                            size_t bodyCap = DefaultBodyCap);
  /// Requests still running (on worker threads, or as the page's fetches).
  static size_t Running();
  /// Stops every running request (they fail with "stopped") and waits for their threads.
  static void Shutdown();
};

/// Record and replay of what the network answered, so a replayed run needs no server.
/// Recording: each request's outcome goes to the recorder on the main thread the frame the game
/// first asks after it came in, and the game sees it from the next frame on, so it always
/// lands on a frame boundary that a replay can hit exactly. Replaying: nothing leaves the
/// machine; the n-th request of the run gets the n-th recorded outcome at its recorded frame.
struct HttpTapeAnswer {
  long long frame = 0; // the frame it came in at; the game sees it from the next one
  HttpResult result;
};
class HttpTape {
public:
  using Recorder = std::function<void(int index, const HttpTapeAnswer& answer)>;
  static void Record(Recorder recorder);
  static void Replay(std::map<int, HttpTapeAnswer> answers);
  /// Back to real requests, nothing kept.
  static void Stop();
};

/// Awaits a request in a routine: resumes on the first frame at which it is done.
inline detail::WaitAwaiter WaitFor(HttpRequestPtr request) {
  return WaitUntil([request] { return !request || request->IsDone(); });
}

} // namespace engine
