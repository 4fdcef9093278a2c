// The opponent-name service: the answer parser on good and bad bodies, and the engine's HTTP
// client against the real name server on loopback (and against servers that misbehave).
#include "engine/http.h"
#include "engine/http_backend.h"
#include "lobby/name_service.h"
#include "nameserver/name_server.h"
#include "tests/support/name_servers.h"

#include <chrono>
#include <gtest/gtest.h>
#include <httplib.h>
#include <thread>

using namespace engine;
using testing_support::RunningNameServer;
using testing_support::SilentServer;

namespace {

// Polls a request the way the frame loop does, until it is done or `limit` has passed.
bool AwaitDone(const HttpRequestPtr& r, float limit = 5.0f) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<float>(limit);
  while (!r->IsDone()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

// A port nothing listens on: bound once to learn a free one, then closed.
std::string ClosedPortAddress() {
  SilentServer s;
  return s.address();
}

} // namespace

TEST(NameAnswer, ReadsTheUsernameOfTheFirstResultAndNothingElse) {
  const struct {
    const char* body;
    std::optional<std::string> name;
  } cases[] = {
      {R"({"data":{"resultObject":[{"username":"Kim"}]}})", "Kim"},
      {R"({"code":0,"data":{"resultObject":[{"username":"さくら","userId":3},{"username":"B"}]}})",
       "さくら"},
      {R"({"data":{"resultObject":[{"username":""}]}})", ""},
      {"", std::nullopt},
      {"not json", std::nullopt},
      {R"({"data":{"resultObject":[{"username":"Kim"}]})", std::nullopt}, // cut short
      {"[]", std::nullopt},
      {R"({"data":[]})", std::nullopt},
      {R"({"data":{"resultObject":[]}})", std::nullopt},
      {R"({"data":{"resultObject":{"username":"Kim"}}})", std::nullopt},
      {R"({"data":{"resultObject":["Kim"]}})", std::nullopt},
      {R"({"data":{"resultObject":[{"name":"Kim"}]}})", std::nullopt},
      {R"({"data":{"resultObject":[{"username":42}]}})", std::nullopt},
      {R"({"data":{"resultObject":[{"username":null}]}})", std::nullopt},
      {"{\"data\":{\"resultObject\":[{\"username\":\"\xff\"}]}}", std::nullopt}, // bad UTF-8
  };
  for (const auto& c : cases)
    EXPECT_EQ(NameService::ParseAnswer(c.body), c.name) << c.body;
}

TEST(NameAnswer, ANameFromTheNetworkIsCleanedCutAndNeverEmpty) {
  auto answer = [](int status, const std::string& username) {
    HttpResult r;
    r.status = status;
    r.body = R"({"data":{"resultObject":[{"username":")" + username + R"("}]}})";
    return NameService::NameFrom(r);
  };
  EXPECT_EQ(answer(200, "Kim"), "Kim");
  EXPECT_EQ(answer(200, "Ab\\u0007c\\nd"), "Abcd");                    // control characters go
  EXPECT_EQ(answer(200, "ABCDEFGHIJKLMNOPQRSTU"), "ABCDEFGHIJKLMNOP"); // 16 characters
  EXPECT_EQ(answer(200, "あいうえおかきくけこさしすせそたちつ"),
            "あいうえおかきくけこさしすせそた");                          // characters, not bytes
  EXPECT_EQ(answer(200, "<color=#FF0000>X</color>"), "<color=#FF0000>X"); // kept as text, cut
  EXPECT_EQ(answer(200, "\\u0001\\u0002"), std::nullopt); // nothing left: a built-in name
  EXPECT_EQ(answer(404, "Kim"), std::nullopt);
  EXPECT_EQ(answer(500, "Kim"), std::nullopt);
  HttpResult cut;
  cut.status = 200;
  cut.body = R"({"data":{"resultObject":[{"username":"Kim"}]}})";
  cut.bodyTruncated = true;
  EXPECT_EQ(NameService::NameFrom(cut), std::nullopt);
  HttpResult failed;
  failed.networkError = true;
  EXPECT_EQ(NameService::NameFrom(failed), std::nullopt);
}

// The address comes from the command line or, in the browser, from the page's query string, and
// there it becomes part of a URL: nothing in it may point the request somewhere else.
TEST(NameServerAddress, OnlyAPlainHostAndAPortAreAccepted) {
  const struct {
    const char* hostPort;
    const char* host; // nullptr: refused
    int port;
  } cases[] = {
      {"127.0.0.1:8090", "127.0.0.1", 8090},
      {"names.example-game.net:80", "names.example-game.net", 80},
      {"my_box:65535", "my_box", 65535},
      {"[::1]:8090", "[::1]", 8090},
      {"no-port-here", nullptr, 0},
      {":8090", nullptr, 0},
      {"host:", nullptr, 0},
      {"host:0", nullptr, 0},
      {"host:65536", nullptr, 0},
      {"host:80x", nullptr, 0},
      {"host:-80", nullptr, 0},
      {"evil.example/x?:80", nullptr, 0},
      {"user@evil.example:80", nullptr, 0},
      {"evil.example#:80", nullptr, 0},
      {"a b:80", nullptr, 0},
      {"%31%32%37.0.0.1:80", nullptr, 0},
      {"[::1/x]:80", nullptr, 0},
  };
  for (const auto& c : cases) {
    std::string host;
    int port = 0;
    const bool ok = HttpBackend::SplitHostPort(c.hostPort, host, port);
    EXPECT_EQ(ok, c.host != nullptr) << c.hostPort;
    if (ok && c.host) {
      EXPECT_EQ(host, c.host);
      EXPECT_EQ(port, c.port);
    }
  }
  auto refused = Http::Get("evil.example/x?:80", NameService::RequestPath);
  ASSERT_TRUE(refused->IsDone());
  EXPECT_TRUE(refused->result().networkError);
  EXPECT_NE(refused->result().error.find("bad address"), std::string::npos);
}

TEST(NameServerClient, TheRealServerGivesANameFromItsList) {
  RunningNameServer s({"Only Name"});
  auto r = Http::Get(s.address(), NameService::RequestPath);
  ASSERT_TRUE(AwaitDone(r));
  EXPECT_FALSE(r->result().networkError) << r->result().error;
  EXPECT_EQ(r->result().status, 200);
  EXPECT_EQ(NameService::NameFrom(r->result()), "Only Name");
  EXPECT_EQ(s.server().Answered(), 1);
}

// The web game lives on another origin than the name server: the browser hides any answer that
// does not allow it, and asks with OPTIONS first when a request carries headers of its own.
TEST(NameServerClient, AnswersAreReadableFromAnotherOriginAndThePreflightIsAnswered) {
  RunningNameServer s;
  httplib::Client client(s.address());
  const httplib::Headers fromPage = {{"Origin", "http://127.0.0.1:9999"}};
  for (const char* path : {NameService::RequestPath, "/v1/nothing"}) {
    const auto res = client.Get(path, fromPage);
    ASSERT_TRUE(res) << path;
    EXPECT_EQ(res->get_header_value("Access-Control-Allow-Origin"), "*") << path;
  }

  const auto preflight = client.Options(nameserver::RandomUserPath,
                                        {{"Origin", "http://127.0.0.1:9999"},
                                         {"Access-Control-Request-Method", "GET"},
                                         {"Access-Control-Request-Headers", "content-type"}});
  ASSERT_TRUE(preflight);
  EXPECT_EQ(preflight->status, 204);
  EXPECT_EQ(preflight->get_header_value("Access-Control-Allow-Origin"), "*");
  EXPECT_EQ(preflight->get_header_value("Access-Control-Allow-Methods"), "GET");
  EXPECT_EQ(preflight->get_header_value("Access-Control-Allow-Headers"), "Content-Type");
  EXPECT_TRUE(preflight->body.empty());
  EXPECT_EQ(s.server().Answered(), 1); // a preflight is not a name given out
}

TEST(NameServerClient, OtherPathsAre404AndGarbageFallsBack) {
  RunningNameServer s;
  auto r = Http::Get(s.address(), "/v1/nothing");
  ASSERT_TRUE(AwaitDone(r));
  EXPECT_EQ(r->result().status, 404);
  EXPECT_EQ(NameService::NameFrom(r->result()), std::nullopt);

  // A server that answers 200 with garbage, and one whose body runs past the cap.
  httplib::Server bad;
  bad.Get("/garbage", [](const httplib::Request&, httplib::Response& res) {
    res.set_content("<html>oops</html>", "text/html");
  });
  bad.Get("/huge", [](const httplib::Request&, httplib::Response& res) {
    res.set_content(std::string(200 * 1024, ' '), "application/json");
  });
  const int port = bad.bind_to_any_port("127.0.0.1");
  std::thread t([&] { bad.listen_after_bind(); });
  while (!bad.is_running())
    std::this_thread::yield();
  const std::string at = "127.0.0.1:" + std::to_string(port);
  auto garbage = Http::Get(at, "/garbage");
  auto huge = Http::Get(at, "/huge");
  ASSERT_TRUE(AwaitDone(garbage));
  ASSERT_TRUE(AwaitDone(huge));
  bad.stop();
  t.join();
  EXPECT_EQ(garbage->result().status, 200);
  EXPECT_EQ(NameService::NameFrom(garbage->result()), std::nullopt);
  EXPECT_TRUE(huge->result().bodyTruncated);
  // The figure itself: a name answer is a few hundred bytes, and what a hostile server can make
  // the game hold stays at 64 KB.
  EXPECT_EQ(huge->result().body.size(), size_t(64 * 1024)) << "the body read is capped at 64 KB";
}

TEST(NameServerClient, ASilentServerTimesOutAndAClosedPortFailsAtOnce) {
  SilentServer silent;
  const auto t0 = std::chrono::steady_clock::now();
  auto slow = Http::Get(silent.address(), NameService::RequestPath, 0.4f);
  EXPECT_FALSE(slow->IsDone());
  ASSERT_TRUE(AwaitDone(slow, 3.0f));
  const float took = std::chrono::duration<float>(std::chrono::steady_clock::now() - t0).count();
  EXPECT_TRUE(slow->result().networkError);
  EXPECT_EQ(slow->result().error, "timed out");
  EXPECT_GE(took, 0.39f);
  EXPECT_LT(took, 1.5f);

  auto closed = Http::Get(ClosedPortAddress(), NameService::RequestPath);
  ASSERT_TRUE(AwaitDone(closed, 2.0f));
  EXPECT_TRUE(closed->result().networkError);

  auto bad = Http::Get("no-port-here", NameService::RequestPath);
  EXPECT_TRUE(bad->IsDone());
  EXPECT_TRUE(bad->result().networkError);
}

TEST(NameServerClient, ShutdownStopsARequestThatIsStillWaiting) {
  SilentServer silent;
  auto r = Http::Get(silent.address(), NameService::RequestPath, 30.0f);
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  const auto t0 = std::chrono::steady_clock::now();
  Http::Shutdown();
  EXPECT_LT(std::chrono::duration<float>(std::chrono::steady_clock::now() - t0).count(), 1.0f);
  EXPECT_TRUE(r->IsDone());
  EXPECT_EQ(Http::Running(), 0u);
}
