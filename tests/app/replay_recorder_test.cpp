// A run records itself from its start so that one that fails can be played again; in a window
// every frame adds its length. Only a run asked to record may grow to a whole replay's size.
#include "app/replay.h"
#include "engine/time.h"

#include <gtest/gtest.h>
#include <string>

namespace {

TEST(ReplayRecorder, ARunNotAskedToRecordKeepsABoundedRecordingThatStillEnds) {
  for (const bool asked : {false, true}) {
    engine::Time::frameCount = 0;
    app::Options o;
    if (asked) o.record = "unused.jsonl"; // written by the run's end, not by the recorder
    app::ReplayRecorder recorder;
    recorder.Begin(o);
    // About 40 minutes of a window's frames, each a little off 1/60 s.
    for (int frame = 0; frame < 150000; ++frame, ++engine::Time::frameCount)
      recorder.BeforeFrame(0.0171f);
    const size_t size = recorder.Text().size();
    recorder.End(0, false, "", nlohmann::json::object());
    if (asked) {
      EXPECT_GT(size, app::ReplayRecorder::UnaskedBytes) << "a recording asked for was cut";
    } else {
      EXPECT_LE(size, app::ReplayRecorder::UnaskedBytes);
    }
    // The end line goes in whatever the size, so what was kept still replays.
    app::replay::Replay read;
    std::string why;
    ASSERT_TRUE(app::replay::Read(recorder.Text(), read, why)) << why;
    EXPECT_TRUE(read.end.has_value()) << asked;
  }
  engine::Time::frameCount = 0;
}

} // namespace
