// Where no thread can start (the browser), the pictures and sounds made ahead are made on the
// main thread, a few a frame, and one asked for early is made at once.
#include "engine/audio.h"
#include "engine/engine.h"
#include "engine/texture.h"
#include "engine/threads.h"

#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <thread>

using namespace engine;

namespace {

struct WithoutThreads {
  WithoutThreads() { Threads::SetAvailableForTests(false); }
  ~WithoutThreads() {
    Sprites::Clear();
    Threads::SetAvailableForTests(true);
  }
};

TEST(WarmWithoutThreads, PicturesAreMadeOnTheMainThreadAFewAFrame) {
  WithoutThreads off;
  Sprites::Clear();
  int made = 0;
  std::set<std::thread::id> makers;
  constexpr int Count = 6;
  for (int i = 0; i < Count; ++i)
    Sprites::Register("test/warm/" + std::to_string(i), [&] {
      ++made;
      makers.insert(std::this_thread::get_id());
      return Image(2, 2);
    });

  Sprites::WarmAsync();
  EXPECT_EQ(made, 0) << "lined up, not made: no worker runs them";
  Sprites::WarmStep(0); // a budget of nothing still makes one, so warming always ends
  EXPECT_EQ(made, 1);
  ASSERT_NE(Sprites::Get("test/warm/5"), nullptr); // wanted before its turn: made now
  EXPECT_EQ(made, 2);
  for (int frame = 0; frame < Count && made < Count; ++frame)
    Engine::Frame(1.0f / 60.0f);
  EXPECT_EQ(made, Count) << "the frames worked through the rest";
  for (int i = 0; i < Count; ++i)
    EXPECT_EQ(Sprites::Get("test/warm/" + std::to_string(i))->width(), 2);
  EXPECT_EQ(made, Count) << "each picture is made once";
  EXPECT_EQ(makers, std::set<std::thread::id>{std::this_thread::get_id()});
  Engine::Shutdown();
}

// Clips warm once per process, so this runs in a process of its own.
TEST(WarmWithoutThreadsDeathTest, SoundsAreMadeOnTheMainThreadAFewAFrame) {
  GTEST_FLAG_SET(death_test_style, "threadsafe"); // a fresh process: no warm-up has run in it
  auto run = [] {
    Threads::SetAvailableForTests(false);
    int made = 0;
    const auto main = std::this_thread::get_id();
    bool elsewhere = false;
    constexpr int Count = 4;
    for (int i = 0; i < Count; ++i)
      Clips::Register("test/warm/" + std::to_string(i), [&] {
        ++made;
        elsewhere |= std::this_thread::get_id() != main;
        AudioClip clip;
        clip.samples.assign(8, 1);
        return clip;
      });
    Clips::WarmAsync();
    const bool linedUp = made == 0;
    Clips::WarmStep(0);
    const bool oneAtLeast = made == 1;
    Clips::Ensure(Clips::Get("test/warm/3")); // wanted before its turn: made now
    const bool early = made == 2;
    for (int frame = 0; frame < Count; ++frame)
      Engine::Frame(1.0f / 60.0f);
    const bool all = made == Count && !Clips::Get("test/warm/2")->samples.empty();
    std::fprintf(stderr, "lined up %d, one %d, early %d, all %d, elsewhere %d\n", linedUp,
                 oneAtLeast, early, all, elsewhere);
    std::exit(linedUp && oneAtLeast && early && all && !elsewhere ? 0 : 1);
  };
  EXPECT_EXIT(run(), testing::ExitedWithCode(0), "lined up 1, one 1, early 1, all 1, elsewhere 0");
}

} // namespace
