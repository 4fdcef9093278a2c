/*
 * Sends one event through HostBridge to an installed web host while stdout is captured, then
 * checks that it came out as a fixed prefix followed by JSON and that no analytics file appeared.
 */
#include "engine/host_bridge.h"
#include "engine/storage.h"
#include "host/advertisement.h"
#include "platform/web_host.h"
#include "tests/support/harness.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using namespace engine;

namespace {

// The browser keeps no analytics file: each event is one console line, the same JSON the
// desktop's file holds.
TEST(WebHostTest, AnalyticsAreConsoleLinesAndNoFile) {
  testing_support::Harness h{5};
  platform::WebHost::Install({true, h.dataDir()});
  ASSERT_NE(HostBridge::HostAs<platform::DesktopHost>(), nullptr) << "the loop finds its quit";
  testing::internal::CaptureStdout();
  HostBridge::Call("StartLevel", {"Challenge-2"});
  const std::string out = testing::internal::GetCapturedStdout();
  // The host and the service are reset before the asserts that follow, since a failed ASSERT
  // returns at once and would leave them installed.
  HostBridge::SetHost(std::make_unique<RecordingHost>());
  Advertisement::SetService(nullptr);

  const std::string prefix = platform::WebHost::AnalyticsPrefix;
  ASSERT_EQ(out.rfind(prefix, 0), 0u) << out;
  ASSERT_EQ(out.back(), '\n');
  const auto event = nlohmann::json::parse(out.substr(prefix.size()), nullptr, false);
  ASSERT_TRUE(event.is_object()) << out;
  EXPECT_EQ(event["method"], "StartLevel");
  EXPECT_EQ(event["args"][0], "Challenge-2");
  EXPECT_FALSE(Storage::FileExists(h.dataDir() + "/" + platform::DesktopHost::AnalyticsFile));
}

} // namespace
