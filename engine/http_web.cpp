// The browser's HTTP: each request is one of the page's asynchronous fetches (emscripten_fetch,
// no threads). Its callbacks run on the main thread between frames and finish the request as
// the desktop's worker would, so the name service falls back on the same failures.
//
// Emscripten 3.1.6 does not abort the page's transfer when a fetch is closed early, and a late
// answer would then be written into freed memory. So a transfer is stopped by aborting it in
// the page first (after which no callback comes) and only then closed.
#include "engine/http.h"
#include "engine/http_backend.h"

#include <algorithm>
#include <cstring>
#include <emscripten.h>
#include <emscripten/fetch.h>
#include <memory>
#include <optional>
#include <vector>

namespace engine {
namespace {

// Fetch keeps its transfers in a list indexed by the fetch's id, from 1.
EM_JS(void, AbortPageTransfer, (unsigned id), {
  if (typeof Fetch == 'undefined' || !Fetch.xhrs) return;
  var xhr = Fetch.xhrs[id - 1];
  if (xhr) xhr.abort();
});

constexpr unsigned short AbortedStatus = 0xFFFF; // what emscripten reports for a closed fetch

struct Transfer {
  HttpRequestPtr request;
  emscripten_fetch_t* fetch = nullptr;
  size_t bodyCap = 0;
};

std::vector<std::unique_ptr<Transfer>> transfers; // in flight, in the order they started

std::vector<std::unique_ptr<Transfer>>::iterator Find(const Transfer* t) {
  return std::find_if(transfers.begin(), transfers.end(),
                      [t](const std::unique_ptr<Transfer>& p) { return p.get() == t; });
}

// Closes a finished fetch (or one already aborted in the page) and forgets its transfer.
void End(Transfer* t) {
  if (t->fetch) {
    t->fetch->userData = nullptr; // a callback the close might still make is ignored
    emscripten_fetch_close(t->fetch);
    t->fetch = nullptr;
  }
  const auto it = Find(t);
  if (it != transfers.end()) transfers.erase(it);
}

void Abort(Transfer* t) {
  if (t->fetch) AbortPageTransfer(t->fetch->id);
  End(t);
}

HttpResult Answer(const emscripten_fetch_t* fetch, size_t bodyCap) {
  HttpResult r;
  r.status = fetch->status;
  const size_t bytes = size_t(fetch->numBytes);
  if (fetch->data && bytes > 0) r.body.assign(fetch->data, std::min(bytes, bodyCap));
  r.bodyTruncated = bytes > bodyCap;
  return r;
}

void OnSuccess(emscripten_fetch_t* fetch) {
  auto* t = static_cast<Transfer*>(fetch->userData);
  if (!t) return;
  t->fetch = fetch; // also when it calls back from inside emscripten_fetch
  HttpBackend::Finish(*t->request, Answer(fetch, t->bodyCap));
  End(t);
}

void OnError(emscripten_fetch_t* fetch) {
  auto* t = static_cast<Transfer*>(fetch->userData);
  if (!t) return;
  t->fetch = fetch; // also when it calls back from inside emscripten_fetch
  if (fetch->status != 0 && fetch->status != AbortedStatus) {
    HttpBackend::Finish(*t->request, Answer(fetch, t->bodyCap)); // an answer, only not a 2xx
  } else if (HttpBackend::PastDeadline(*t->request)) {
    HttpBackend::Finish(*t->request, HttpBackend::Failure("timed out"));
  } else {
    // The page is not told why: refused, unreachable, or an answer the server did not allow a
    // page of another origin to read all look the same.
    HttpBackend::Finish(*t->request,
                        HttpBackend::Failure("no answer (refused, unreachable or not allowed)"));
  }
  End(t);
}

// The body arrives in one piece at the end, so a body past the cap is noticed while it loads
// and the transfer stopped there; its bytes are not kept (the caller drops a cut body anyway).
void OnProgress(emscripten_fetch_t* fetch) {
  auto* t = static_cast<Transfer*>(fetch->userData);
  if (!t) return;
  t->fetch = fetch; // also when it calls back from inside emscripten_fetch
  const size_t loaded = size_t(fetch->dataOffset + fetch->numBytes);
  if (loaded <= t->bodyCap) return;
  HttpResult cut;
  cut.status = fetch->status;
  cut.bodyTruncated = true;
  HttpBackend::Finish(*t->request, std::move(cut));
  Abort(t);
}

} // namespace

void HttpRequest::Cancel() {
  const auto it =
      std::find_if(transfers.begin(), transfers.end(),
                   [this](const std::unique_ptr<Transfer>& t) { return t->request.get() == this; });
  if (it != transfers.end()) Abort(it->get());
}

HttpRequestPtr Http::Get(const std::string& hostPort, const std::string& path, float timeoutSeconds,
                         size_t bodyCap) {
  std::optional<HttpBackend::Target> target;
  HttpRequestPtr request = HttpBackend::Begin(hostPort, timeoutSeconds, target);
  if (!target) return request;
  auto owned = std::make_unique<Transfer>();
  Transfer* t = owned.get();
  t->request = request;
  t->bodyCap = bodyCap;
  transfers.push_back(std::move(owned));

  emscripten_fetch_attr_t attr;
  emscripten_fetch_attr_init(&attr);
  std::strcpy(attr.requestMethod, "GET");
  attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
  // The overall deadline is ours (checked by IsDone); the page's own time-out only backs it up,
  // a second later, so that a fetch nobody polls still ends.
  const auto millis =
      std::chrono::duration_cast<std::chrono::milliseconds>(target->timeout).count() + 1000;
  attr.timeoutMSecs = unsigned(std::min<long long>(millis, 0x7FFFFFFF));
  attr.onsuccess = OnSuccess;
  attr.onerror = OnError;
  attr.onprogress = OnProgress;
  attr.userData = t;
  const std::string url = "http://" + target->host + ":" + std::to_string(target->port) + path;
  emscripten_fetch_t* fetch = emscripten_fetch(&attr, url.c_str());
  // A fetch that fails at once calls back before returning, and its transfer is gone already.
  if (Find(t) == transfers.end()) return request;
  if (!fetch) {
    HttpBackend::Finish(*request, HttpBackend::Failure("the page could not start the fetch"));
    End(t);
    return request;
  }
  t->fetch = fetch;
  return request;
}

size_t Http::Running() { return transfers.size(); }

void Http::Shutdown() {
  while (!transfers.empty()) {
    Transfer* t = transfers.front().get();
    HttpBackend::Finish(*t->request, HttpBackend::Failure("stopped"));
    Abort(t);
  }
}

} // namespace engine
