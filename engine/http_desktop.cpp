// The desktop's HTTP: each request is a transfer of the HTTP module (http_transfer.h) on a worker
// thread of its own. The module is loaded by the first request, on its worker.
#include "engine/http.h"
#include "engine/http_backend.h"
#include "engine/http_transfer.h"

#include <SDL.h>
#include <optional>
#include <vector>

#ifndef HOOPHOP_HTTP_MODULE_DIR
#define HOOPHOP_HTTP_MODULE_DIR "../lib/hoophop"
#endif

namespace engine {
namespace {

struct Job {
  std::thread thread;
  std::shared_ptr<std::atomic<bool>> exited;
  HttpRequestPtr request;
};

// At exit a worker still running is let go rather than ending the process with an abort.
struct JobList : std::vector<Job> {
  ~JobList() {
    for (Job& job : *this)
      if (job.exited->load())
        job.thread.join();
      else
        job.thread.detach();
  }
};

std::mutex jobsMutex;
JobList jobs;

// Joins the threads that have already ended; the caller holds jobsMutex.
void ReapLocked() {
  for (auto it = jobs.begin(); it != jobs.end();) {
    if (it->exited->load()) {
      it->thread.join();
      it = jobs.erase(it);
    } else {
      ++it;
    }
  }
}

struct Module {
  MakeHttpTransfer make = nullptr;
  std::string error; // why it could not be loaded
};

// The module sits beside the program in a build folder, and where the install puts it
// (HOOPHOP_HTTP_MODULE_DIR, from the program's folder) once installed. Loaded once, never let go.
const Module& LoadModule() {
  static const Module module = [] {
    Module m;
    char* base = SDL_GetBasePath();
    const std::string dir = base ? base : "";
    SDL_free(base);
    // Without the program's own folder there is no path to trust: a bare name would be looked
    // for along the library path, and a relative one under whatever folder the game started in.
    if (dir.empty()) {
      m.error = "no HTTP module: the program's folder is unknown";
      return m;
    }
    for (const std::string& path :
         {dir + HttpModuleName, dir + HOOPHOP_HTTP_MODULE_DIR "/" + HttpModuleName}) {
      void* handle = SDL_LoadObject(path.c_str());
      if (!handle) continue;
      m.make = reinterpret_cast<MakeHttpTransfer>(SDL_LoadFunction(handle, HttpTransferEntry));
      if (m.make) return m;
      SDL_UnloadObject(handle);
    }
    // Appended, not joined: GCC 12 at -O2 warns falsely on a join of short strings.
    m.error = "no HTTP module (";
    m.error.append(HttpModuleName).append(" beside the program or in ");
    m.error.append(HOOPHOP_HTTP_MODULE_DIR).append(")");
    return m;
  }();
  return module;
}

// A request's transfer. It is made on the worker; a stop that comes before it exists is kept,
// and ends it as soon as it does.
struct Transfer {
  std::mutex mutex;
  std::unique_ptr<HttpTransfer> transfer;
  bool stopped = false;

  void Stop() {
    std::lock_guard<std::mutex> lock(mutex);
    stopped = true;
    if (transfer) transfer->Stop();
  }
  /// False when the request was stopped before its transfer could start.
  bool Start(std::unique_ptr<HttpTransfer> made) {
    std::lock_guard<std::mutex> lock(mutex);
    transfer = std::move(made);
    return !stopped;
  }
};

long long Micros(std::chrono::steady_clock::duration d) {
  return std::chrono::duration_cast<std::chrono::microseconds>(d).count();
}

// One GET on a new transfer. `request`, when given, tells a time-out by the library from the
// overall one.
HttpResult FetchWith(Transfer& holder, const std::string& host, int port, long long timeoutUs,
                     const std::string& path, size_t bodyCap, const HttpRequest* request) {
  const Module& module = LoadModule();
  if (!module.make) return HttpBackend::Failure(module.error);
  std::unique_ptr<HttpTransfer> made(module.make(host.c_str(), port, timeoutUs));
  HttpTransfer* transfer = made.get();
  if (!holder.Start(std::move(made))) return HttpBackend::Failure("stopped");
  HttpResult r = transfer->Get(path, bodyCap);
  // The client's own read limit equals the overall one: on a loaded machine it can fire
  // just before the main thread sees the deadline, and it is the same time-out.
  if (r.networkError && request && HttpBackend::PastDeadline(*request)) r.error = "timed out";
  return r;
}

} // namespace

HttpResult HttpBackend::Fetch(const Target& target, const std::string& path, size_t bodyCap) {
  Transfer holder;
  return FetchWith(holder, target.host, target.port, Micros(target.timeout), path, bodyCap,
                   nullptr);
}

void HttpRequest::Cancel() {
  if (client_) static_cast<Transfer*>(client_.get())->Stop();
}

HttpRequestPtr Http::Get(const std::string& hostPort, const std::string& path, float timeoutSeconds,
                         size_t bodyCap) {
  std::optional<HttpBackend::Target> target;
  HttpRequestPtr request = HttpBackend::Begin(hostPort, timeoutSeconds, target);
  if (!target) return request;
  auto holder = std::make_shared<Transfer>();
  HttpBackend::Client(*request) = holder;

  // The overall deadline is ours (checked by IsDone); the library's own time-outs only back it
  // up, a second later, so that a worker nobody polls still ends.
  const long long timeoutUs = Micros(target->timeout + std::chrono::seconds(1));
  auto exited = std::make_shared<std::atomic<bool>>(false);
  std::thread worker([request, holder, host = target->host, port = target->port, timeoutUs, path,
                      bodyCap, exited] {
    HttpBackend::Finish(*request,
                        FetchWith(*holder, host, port, timeoutUs, path, bodyCap, request.get()));
    exited->store(true);
  });

  std::lock_guard<std::mutex> lock(jobsMutex);
  ReapLocked();
  jobs.push_back({std::move(worker), exited, request});
  return request;
}

size_t Http::Running() {
  std::lock_guard<std::mutex> lock(jobsMutex);
  ReapLocked();
  return jobs.size();
}

void Http::Shutdown() {
  std::vector<Job> stopping;
  {
    std::lock_guard<std::mutex> lock(jobsMutex);
    stopping.swap(jobs);
  }
  for (Job& job : stopping) {
    HttpBackend::Finish(*job.request, HttpBackend::Failure("stopped"));
    HttpBackend::Cancel(*job.request);
  }
  // A worker still inside a connect that stop() cannot interrupt gets half a second; after that
  // it is let go; it owns everything it touches, so it can end on its own or with the process.
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
  for (Job& job : stopping) {
    while (!job.exited->load() && std::chrono::steady_clock::now() < giveUp)
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    if (job.exited->load())
      job.thread.join();
    else
      job.thread.detach();
  }
}

} // namespace engine
