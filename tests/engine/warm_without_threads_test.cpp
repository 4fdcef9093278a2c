// Where no thread can start (the browser), the pictures and sounds made ahead are made on the
// main thread, a few a frame, and one asked for early is made at once.
#include "engine/audio.h"
#include "engine/engine.h"
#include "engine/texture.h"
#include "engine/threads.h"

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

} // namespace
