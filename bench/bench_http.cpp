// One name request as the lobby makes it (the engine's client: a worker thread, a new
// connection, the body capped) against the real name server on loopback, beside the same
// request to a bare cpp-httplib server that returns a fixed body. The difference is what the
// name server itself costs.
#include "engine/http.h"
#include "lobby/name_service.h"
#include "nameserver/name_server.h"

#include <benchmark/benchmark.h>
#include <httplib.h>
#include <thread>

namespace {

void RunRequests(benchmark::State& state, const std::string& address) {
  for (auto _ : state) {
    auto request = engine::Http::Get(address, NameService::RequestPath);
    while (!request->IsDone())
      std::this_thread::yield();
    if (request->result().status != 200) {
      state.SkipWithError(("request failed: " + request->result().error).c_str());
      break;
    }
    benchmark::DoNotOptimize(request->result().body.data());
  }
  engine::Http::Shutdown();
}

void BM_NameServiceRequest(benchmark::State& state) {
  nameserver::NameServer server({}, 1);
  server.SetLog([](const std::string&) {});
  const int port = server.Bind("127.0.0.1", 0);
  std::thread serving([&] { server.Listen(); });
  while (!server.Running())
    std::this_thread::yield();
  RunRequests(state, "127.0.0.1:" + std::to_string(port));
  server.Stop();
  serving.join();
}
BENCHMARK(BM_NameServiceRequest)->UseRealTime()->Unit(benchmark::kMicrosecond);

void BM_BareHttpRequest(benchmark::State& state) {
  httplib::Server server;
  const std::string body =
      R"({"code":0,"data":{"resultObject":[{"userId":1000,"username":"Maya Brooks"}]}})";
  server.Get(nameserver::RandomUserPath, [&](const httplib::Request&, httplib::Response& res) {
    res.set_content(body, "application/json");
  });
  const int port = server.bind_to_any_port("127.0.0.1");
  std::thread serving([&] { server.listen_after_bind(); });
  while (!server.is_running())
    std::this_thread::yield();
  RunRequests(state, "127.0.0.1:" + std::to_string(port));
  server.stop();
  serving.join();
}
BENCHMARK(BM_BareHttpRequest)->UseRealTime()->Unit(benchmark::kMicrosecond);

} // namespace
