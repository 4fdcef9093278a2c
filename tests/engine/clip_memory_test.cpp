// Music loops kept only while played, one at a time: made on a worker when a source starts one
// (the source starts playing once it is made), kept after it stops (a replay needs it again), let
// go when another loop starts, and made again sample for sample the same.
#include "engine/audio.h"
#include "engine/object.h"
#include "tests/support/harness.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

int made = 0;

AudioClip Loop(int step) {
  ++made;
  AudioClip c;
  c.samples.resize(4410);
  for (size_t i = 0; i < c.samples.size(); ++i)
    c.samples[i] = int16_t((i * size_t(step)) % 2000);
  return c;
}

TEST(ClipMemory, OneLoopAtATimeIsKeptAndComesBackTheSame) {
  testing_support::Harness game;
  game.Load(1);
  Clips::WaitForWarm(); // clips may only be registered while no warm-up runs
  Clips::Register(
      "test/loopA", [] { return Loop(37); }, Clips::Keep::WhilePlayed);
  Clips::Register(
      "test/loopB", [] { return Loop(11); }, Clips::Keep::WhilePlayed);
  const AudioClip* a = Clips::Get("test/loopA");
  const AudioClip* b = Clips::Get("test/loopB");
  ASSERT_TRUE(a && b);
  made = 0;
  EXPECT_TRUE(a->samples.empty());

  GameObject* o = GameObject::Create("Player2");
  auto* first = o->AddComponent<AudioSource>();
  auto* second = o->AddComponent<AudioSource>();
  game.Step(); // awake, so that destroying it stops it
  first->loop = second->loop = true;
  first->clip = second->clip = a;
  first->Play();
  EXPECT_TRUE(first->isPlaying()) << "counts as playing while its loop is made";
  game.Step();
  ASSERT_EQ(a->samples.size(), 4410u);
  EXPECT_GT(game.Played("test/loopA"), 0) << "started once made";
  const std::vector<int16_t> firstSamples = a->samples;
  first->Play(); // the same loop again: still held, not made anew
  second->Play();
  first->Stop();
  second->Stop();
  first->Play(); // stopped, then played again (a replay): kept meanwhile
  EXPECT_EQ(made, 1);

  second->clip = b;
  second->Play();
  game.Step();
  EXPECT_FALSE(a->samples.empty()) << "a source still plays the first loop";
  first->Stop();
  EXPECT_FALSE(a->samples.empty()) << "kept until another loop starts";
  second->Play(); // the second loop starts again: the first, stopped, goes
  EXPECT_TRUE(a->samples.empty());
  EXPECT_FALSE(b->samples.empty());

  first->Play();
  game.Step();
  EXPECT_EQ(made, 3);
  EXPECT_EQ(a->samples, firstSamples);
  GameObject::Destroy(o);
  game.Step(2);
  auto* later = GameObject::Create("Later")->AddComponent<AudioSource>();
  game.Step();
  later->clip = b;
  later->Play();
  EXPECT_TRUE(a->samples.empty()) << "a destroyed source no longer holds its loop";

  // Paused while its loop is being made: it starts paused, and resumes when asked.
  later->clip = a;
  later->Play();
  later->Pause();
  game.Step();
  EXPECT_TRUE(later->isPaused());
  EXPECT_FALSE(a->samples.empty());
  later->UnPause();
  EXPECT_TRUE(later->isPlaying());
}

} // namespace
