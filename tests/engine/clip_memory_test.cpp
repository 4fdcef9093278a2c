// Long clips kept only while played: made when a source starts one, let go when the last source
// playing it stops, and made again sample for sample the same.
#include "engine/audio.h"
#include "engine/object.h"
#include "tests/support/harness.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

int made = 0;

AudioClip Loop() {
  ++made;
  AudioClip c;
  c.samples.resize(4410);
  for (size_t i = 0; i < c.samples.size(); ++i)
    c.samples[i] = int16_t((i * 37) % 2000);
  return c;
}

TEST(ClipMemory, AClipKeptWhilePlayedGoesWithItsLastSourceAndComesBackTheSame) {
  testing_support::Harness game;
  game.Load(1);
  Clips::WaitForWarm(); // clips may only be registered while no warm-up runs
  Clips::Register("test/loop", Loop, Clips::Keep::WhilePlayed);
  const AudioClip* clip = Clips::Get("test/loop");
  ASSERT_NE(clip, nullptr);
  made = 0;
  EXPECT_TRUE(clip->samples.empty());

  GameObject* o = GameObject::Create("Player2");
  auto* a = o->AddComponent<AudioSource>();
  auto* b = o->AddComponent<AudioSource>();
  game.Step(); // awake, so that destroying it stops it
  a->clip = b->clip = clip;
  a->loop = b->loop = true;
  a->Play();
  ASSERT_EQ(clip->samples.size(), 4410u);
  const std::vector<int16_t> first = clip->samples;
  a->Play(); // the same clip again: still held, not made anew
  EXPECT_EQ(made, 1);
  b->Play();
  a->Stop();
  EXPECT_FALSE(clip->samples.empty()) << "another source still plays it";
  b->Stop();
  EXPECT_TRUE(clip->samples.empty()) << "no source plays it any more";
  b->Play();
  EXPECT_EQ(made, 2);
  EXPECT_EQ(clip->samples, first);
  GameObject::Destroy(o);
  game.Step(2);
  EXPECT_TRUE(clip->samples.empty()) << "a destroyed source lets its clip go";
}

} // namespace
