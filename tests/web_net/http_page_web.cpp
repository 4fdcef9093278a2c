// A page that runs the engine's browser HTTP against real servers and reports on the console:
// one "PASS name" or "FAIL name: why" line a case, then "DONE failures=N". run.sh serves it from
// one origin and the servers from others, as the game and the name server are.
// The query is "?NAMESERVER_PORT,HELPER_PORT,CLOSED_PORT".
#include "engine/http.h"

#include <chrono>
#include <cstdio>
#include <emscripten.h>
#include <functional>
#include <string>
#include <vector>

using namespace engine;
using Clock = std::chrono::steady_clock;

namespace {

struct Case {
  std::string name;
  std::string hostPort;
  std::string path;
  float timeoutSeconds;
  double delaySeconds; // waited before it starts
  // Returns "" when the outcome is right, else what is wrong.
  std::function<std::string(const HttpResult&, double seconds)> check;
  HttpRequestPtr request;
  Clock::time_point started;
};

std::vector<Case> cases;
size_t current = 0;
int failures = 0;

void Report(const std::string& name, const std::string& problem) {
  if (problem.empty()) {
    std::printf("PASS %s\n", name.c_str());
  } else {
    ++failures;
    std::printf("FAIL %s: %s\n", name.c_str(), problem.c_str());
  }
}

std::string Describe(const HttpResult& r) {
  return "networkError=" + std::to_string(r.networkError) + " status=" + std::to_string(r.status) +
         " error='" + r.error + "' bytes=" + std::to_string(r.body.size()) +
         " truncated=" + std::to_string(r.bodyTruncated);
}

// The checks every case shares: an answer, or a failure with a reason, never both.
std::string Answered(const HttpResult& r, int status) {
  if (r.networkError || r.status != status || !r.error.empty()) return Describe(r);
  return "";
}
std::string Failed(const HttpResult& r) {
  if (!r.networkError || r.error.empty() || r.bodyTruncated) return Describe(r);
  return "";
}

void Finish() {
  // A request still running when the game quits is stopped, and nothing is left running.
  auto waiting = Http::Get("127.0.0.1:0", "/", 30.0f); // port 0: fails at once
  Report("bad address starts nothing", waiting->IsDone() && Http::Running() == 0
                                           ? ""
                                           : "running=" + std::to_string(Http::Running()));
  const std::string helper = cases[1].hostPort;
  auto slow = Http::Get(helper, "/slow", 30.0f);
  const bool wasRunning = Http::Running() == 1;
  Http::Shutdown();
  Report("shutdown stops a waiting request",
         wasRunning && slow->IsDone() && slow->result().error == "stopped" && Http::Running() == 0
             ? ""
             : Describe(slow->result()));
  std::printf("DONE failures=%d\n", failures);
}

void Frame() {
  if (current >= cases.size()) return;
  Case& c = cases[current];
  if (!c.request) {
    if (c.started == Clock::time_point{}) c.started = Clock::now();
    if (Clock::now() - c.started < std::chrono::duration<double>(c.delaySeconds)) return;
    c.started = Clock::now();
    c.request = Http::Get(c.hostPort, c.path, c.timeoutSeconds);
  }
  if (!c.request->IsDone()) return;
  const double seconds = std::chrono::duration<double>(Clock::now() - c.started).count();
  std::string problem = c.check(c.request->result(), seconds);
  if (problem.empty() && Http::Running() != 0) problem = "still running after it ended";
  Report(c.name, problem);
  if (++current == cases.size()) {
    Finish();
    emscripten_cancel_main_loop();
  }
}

} // namespace

int main() {
  const std::string query = emscripten_run_script_string("location.search.substring(1)");
  const size_t a = query.find(','), b = query.find(',', a + 1);
  if (a == std::string::npos || b == std::string::npos) {
    std::printf("FAIL query: want ?NAMESERVER,HELPER,CLOSED ports, got '%s'\nDONE failures=1\n",
                query.c_str());
    return 0;
  }
  const std::string names = "127.0.0.1:" + query.substr(0, a);
  const std::string helper = "127.0.0.1:" + query.substr(a + 1, b - a - 1);
  const std::string closed = "127.0.0.1:" + query.substr(b + 1);
  const size_t cap = Http::DefaultBodyCap;

  cases = {
      {"the name server's answer crosses origins", names,
       "/v1/facebookUsers/selectRandom?userCount=1", 15.0f, 0.0,
       [](const HttpResult& r, double) {
         if (std::string p = Answered(r, 200); !p.empty()) return p;
         return r.body.find("\"username\"") == std::string::npos ? "no name in " + r.body : "";
       }},
      {"a 404 is an answer with its body", names, "/v1/nothing", 15.0f, 0.0,
       [](const HttpResult& r, double) {
         if (std::string p = Answered(r, 404); !p.empty()) return p;
         return r.body.empty() ? std::string("no body") : "";
       }},
      {"a 500 is an answer", helper, "/500", 15.0f, 0.0,
       [](const HttpResult& r, double) { return Answered(r, 500); }},
      {"an answer without the cross-origin header fails", helper, "/nocors", 15.0f, 0.0,
       [](const HttpResult& r, double) { return Failed(r); }},
      {"a refused connection fails", closed, "/", 15.0f, 0.0,
       [](const HttpResult& r, double) { return Failed(r); }},
      {"a body of exactly the cap is kept whole", helper, "/cap", 15.0f, 0.0,
       [cap](const HttpResult& r, double) {
         if (std::string p = Answered(r, 200); !p.empty()) return p;
         return r.body.size() != cap || r.bodyTruncated ? Describe(r) : "";
       }},
      {"a body past the cap is cut", helper, "/huge", 15.0f, 0.0,
       [cap](const HttpResult& r, double) {
         return r.networkError || !r.bodyTruncated || r.body.size() > cap ? Describe(r) : "";
       }},
      // 40 pieces of 10 KB, 50 ms apart: cut once the cap is passed, long before the end.
      {"a slow body past the cap is cut while it loads", helper, "/hugeslow", 15.0f, 0.0,
       [cap](const HttpResult& r, double seconds) {
         if (r.networkError || !r.bodyTruncated || r.body.size() > cap) return Describe(r);
         return seconds > 1.5 ? "took " + std::to_string(seconds) + " s" : "";
       }},
      // The server answers after 2 s; the request gives up at 0.5 s.
      {"a silent server times out at the deadline", helper, "/slow", 0.5f, 0.0,
       [](const HttpResult& r, double seconds) {
         if (std::string p = Failed(r); !p.empty()) return p;
         if (r.error != "timed out") return Describe(r);
         return seconds < 0.45 || seconds > 1.5 ? "took " + std::to_string(seconds) + " s" : "";
       }},
      {"a bad address fails at once", "evil.example/x?:80", "/", 15.0f, 0.0,
       [](const HttpResult& r, double) {
         return r.error.find("bad address") == std::string::npos ? Describe(r) : "";
       }},
      // Started once the late answer of the timed-out request has had time to arrive.
      {"requests still work after a late answer", names,
       "/v1/facebookUsers/selectRandom?userCount=1", 15.0f, 2.0,
       [](const HttpResult& r, double) { return Answered(r, 200); }},
  };
  emscripten_set_main_loop(Frame, 0, 0);
}
