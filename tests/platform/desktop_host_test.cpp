// The desktop host: rewarded videos and their callbacks, ads off, interstitials that block the
// game's buttons, the analytics log, the local leaderboard, the exit dialog and the notice.
#include "engine/device.h"
#include "engine/host_bridge.h"
#include "engine/log.h"
#include "engine/scene.h"
#include "engine/storage.h"
#include "engine/time.h"
#include "engine/ui_build.h"
#include "host/advertisement.h"
#include "host/function_interface.h"
#include "platform/desktop_host.h"
#include "tests/support/harness.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sstream>

using namespace engine;
using nlohmann::json;
using platform::DesktopHost;
using testing_support::Harness;

namespace {

// Stands in for the game's callback receiver: counts what the host sends it.
class ListenerProbe : public Component {
public:
  // Pairs of method and argument in order of arrival. The tests check the size as well as the
  // content, so a callback sent twice fails as surely as one that never came.
  std::vector<std::pair<std::string, std::string>> messages;
  // Accepts any method name, so an unexpected message is recorded too and upsets the size checks.
  bool OnMessage(std::string_view method, const std::string& arg) override {
    messages.emplace_back(std::string(method), arg);
    return true;
  }
};

// Reads the file afresh on each call. A file that cannot be opened gives an empty vector, so a
// missing log shows as a size of 0.
std::vector<std::string> Lines(const std::string& path) {
  std::ifstream in(path);
  std::vector<std::string> out;
  for (std::string line; std::getline(in, line);)
    out.push_back(line);
  return out;
}

class DesktopHostTest : public ::testing::Test {
protected:
  Harness h{5};
  // A plain view of the host: Install moves the ownership into HostBridge and refreshes this
  // pointer each time it replaces the host.
  DesktopHost* host = nullptr;
  ListenerProbe* probe = nullptr;

  void SetUp() override { Install(true); }
  // The body runs before the member h is destroyed, so the bridge and the advert service are reset
  // while the harness still exists.
  ~DesktopHostTest() override {
    // Back to a host without overlays; the harness then tears the world down.
    HostBridge::SetHost(std::make_unique<RecordingHost>());
    Advertisement::SetService(nullptr);
  }

  // May be called again within a test to stand for another run: the host object is new, the data
  // directory is the same.
  void Install(bool adsOn) {
    auto up = std::make_unique<DesktopHost>(platform::DesktopHostOptions{adsOn, h.dataDir()});
    // Taken before the move, which leaves up empty.
    host = up.get();
    HostBridge::SetHost(std::move(up));
    // Only the first call makes the receiver; a later one keeps it along with the messages it
    // already holds.
    if (!probe) {
      GameObject* o = GameObject::Create("EventListener");
      probe = o->AddComponent<ListenerProbe>();
    }
    h.Step(1);
  }

  // Looks the root up by name on every call, so no pointer to an overlay is held from one check to
  // the next.
  GameObject* Find(const std::string& pathUnderHost) {
    GameObject* root = GameObject::FindByName("Host");
    return root ? root->Find(pathUnderHost) : nullptr;
  }
  bool Shown(const std::string& path) { return UI::IsShown(Find(path)); }
  // A real tap at the middle of an object, through the pointer and the button routing.
  void TapOn(const std::string& path) {
    GameObject* o = Find(path);
    // A failed ASSERT leaves only this helper; the test that called it carries on.
    ASSERT_NE(o, nullptr) << path;
    const Rect r = UI::ScreenRect(o->GetComponent<RectTransform>());
    // The rectangle and the tap count y from opposite edges, so y is flipped: on a screen 1920
    // high, a centre at 1500 is tapped at 420.
    h.Tap(r.center().x, float(Screen::height) - r.center().y);
    h.Step(2); // down, then up over the same button
  }
  // Calls the button directly, without the pointer, so it does not show that a finger could reach
  // it. Where that matters the tests use TapOn.
  void Click(const std::string& path) {
    GameObject* o = Find(path);
    ASSERT_TRUE(UI::IsShown(o)) << path;
    o->GetComponent<Button>()->Click();
  }
};

TEST_F(DesktopHostTest, VideoWatchedToTheEndCallsBackOnceWithItsTag) {
  FunctionInterface::ShowVideoAD("Gift");
  h.Step(1);
  EXPECT_TRUE(Shown("Video"));
  EXPECT_FALSE(FunctionInterface::GetVideoAdStatus()); // one at a time

  Time::timeScale = 0; // the game may be paused: the video counts real time
  // Together with the single step above this is just over 4.8 s, and the video must still play.
  // The next 0.4 s take it to about 5.2 s, past its end, so the two checks bracket its length.
  h.StepSeconds(4.8f);
  EXPECT_TRUE(probe->messages.empty());
  EXPECT_TRUE(Shown("Video"));
  h.StepSeconds(0.4f);
  EXPECT_FALSE(Shown("Video"));
  // Leaves time for a second callback to turn up before they are counted.
  h.StepSeconds(3);
  ASSERT_EQ(probe->messages.size(), 1u);
  EXPECT_EQ(probe->messages[0].first, "VideoRewardResult");
  EXPECT_EQ(probe->messages[0].second, "Gift");
  EXPECT_TRUE(FunctionInterface::GetVideoAdStatus());
  // The time scale is static and outlives the test body, so it is put back.
  Time::timeScale = 1;
}

TEST_F(DesktopHostTest, VideoClosedEarlyNeverCallsBack) {
  FunctionInterface::ShowVideoAD("Game");
  h.StepSeconds(2);
  TapOn("Video/Close");
  EXPECT_FALSE(Shown("Video"));
  // 2 s and 6 s together pass the end the closed video would have had, so a timer left running
  // would have called back by now.
  h.StepSeconds(6);
  EXPECT_TRUE(probe->messages.empty());

  // A second video runs its own full time, not what was left of the first.
  FunctionInterface::ShowVideoAD("Trial");
  // Had the 2 s of the first video counted, these 4 s would make 6 s and bring a callback. Counted
  // afresh, the video ends only within the 1.5 s that follow.
  h.StepSeconds(4);
  EXPECT_TRUE(probe->messages.empty());
  h.StepSeconds(1.5f);
  ASSERT_EQ(probe->messages.size(), 1u);
  EXPECT_EQ(probe->messages[0].second, "Trial");
}

TEST_F(DesktopHostTest, AdvertisementServiceReportsFinishedOrSkipped) {
  // The static Install does not refresh the fixture's host pointer, so this test does not use that
  // pointer.
  DesktopHost::Install({true, h.dataDir()});
  Advertisement::Initialize("test");
  // Held for the whole loop, because the results arrive frames after Show has returned.
  auto alive = std::make_shared<int>(0);
  struct Case {
    float closeAfter; // 0: watched to the end
    ShowResult want;
  } cases[] = {{0, ShowResult::Finished}, {1.0f, ShowResult::Skipped}};
  for (const Case& c : cases) {
    std::vector<ShowResult> got;
    Advertisement::Show(
        "rewardedVideo", [&](ShowResult r) { got.push_back(r); }, alive);
    h.Step(1);
    if (c.closeAfter > 0) {
      h.StepSeconds(c.closeAfter);
      Click("Video/Close");
    }
    // In the skipped case this passes the video's full length too, so a Finished that came after
    // the Skipped would make two results.
    h.StepSeconds(6);
    ASSERT_EQ(got.size(), 1u) << c.closeAfter;
    EXPECT_EQ(got[0], c.want) << c.closeAfter;
  }
}

TEST_F(DesktopHostTest, AdsOffNoVideoIsReadyAndNothingShows) {
  Install(false);
  EXPECT_FALSE(FunctionInterface::GetVideoAdStatus());
  FunctionInterface::ShowVideoAD("Game");
  HostBridge::Call("showBanner");
  HostBridge::Call("showInterstitialForGamePage");
  // Longer than a whole video, so the callback of one that ran unseen would have come by now.
  h.StepSeconds(6);
  EXPECT_FALSE(Shown("Video"));
  EXPECT_FALSE(Shown("Banner"));
  EXPECT_FALSE(Shown("Interstitial"));
  EXPECT_TRUE(probe->messages.empty());

  Advertisement::SetService(nullptr);
  DesktopHost::Install({false, h.dataDir()});
  Advertisement::Initialize("test");
  std::vector<ShowResult> got;
  Advertisement::Show(
      "rewardedVideo", [&](ShowResult r) { got.push_back(r); }, std::make_shared<int>(0));
  // No frame is stepped after Show, so Failed has to be reported before Show returns.
  EXPECT_EQ(got, std::vector<ShowResult>{ShowResult::Failed});
}

TEST_F(DesktopHostTest, InterstitialBlocksTheGameButtonsAndClosesAfterAMoment) {
  // A game button under the whole screen.
  Canvas* game = ui::MakeCanvas("GameCanvas", 0);
  ui::Layout full;
  full.stretch = true;
  int gameClicks = 0;
  ui::MakeButton(game->gameObject(), "Everything", full, Sprites::White(), "",
                 [&] { ++gameClicks; });
  h.Step(1);
  h.Tap(540, 960); // no host overlay yet: the tap is the game's
  h.Step(2);
  EXPECT_EQ(gameClicks, 1);

  HostBridge::Call("showInterstitialForPausePage");
  h.Step(1);
  ASSERT_TRUE(Shown("Interstitial"));
  TapOn("Interstitial");
  // Still 1: the overlay took the tap, although the game's button lies under the same point.
  EXPECT_EQ(gameClicks, 1);
  // The close button must be hidden after about 1 s and shown after about 1.6 s, which brackets
  // its delay.
  h.StepSeconds(1.0f);
  EXPECT_FALSE(Shown("Interstitial/Close"));
  h.StepSeconds(0.6f);
  ASSERT_TRUE(Shown("Interstitial/Close"));
  TapOn("Interstitial/Close");
  EXPECT_FALSE(Shown("Interstitial"));
  // TapOn needs the overlay's rectangle, so the closed interstitial must still exist, only hidden.
  // The same tap now reaches the game and makes the count 2.
  TapOn("Interstitial");
  EXPECT_EQ(gameClicks, 2);

  HostBridge::Call("showBanner");
  h.Step(1);
  EXPECT_TRUE(Shown("Banner"));
  HostBridge::Call("hideBanner");
  EXPECT_FALSE(Shown("Banner"));
}

TEST_F(DesktopHostTest, HostCanvasOutlivesSceneLoads) {
  HostBridge::Call("showBanner");
  GameObject* root = GameObject::FindByName("Host");
  ASSERT_NE(root, nullptr);
  h.Load(1);
  h.Load(1);
  // Compares pointers, so a canvas destroyed and rebuilt under the same name would fail.
  EXPECT_EQ(GameObject::FindByName("Host"), root);
  EXPECT_TRUE(Shown("Banner"));
}

TEST_F(DesktopHostTest, AnalyticsLinesAreJsonEvenForInvalidUtf8) {
  // The bytes ff and fe never occur in UTF-8, and c3 opens a two-byte sequence that is cut short
  // here.
  FunctionInterface::TrackEvent(TrackEventID::VideoAd,
                                {{"VideoTag", "Gift"}, {"TrialName", "Ball_\xff\xfe\xc3"}});
  FunctionInterface::StartLevel(3);
  FunctionInterface::FinishLevel(3);
  HostBridge::Call("FailLevel", {"Challenge-4"});
  FunctionInterface::HideNativeAd(); // not analytics: not logged
  const auto lines = Lines(h.dataDir() + "/" + DesktopHost::AnalyticsFile);
  ASSERT_EQ(lines.size(), 4u);
  const char* methods[] = {"TrackEvent", "StartLevel", "FinishLevel", "FailLevel"};
  for (size_t i = 0; i < lines.size(); ++i) {
    // With exceptions turned off a malformed line parses to a discarded value, which the is_object
    // check reports along with the line itself.
    const json j = json::parse(lines[i], nullptr, false);
    ASSERT_TRUE(j.is_object()) << lines[i];
    EXPECT_EQ(j["method"], methods[i]);
    EXPECT_TRUE(j["time"].is_string());
    ASSERT_TRUE(j["args"].is_array());
  }
  const json first = json::parse(lines[0]);
  EXPECT_EQ(first["args"][0], "VideoAd");
  const std::string details = first["args"][1];
  // Only the start is compared, so the test does not fix how many replacement characters stand for
  // the three bad bytes.
  EXPECT_EQ(details.rfind("VideoTag=Gift\nTrialName=Ball_", 0), 0u);
  EXPECT_NE(details.find("\xEF\xBF\xBD"), std::string::npos); // bad bytes became U+FFFD
  // StartLevel takes the number 3 but logs Challenge-3, the same form that the FailLevel call
  // above passes ready made.
  EXPECT_EQ(json::parse(lines[1])["args"][0], "Challenge-3");
}

TEST_F(DesktopHostTest, LeaderboardKeepsBestScoresAndWinTotalsAndShowsThem) {
  const std::string path = h.dataDir() + "/" + DesktopHost::LeaderboardFile;
  // The board starts as broken JSON, so the first submission also has to get past a failed parse.
  ASSERT_TRUE(Storage::WriteFileAtomic(path, "{ not json"));
  for (const char* s : {"5", "12", "7", "abc", "-3", ""})
    HostBridge::Call("submitScoreByScore", {s});
  HostBridge::Call("submitScoreByVs", {"3"});
  HostBridge::Call("submitScoreByVs", {"2"}); // a lower total never replaces a higher one
  std::string text;
  ASSERT_TRUE(Storage::ReadWholeFile(path, text));
  const json board = json::parse(text);
  // Six scores were sent, but abc, -3 and the empty string leave no row; the other three are
  // sorted from high to low.
  ASSERT_EQ(board["byScore"].size(), 3u);
  EXPECT_EQ(board["byScore"][0]["score"], 12);
  EXPECT_EQ(board["byScore"][1]["score"], 7);
  EXPECT_EQ(board["byScore"][2]["score"], 5);
  ASSERT_EQ(board["byVs"].size(), 1u);
  EXPECT_EQ(board["byVs"][0]["wins"], 3);

  // Sends 100 to 114. With 12, 7 and 5 that makes 18 scores, of which the best ten, 114 down to
  // 105, stay.
  for (int i = 0; i < 15; ++i)
    HostBridge::Call("submitScoreByScore", {std::to_string(100 + i)});
  ASSERT_TRUE(Storage::ReadWholeFile(path, text));
  EXPECT_EQ(json::parse(text)["byScore"].size(), DesktopHost::BoardRows);

  FunctionInterface::ShowRank();
  h.Step(1);
  ASSERT_TRUE(Shown("Rank"));
  const std::string list = Find("Rank/Card/List")->GetComponent<Text>()->text;
  EXPECT_EQ(list.rfind("1.  You   114\n", 0), 0u) << list;
  EXPECT_TRUE(list.ends_with("10.  You   105")) << list; // 12 and below were pushed off
  Click("Rank/Card/Close");
  FunctionInterface::ShowRankByVs();
  EXPECT_EQ(Find("Rank/Card/Title")->GetComponent<Text>()->text, "Most wins");
  EXPECT_EQ(Find("Rank/Card/List")->GetComponent<Text>()->text, "1.  You   3");

  // A board edited by hand with fields of the wrong types is read around, never thrown on.
  ASSERT_TRUE(Storage::WriteFileAtomic(path, R"({"byScore":[{"name":5,"score":"x"},3],"byVs":7})"));
  // One byScore row has a string for its score, another is a bare number, and byVs is no array at
  // all.
  HostBridge::Call("submitScoreByScore", {"9"});
  HostBridge::Call("submitScoreByVs", {"4"});
  FunctionInterface::ShowRank();
  // A lone row has no newline after it, as the wins list above shows, so this match also demands a
  // further row after the 9.
  EXPECT_EQ(Find("Rank/Card/List")->GetComponent<Text>()->text.rfind("1.  You   9\n", 0), 0u);
}

TEST_F(DesktopHostTest, AnUnreadableLeaderboardIsKeptAsideAndNeverWrittenOver) {
  const std::string path = h.dataDir() + "/" + DesktopHost::LeaderboardFile;
  // The trailing comma and the missing brace make this invalid JSON, though the row in it can
  // still be read by eye.
  const std::string damaged = R"({"byScore":[{"name":"Ann","score":999}],)";
  ASSERT_TRUE(Storage::WriteFileAtomic(path, damaged));
  HostBridge::Call("submitScoreByScore", {"5"});
  std::string text;
  ASSERT_TRUE(Storage::ReadWholeFile(path + ".damaged", text));
  EXPECT_EQ(text, damaged) << "the 999 row is kept";
  ASSERT_TRUE(Storage::ReadWholeFile(path, text));
  EXPECT_EQ(json::parse(text)["byScore"][0]["score"], 5);

  // A board that cannot be read at all (larger than anything we write) is left as it is.
  std::filesystem::resize_file(path, Storage::MaxReadBytes + 1);
  // The board is now one byte over the read limit. Its size must not change, so neither the 6 nor
  // a fresh board may be written.
  HostBridge::Call("submitScoreByScore", {"6"});
  EXPECT_EQ(std::filesystem::file_size(path), Storage::MaxReadBytes + 1);
}

TEST_F(DesktopHostTest, TheAnalyticsLogIsRotatedBeforeItGrowsPastItsSize) {
  const std::string path = h.dataDir() + "/" + DesktopHost::AnalyticsFile;
  // Exactly the rotation size, so a log that has just reached the limit is moved aside before the
  // next event is written.
  const std::string old(DesktopHost::AnalyticsRotateBytes, 'x');
  ASSERT_TRUE(Storage::WriteFileAtomic(path, old));
  FunctionInterface::StartLevel(3);
  EXPECT_EQ(Lines(path).size(), 1u) << "a new log starts";
  EXPECT_EQ(std::filesystem::file_size(path + ".1"), old.size()) << "the full one is kept aside";
  // The new log is far below the limit, so this event is appended to it.
  FunctionInterface::FinishLevel(3);
  EXPECT_EQ(Lines(path).size(), 2u);
}

TEST_F(DesktopHostTest, ExitDialogAsksBeforeQuitting) {
  FunctionInterface::ExitGame();
  h.Step(1);
  ASSERT_TRUE(Shown("Exit/Card/Title"));
  EXPECT_EQ(Find("Exit/Card/Title")->GetComponent<Text>()->text, "Quit Hoop Hop?");
  Click("Exit/Card/No");
  EXPECT_FALSE(Shown("Exit"));
  EXPECT_FALSE(host->quitRequested());
  FunctionInterface::ExitGame();
  // No frame is stepped after ExitGame, so the dialog must be up as soon as the call returns.
  Click("Exit/Card/Yes");
  EXPECT_FALSE(Shown("Exit"));
  // Yes only records a request in the host; the process goes on, which lets the test read it.
  EXPECT_TRUE(host->quitRequested());
}

TEST_F(DesktopHostTest, ChildProtectionNoticeShowsOnceAcrossRuns) {
  FunctionInterface::ChildProtection();
  ASSERT_TRUE(Shown("Notice"));
  FunctionInterface::ChildProtection(); // while open: still the one notice
  // One click must be enough, even though the notice was asked for twice.
  Click("Notice/Card/OK");
  EXPECT_FALSE(Shown("Notice"));
  FunctionInterface::ChildProtection();
  EXPECT_FALSE(Shown("Notice"));
  Install(true); // a new run with the same data directory
  // The host object is new, so only the data directory can tell it that the notice was already
  // shown.
  FunctionInterface::ChildProtection();
  EXPECT_FALSE(Shown("Notice"));
}

} // namespace
