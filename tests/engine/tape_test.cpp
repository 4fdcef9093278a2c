// What a recording takes from the input layer and the network, and how a replay feeds it back.
#include "engine/http.h"
#include "engine/input.h"
#include "engine/time.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

using namespace engine;

struct TapeTest : ::testing::Test {
  void SetUp() override {
    Input::Reset();
    Input::SetScreenHeight(1920);
    Time::Reset();
  }
  void TearDown() override {
    Input::SetRecorder({});
    Input::SetReplaying(false);
    HttpTape::Stop();
    Input::Reset();
    Time::Reset();
  }
};

TEST_F(TapeTest, TheRecorderSeesWhatIsFedAndAReplayFeedsItAlone) {
  std::vector<InputEvent> seen;
  Input::SetRecorder([&seen](const InputEvent& e) { seen.push_back(e); });
  Input::BeginFrame();
  Input::InjectPointerDown(100, 1820);
  Input::InjectKey(KeyCode::Enter);
  Input::InjectText("Al");
  Input::SetPointerKind(PointerKind::Touch);
  Input::SetPointerKind(PointerKind::Touch); // said again: no change, no event
  ASSERT_EQ(seen.size(), 4u);
  EXPECT_EQ(seen[0].type, InputEvent::Type::Down);
  EXPECT_EQ(seen[0].y, 1820); // kept as fed, from the top
  EXPECT_EQ(seen[3].kind, PointerKind::Touch);
  Input::SetRecorder({});

  // While replaying, the platform's own input (a live mouse over the window) is dropped.
  Input::Reset();
  Input::SetReplaying(true);
  Input::BeginFrame();
  Input::InjectPointerDown(5, 5);
  Input::InjectKey(KeyCode::Back);
  EXPECT_FALSE(Input::GetMouseButtonDown());
  EXPECT_FALSE(Input::GetKeyDown(KeyCode::Back));
  for (const InputEvent& e : seen)
    Input::Replay(e);
  EXPECT_TRUE(Input::GetMouseButtonDown());
  EXPECT_EQ(Input::mousePosition().y, 100); // 1920 - 1820, as the game measures
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::Enter));
  EXPECT_EQ(Input::inputString(), "Al");
  EXPECT_EQ(Input::pointerKind(), PointerKind::Touch);
}

// A recorded answer comes in at one frame and is seen from the next, on both sides, so a poll
// earlier in a frame and one later in it can never disagree between the run and its replay.
TEST_F(TapeTest, AnAnswerIsSeenFromTheFrameAfterItCameInWhenRecordedAndReplayed) {
  struct Got {
    int index;
    HttpTapeAnswer answer;
  };
  std::vector<Got> got;
  HttpTape::Record([&got](int index, const HttpTapeAnswer& a) { got.push_back({index, a}); });
  Time::frameCount = 7;
  HttpRequestPtr first = Http::Get("bad address", "/"); // fails at once, without the network
  HttpRequestPtr second = Http::Get("also bad", "/");
  EXPECT_FALSE(first->IsDone());
  EXPECT_FALSE(first->IsDone());
  ASSERT_EQ(got.size(), 1u); // told once
  EXPECT_EQ(got[0].index, 0);
  EXPECT_EQ(got[0].answer.frame, 7);
  EXPECT_TRUE(got[0].answer.result.networkError);
  Time::frameCount = 8;
  EXPECT_TRUE(first->IsDone());
  EXPECT_FALSE(second->IsDone());
  EXPECT_EQ(got.back().index, 1);

  std::map<int, HttpTapeAnswer> answers;
  answers[0].frame = 20;
  answers[0].result.status = 200;
  answers[0].result.body = "{\"name\":\"Mia\"}";
  HttpTape::Replay(answers);
  Time::frameCount = 10;
  // The address does not matter: nothing is sent, the tape answers.
  HttpRequestPtr replayed = Http::Get("127.0.0.1:9", "/");
  HttpRequestPtr unrecorded = Http::Get("127.0.0.1:9", "/");
  EXPECT_EQ(Http::Running(), 0u);
  Time::frameCount = 20;
  EXPECT_FALSE(replayed->IsDone());
  Time::frameCount = 21;
  ASSERT_TRUE(replayed->IsDone());
  EXPECT_EQ(replayed->result().status, 200);
  EXPECT_EQ(replayed->result().body, "{\"name\":\"Mia\"}");
  // A replay gone its own way asks what was never asked: it fails, it does not hang.
  ASSERT_TRUE(unrecorded->IsDone());
  EXPECT_TRUE(unrecorded->result().networkError);
}

} // namespace
