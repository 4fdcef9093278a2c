// Pictures of known size are handed out before they are made: a headless scene makes none, a
// window makes those its scenes ask for on workers, and a window's first sight of a picture
// waits for it while a picture made again is drawn without for a frame.
#include "engine/device.h"
#include "engine/engine.h"
#include "engine/render.h"
#include "engine/render_device.h"
#include "engine/texture.h"
#include "engine/texture_cache.h"
#include "engine/threads.h"
#include "engine/ui_build.h"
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

namespace {

// One frame on a device: Begin, the draws, End, and what it drew.
Image Shown(RenderDevice& device) {
  SceneRenderer::Render(device);
  Image shot;
  EXPECT_TRUE(device.ReadPixels(shot));
  return shot;
}

} // namespace

// A text that changes in a window is drawn on a worker: the frame of the change still shows the
// old words rather than wait for the font, the new ones follow once drawn, and a frame that
// waits for its pictures (a screenshot) shows the new words at once.
TEST(PicturesAhead, AWindowShowsAChangedTextOnceItIsDrawnAndAScreenshotAtOnce) {
  Engine::Boot({});
  GameObject* canvas = ui::MakeCanvas("Canvas", 0)->gameObject();
  auto make = [&] {
    Text* t = ui::MakeText(canvas, "Label", {{0.5f, 0.5f}, {0, 0}, {900, 300}}, "12", 160);
    Engine::Frame(1.0f / 60.0f);
    return t;
  };
  Text* label = make();
  auto reference = [&](const std::string& words) {
    label->text = words;
    auto still = CreateOffscreenRenderDevice(Screen::width, Screen::height);
    return Shown(*still); // waits for every picture
  };
  const Image twelve = reference("12"), ninety = reference("90"), seven = reference("7");
  ASSERT_FALSE(twelve.rgba == ninety.rgba);

  label->gameObject()->SetActive(false);
  label = make(); // new in the scene, as a scene's texts are on its first frame
  auto window = CreateOffscreenRenderDevice(Screen::width, Screen::height);
  window->SetReleasePixels(true); // as a window's: frames go without pictures not ready
  EXPECT_TRUE(Shown(*window).rgba == twelve.rgba) << "a scene's first frame shows its texts";
  label->text = "90";
  EXPECT_TRUE(Shown(*window).rgba == twelve.rgba) << "the frame waited for the new words";
  Threads::WaitIdle();
  Shown(*window); // takes the words drawn meanwhile
  EXPECT_TRUE(Shown(*window).rgba == ninety.rgba);
  label->text = "7";
  window->SetPresentOnEnd(false); // a screenshot's frame
  EXPECT_TRUE(Shown(*window).rgba == seven.rgba) << "a screenshot shows the text as it is";
  Engine::Shutdown();
}

// A large picture first shown after a scene's first frame is copied into the device a slice a
// frame, and drawn once it is all there; a frame that waits for its pictures copies the rest.
TEST(PicturesAhead, ALargePictureIsUploadedInSlicesAndShownWhole) {
  constexpr int Side = 1024; // 4 MB: a slice of 1 MB a frame
  Image pattern(Side, Side);
  for (size_t i = 0; i < pattern.rgba.size(); ++i)
    pattern.rgba[i] = i % 4 == 3 ? 255 : uint8_t(i / 4 % 251 + i / 4 / Side % 3 * 40);
  const Color32 white{255, 255, 255, 255};
  const Vertex q[4] = {{0, Side, white, 0, 1},
                       {Side, Side, white, 1, 1},
                       {Side, 0, white, 1, 0},
                       {0, 0, white, 0, 0}};
  const int idx[] = {0, 1, 2, 0, 2, 3};
  auto frame = [&](RenderDevice& device, const Texture* t) {
    device.Begin({0, 0, 0, 255});
    if (t) device.Draw(t, q, 4, idx, 6);
    device.End();
    Image shot;
    EXPECT_TRUE(device.ReadPixels(shot));
    return shot;
  };
  auto still = CreateOffscreenRenderDevice(Side, Side);
  auto picture = std::make_shared<Texture>(pattern);
  const Image whole = frame(*still, picture.get()), empty = frame(*still, nullptr);
  ASSERT_FALSE(whole.rgba == empty.rgba);

  for (bool screenshotMidway : {false, true}) {
    auto shown = std::make_shared<Texture>(pattern);
    auto window = CreateOffscreenRenderDevice(Side, Side);
    window->SetReleasePixels(true);
    frame(*window, nullptr); // the scene's first frame, before the picture comes
    for (int slice = 1; slice < 4; ++slice) {
      if (screenshotMidway && slice == 2) break;
      EXPECT_TRUE(frame(*window, shown.get()).rgba == empty.rgba)
          << "slice " << slice << ": drawn before all of it was there";
    }
    if (screenshotMidway) window->SetPresentOnEnd(false);
    EXPECT_TRUE(frame(*window, shown.get()).rgba == whole.rgba) << screenshotMidway;
    EXPECT_FALSE(shown->HasPixels()) << "its pixels are let go once uploaded";
  }
}
