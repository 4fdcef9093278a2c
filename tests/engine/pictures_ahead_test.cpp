// Pictures of known size are handed out before they are made: a headless scene makes none, a
// window makes those its scenes ask for on workers, and a window's first sight of a picture
// waits for it while a picture made again is drawn without for a frame.
#include "engine/render_device.h"
#include "engine/texture.h"
#include "engine/texture_cache.h"
#include "engine/threads.h"
#include "tests/support/error_lines.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <gtest/gtest.h>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <unordered_map>

using namespace engine;

namespace {

// Registers pictures of side 4 whose factory counts its calls and the threads it ran on.
struct Counted {
  std::atomic<int> made{0};
  std::mutex lock;
  std::set<std::thread::id> threads;
  void Register(const std::string& name, int side = 4) {
    Sprites::Register(
        name,
        [this, side] {
          ++made;
          std::lock_guard<std::mutex> hold(lock);
          threads.insert(std::this_thread::get_id());
          Image img(side, side);
          img.rgba.assign(img.rgba.size(), 200);
          return img;
        },
        100.0f, 4, 4);
  }
};

struct Fresh {
  Fresh() { Sprites::Clear(); }
  ~Fresh() {
    Sprites::WaitForWarm();
    Sprites::Clear();
  }
};

TEST(PicturesAhead, HandedOutAtTheirSizeAndMadeWhenFirstNeeded) {
  Fresh fresh;
  Counted c;
  c.Register("test/lazy");
  SpritePtr s = Sprites::Get("test/lazy");
  ASSERT_TRUE(s && s->texture);
  EXPECT_EQ(s->width(), 4);
  EXPECT_EQ(c.made, 0) << "nothing needed the pixels yet";
  EXPECT_FALSE(s->texture->EverMade());
  EXPECT_EQ(s->texture->image().width, 4);
  EXPECT_EQ(c.made, 1);
  EXPECT_TRUE(s->texture->EverMade());
}

TEST(PicturesAhead, OnlyPicturesAskedForAreMadeAheadOnWorkers) {
  Fresh fresh;
  Counted c;
  for (const char* name : {"test/a", "test/b", "test/never"})
    c.Register(name);
  SpritePtr a = Sprites::Get("test/a"); // asked before: lined up when making ahead starts
  Sprites::MakeAhead(true);
  SpritePtr b = Sprites::Get("test/b");
  Threads::WaitIdle();
  EXPECT_EQ(c.made, 2) << "a and b made ahead, the picture nobody asked for not at all";
  EXPECT_EQ(c.threads.count(std::this_thread::get_id()), 0u) << "made on the workers";
  EXPECT_EQ(a->texture->image().width, 4);
  EXPECT_EQ(b->texture->image().width, 4);
  EXPECT_EQ(c.made, 2) << "the pixels made ahead are the ones taken";
}

TEST(PicturesAhead, WorkersHoldNoMoreThanTheBytesAllowed) {
  Fresh fresh;
  // Each picture takes two thirds of the bytes allowed: one at a time fits.
  const int side = int(std::sqrt(double(Sprites::AheadBytes) * 2 / 3 / 4));
  std::atomic<int> made{0};
  for (const char* name : {"test/big1", "test/big2", "test/big3"})
    Sprites::Register(
        name,
        [&made, side] {
          ++made;
          return Image(side, side);
        },
        100.0f, side, side);
  Sprites::MakeAhead(true);
  SpritePtr first = Sprites::Get("test/big1"), second = Sprites::Get("test/big2");
  SpritePtr third = Sprites::Get("test/big3");
  Threads::WaitIdle();
  EXPECT_EQ(made, 1) << "the second would go over the bytes allowed";
  EXPECT_FALSE(first->texture->image().Empty()); // drawn: its pixels are taken, room is made
  Sprites::WarmStep(0);
  Threads::WaitIdle();
  EXPECT_EQ(made, 2);
  // Let go unshown, the next one starts; the one let go is made again, not waited for, later.
  EXPECT_GE(Sprites::ReleaseUnshown(0), size_t(side) * side * 4);
  EXPECT_TRUE(second->texture->EverMade());
  Sprites::WarmStep(0);
  Threads::WaitIdle();
  EXPECT_EQ(made, 3);
}

TEST(PicturesAhead, APictureMadeAtAnotherSizeIsNotTaken) {
  Fresh fresh;
  Counted c;
  c.Register("test/wrong", 5); // listed as 4x4
  testing_support::AllowErrorLines({"made at 5x5 instead of 4x4"});
  SpritePtr s = Sprites::Get("test/wrong");
  EXPECT_TRUE(s->texture->image().Empty());
  EXPECT_EQ(s->width(), 4);
}

// The shared upload rule, as a window's device applies it: a scene's first frame waits for a
// picture's first pixels; later frames wait for nothing, first pixels or pixels made again.
TEST(PicturesAhead, AWindowWaitsOnlyOnASceneFirstFrame) {
  Fresh fresh;
  std::atomic<bool> slow{false};
  auto reg = [&](const std::string& name) {
    Sprites::Register(
        name,
        [&] {
          if (slow) std::this_thread::sleep_for(std::chrono::milliseconds(50));
          return Image(4, 4);
        },
        100.0f, 4, 4);
  };
  reg("test/shown");
  reg("test/later");
  SpritePtr shown = Sprites::Get("test/shown"), later = Sprites::Get("test/later");
  struct Entry : TextureUse {};
  std::unordered_map<uint64_t, Entry> cache;
  auto upload = [&](const Sprite& s, bool firstOfScene) {
    return FindOrUpload(
        cache, *s.texture, 1, true, false, [](const Image&, Entry&) { return true; }, nullptr,
        firstOfScene);
  };
  slow = true;
  EXPECT_NE(upload(*shown, true), nullptr) << "the scene's first frame waits";
  EXPECT_FALSE(shown->texture->HasPixels()) << "let go once uploaded";
  EXPECT_EQ(upload(*later, false), nullptr) << "first shown later: made on a worker meanwhile";
  cache.clear(); // the device let its copies go
  EXPECT_EQ(upload(*shown, false), nullptr) << "made again on a worker: this frame goes without";
  Threads::WaitIdle();
  EXPECT_NE(upload(*shown, false), nullptr);
  EXPECT_NE(upload(*later, false), nullptr);
}

} // namespace
