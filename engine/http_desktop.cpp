// The desktop's HTTP: each request is a cpp-httplib client on a worker thread of its own.
#include "engine/http.h"
#include "engine/http_backend.h"

#include <algorithm>
#include <httplib.h>
#include <optional>
#include <vector>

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

void StopClient(const std::shared_ptr<void>& client) {
  if (client) static_cast<httplib::Client*>(client.get())->stop();
}

std::shared_ptr<httplib::Client> MakeClient(const HttpBackend::Target& target,
                                            std::chrono::microseconds timeout) {
  auto client = std::make_shared<httplib::Client>(target.host, target.port);
  const auto micros = timeout.count();
  client->set_connection_timeout(time_t(micros / 1000000), time_t(micros % 1000000));
  client->set_read_timeout(time_t(micros / 1000000), time_t(micros % 1000000));
  client->set_write_timeout(time_t(micros / 1000000), time_t(micros % 1000000));
  client->set_tcp_nodelay(true);
  return client;
}

// One GET: the status and at most bodyCap bytes of the body. `request`, when given, tells a
// time-out by the library from the overall one.
HttpResult FetchWith(httplib::Client& client, const std::string& path, size_t bodyCap,
                     const HttpRequest* request) {
  HttpResult r;
  bool capped = false;
  auto res = client.Get(
      path,
      [&r](const httplib::Response& response) {
        r.status = response.status;
        return true;
      },
      [&](const char* data, size_t length) {
        const size_t room = bodyCap - r.body.size();
        r.body.append(data, std::min(room, length));
        if (length > room) {
          capped = r.bodyTruncated = true;
          return false; // stop reading: the rest is not wanted
        }
        return true;
      });
  if (!res && !capped) {
    r.networkError = true;
    // The client's own read limit equals the overall one: on a loaded machine it can fire
    // just before the main thread sees the deadline, and it is the same time-out.
    r.error = request && HttpBackend::PastDeadline(*request) ? "timed out"
                                                             : httplib::to_string(res.error());
  }
  return r;
}

} // namespace

HttpResult HttpBackend::Fetch(const Target& target, const std::string& path, size_t bodyCap) {
  auto client =
      MakeClient(target, std::chrono::duration_cast<std::chrono::microseconds>(target.timeout));
  return FetchWith(*client, path, bodyCap, nullptr);
}

void HttpRequest::Cancel() { StopClient(client_); }

HttpRequestPtr Http::Get(const std::string& hostPort, const std::string& path, float timeoutSeconds,
                         size_t bodyCap) {
  std::optional<HttpBackend::Target> target;
  HttpRequestPtr request = HttpBackend::Begin(hostPort, timeoutSeconds, target);
  if (!target) return request;
  // The overall deadline is ours (checked by IsDone); the library's own time-outs only back it
  // up, a second later, so that a worker nobody polls still ends.
  auto client =
      MakeClient(*target, std::chrono::duration_cast<std::chrono::microseconds>(target->timeout) +
                              std::chrono::seconds(1));
  HttpBackend::Client(*request) = client;

  auto exited = std::make_shared<std::atomic<bool>>(false);
  std::thread worker([request, client, path, bodyCap, exited] {
    HttpBackend::Finish(*request, FetchWith(*client, path, bodyCap, request.get()));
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
