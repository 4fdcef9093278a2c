// The parts of a request that do not depend on how it travels: its address, its deadline and
// how its first outcome is kept.
#include "engine/http.h"

#include "engine/http_backend.h"
#include "engine/time.h"

#include <algorithm>
#include <charconv>

namespace engine {
namespace {

bool IsHostNameChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
         c == '-' || c == '_';
}

bool IsIpv6Char(char c) {
  return (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F') || (c >= '0' && c <= '9') || c == ':' ||
         c == '.';
}

bool IsPlainHost(const std::string& host) {
  // Something must stand between the brackets: "[]" falls through to the plain test, which refuses
  // a bracket.
  if (host.size() > 2 && host.front() == '[' && host.back() == ']')
    return std::all_of(host.begin() + 1, host.end() - 1, IsIpv6Char);
  return !host.empty() && std::all_of(host.begin(), host.end(), IsHostNameChar);
}

enum class TapeMode { Off, Record, Replay };
struct TapeState {
  TapeMode mode = TapeMode::Off;
  int next = 0; // the number of the next request
  HttpTape::Recorder recorder;
  std::map<int, HttpTapeAnswer> answers;
} tape;

} // namespace

void HttpTape::Record(Recorder recorder) {
  // A fresh state restarts the numbering at 0, so the n-th request of a replay meets the n-th
  // answer recorded.
  tape = TapeState{};
  tape.mode = TapeMode::Record;
  tape.recorder = std::move(recorder);
}

void HttpTape::Replay(std::map<int, HttpTapeAnswer> answers) {
  tape = TapeState{};
  tape.mode = TapeMode::Replay;
  tape.answers = std::move(answers);
}

void HttpTape::Stop() { tape = TapeState{}; }

bool HttpBackend::SplitHostPort(const std::string& hostPort, std::string& host, int& port) {
  // Splits at the last colon, since an IPv6 host has its own: "[::1]:8080" gives "[::1]" and 8080.
  const size_t colon = hostPort.rfind(':');
  if (colon == std::string::npos || colon == 0) return false;
  host = hostPort.substr(0, colon);
  if (!IsPlainHost(host)) return false;
  const char* first = hostPort.data() + colon + 1;
  const char* last = hostPort.data() + hostPort.size();
  const auto [end, ec] = std::from_chars(first, last, port);
  // The digits must reach the end of the text, so "80x" fails. On false, host and port may already
  // have been written.
  return ec == std::errc() && end == last && port > 0 && port < 65536;
}

HttpResult HttpBackend::Failure(std::string error) {
  HttpResult r;
  r.networkError = true;
  r.error = std::move(error);
  return r;
}

HttpRequestPtr HttpBackend::Begin(const std::string& hostPort, float timeoutSeconds,
                                  std::optional<Target>& target) {
  auto request = std::make_shared<HttpRequest>();
  // Numbered before the address is checked, so a bad address uses up a number too and later ones
  // keep their place.
  if (tape.mode != TapeMode::Off) request->tapeIndex_ = tape.next++;
  if (tape.mode == TapeMode::Replay) {
    // Nothing is sent: the outcome comes from the tape (IsDone).
    target.reset();
    return request;
  }
  Target t;
  // A negative timeout counts as zero.
  t.timeout = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
      std::chrono::duration<float>(std::max(0.0f, timeoutSeconds)));
  request->deadline_ = std::chrono::steady_clock::now() + t.timeout;
  if (!SplitHostPort(hostPort, t.host, t.port)) {
    // The request comes back already finished, and the empty target leaves nothing to send to.
    request->Finish(Failure("bad address '" + hostPort + "' (want HOST:PORT)"));
    target.reset();
    return request;
  }
  target = std::move(t);
  return request;
}

bool HttpRequest::IsDone() {
  // A request begun with the tape off has no number and keeps to the live path below.
  if (tapeIndex_ >= 0 && tape.mode == TapeMode::Replay) {
    if (done_.load()) return true;
    const auto it = tape.answers.find(tapeIndex_);
    if (it == tape.answers.end()) {
      // The replayed run asked more than the recorded one did: it has gone its own way already.
      Finish(HttpBackend::Failure("no answer recorded for this request"));
      return true;
    }
    // An answer recorded in frame 10 is held back through frame 10 and shows from 11, as it did
    // while recording.
    if (Time::frameCount <= it->second.frame) return false;
    Finish(it->second.result);
    return true;
  }
  bool done = done_.load(std::memory_order_acquire);
  if (!done && std::chrono::steady_clock::now() >= deadline_) {
    // Finish comes before Cancel, so an outcome caused by cancelling cannot replace the time-out.
    // If an answer slipped in just before, Finish keeps that answer and the request is done either
    // way.
    Finish(HttpBackend::Failure("timed out"));
    Cancel();
    done = true;
  }
  if (!done || tapeIndex_ < 0 || tape.mode != TapeMode::Record) return done;
  // The first poll to see the outcome records it, once, and hides it until the next frame: seen in
  // frame 10, it is reported from frame 11.
  if (visibleFrame_ < 0) {
    visibleFrame_ = Time::frameCount + 1;
    std::lock_guard<std::mutex> lock(mutex_);
    if (tape.recorder) tape.recorder(tapeIndex_, {Time::frameCount, result_});
  }
  return Time::frameCount >= visibleFrame_;
}

void HttpRequest::Finish(HttpResult r) {
  std::lock_guard<std::mutex> lock(mutex_);
  // Tested under the lock, so two threads finishing together cannot both store a result.
  if (done_.load()) return; // the first outcome stands (a time-out beats a late answer)
  result_ = std::move(r);
  // Set after result_ is written. The release pairs with the acquire in IsDone, so whoever sees
  // done there also sees the whole result.
  done_.store(true, std::memory_order_release);
}

} // namespace engine
