#include "engine/audio_backend.h"
#include "engine/log.h"

#include <SDL.h>
#include <chrono>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <thread>

using engine::AudioBackend;
using engine::AudioClip;
using engine::Debug;

namespace {

AudioClip MakeClip(const std::string& name, double seconds) {
  AudioClip clip;
  clip.name = name;
  clip.samples.resize(size_t(std::lround(seconds * engine::ClipSampleRate)));
  for (size_t i = 0; i < clip.samples.size(); ++i)
    clip.samples[i] = int16_t(8000 * std::sin(double(i) * 0.05));
  return clip;
}

// The recording back end must behave exactly like the silent one, so both run these.
struct ClockedBackend {
  const char* name;
  std::function<std::unique_ptr<AudioBackend>()> make;
};

class ClockedAudioTest : public testing::TestWithParam<ClockedBackend> {
protected:
  void SetUp() override {
    Debug::SetEcho(false);
    Debug::Clear();
    audio = GetParam().make();
  }
  std::unique_ptr<AudioBackend> audio;
  AudioClip half = MakeClip("half", 0.5);
};

TEST_P(ClockedAudioTest, OneShotAdvancesThenFinishes) {
  AudioBackend::Voice v = audio->Play(half, 1.0f, false);
  ASSERT_NE(v, 0);
  EXPECT_TRUE(audio->IsPlaying(v));
  EXPECT_DOUBLE_EQ(audio->Position(v), 0.0);
  audio->Advance(0.2);
  EXPECT_NEAR(audio->Position(v), 0.2, 1e-9);
  audio->Advance(0.29);
  EXPECT_TRUE(audio->IsPlaying(v));
  audio->Advance(0.02); // past the end
  EXPECT_FALSE(audio->IsPlaying(v));
  EXPECT_FALSE(audio->IsPaused(v));
  EXPECT_DOUBLE_EQ(audio->Position(v), 0.0);
}

TEST_P(ClockedAudioTest, LoopWrapsAndKeepsPlaying) {
  AudioBackend::Voice v = audio->Play(half, 1.0f, true);
  audio->Advance(0.7);
  EXPECT_TRUE(audio->IsPlaying(v));
  EXPECT_NEAR(audio->Position(v), 0.2, 1e-9);
  audio->Advance(10.05); // many laps in one long frame
  EXPECT_TRUE(audio->IsPlaying(v));
  EXPECT_NEAR(audio->Position(v), 0.25, 1e-9);
}

TEST_P(ClockedAudioTest, PausedVoiceHoldsItsPlaceUntilResumed) {
  AudioBackend::Voice v = audio->Play(half, 1.0f, false);
  audio->Advance(0.1);
  audio->Pause(v);
  EXPECT_FALSE(audio->IsPlaying(v));
  EXPECT_TRUE(audio->IsPaused(v));
  audio->Advance(5.0); // far longer than the clip: a paused one-shot must not finish
  EXPECT_TRUE(audio->IsPaused(v));
  EXPECT_NEAR(audio->Position(v), 0.1, 1e-9);
  audio->Resume(v);
  EXPECT_TRUE(audio->IsPlaying(v));
  EXPECT_FALSE(audio->IsPaused(v));
  audio->Advance(0.1);
  EXPECT_NEAR(audio->Position(v), 0.2, 1e-9);
}

TEST_P(ClockedAudioTest, OldHandlesDoNotTouchNewerSounds) {
  AudioBackend::Voice stopped = audio->Play(half, 1.0f, false);
  audio->Stop(stopped);
  AudioBackend::Voice finished = audio->Play(half, 1.0f, false);
  audio->Advance(0.6);
  AudioBackend::Voice music = audio->Play(half, 1.0f, true);
  EXPECT_NE(music, stopped);
  EXPECT_NE(music, finished);
  for (AudioBackend::Voice old : {stopped, finished, 0, -5, 123456}) {
    audio->Pause(old);
    audio->SetVolume(old, 0.0f);
    audio->Stop(old);
    EXPECT_FALSE(audio->IsPlaying(old));
  }
  EXPECT_TRUE(audio->IsPlaying(music));
  EXPECT_FALSE(audio->IsPaused(music));
}

TEST_P(ClockedAudioTest, VolumeZeroKeepsPlaying) {
  AudioBackend::Voice v = audio->Play(half, 0.8f, true);
  audio->SetVolume(v, 0.0f);
  audio->Advance(0.3);
  EXPECT_TRUE(audio->IsPlaying(v));
  EXPECT_NEAR(audio->Position(v), 0.3, 1e-9);
  AudioBackend::Voice silentFromStart = audio->Play(half, 0.0f, false);
  EXPECT_TRUE(audio->IsPlaying(silentFromStart));
}

TEST_P(ClockedAudioTest, BadInputIsHarmless) {
  AudioClip empty;
  empty.name = "empty";
  EXPECT_EQ(audio->Play(empty, 1.0f, true), 0);
  EXPECT_TRUE(Debug::Contains("'empty' has no samples"));
  AudioBackend::Voice v = audio->Play(half, std::nanf(""), false);
  EXPECT_TRUE(audio->IsPlaying(v));
  for (double step : {-1.0, std::nan(""), double(INFINITY)})
    audio->Advance(step);
  EXPECT_TRUE(audio->IsPlaying(v));
  EXPECT_DOUBLE_EQ(audio->Position(v), 0.0);
}

INSTANTIATE_TEST_SUITE_P(
    Backends, ClockedAudioTest,
    testing::Values(ClockedBackend{"Silent", [] { return engine::CreateSilentAudio(); }},
                    ClockedBackend{"Recording",
                                   [] { return std::make_unique<engine::RecordingAudio>(); }}),
    [](const auto& param) { return std::string(param.param.name); });

TEST(RecordingAudioTest, RecordsEveryCommandWithItsClip) {
  engine::RecordingAudio audio;
  AudioClip whistle = MakeClip("whistle", 0.25);
  AudioClip music = MakeClip("music", 1.0);
  AudioBackend::Voice w = audio.Play(whistle, 0.5f, false);
  AudioBackend::Voice m = audio.Play(music, 1.0f, true);
  audio.SetVolume(m, 0.0f);
  audio.Pause(m);
  audio.Advance(0.1);              // time passing is not a command
  EXPECT_TRUE(audio.IsPlaying(w)); // nor are queries
  audio.Resume(m);
  audio.Stop(m);
  audio.Stop(w + 1000); // unknown handles are still recorded, with no clip

  struct Expected {
    const char* op;
    const char* clip;
    float volume;
    bool loop;
    AudioBackend::Voice voice;
  };
  const Expected expected[] = {
      {"Play", "whistle", 0.5f, false, w},   {"Play", "music", 1.0f, true, m},
      {"SetVolume", "music", 0.0f, true, m}, {"Pause", "music", 0.0f, true, m},
      {"Resume", "music", 0.0f, true, m},    {"Stop", "music", 0.0f, true, m},
      {"Stop", "", 0.0f, false, w + 1000},
  };
  ASSERT_EQ(audio.Calls().size(), std::size(expected));
  for (size_t i = 0; i < std::size(expected); ++i) {
    SCOPED_TRACE(i);
    const auto& call = audio.Calls()[i];
    EXPECT_EQ(call.op, expected[i].op);
    EXPECT_EQ(call.clip, expected[i].clip);
    EXPECT_FLOAT_EQ(call.volume, expected[i].volume);
    EXPECT_EQ(call.loop, expected[i].loop);
    EXPECT_EQ(call.voice, expected[i].voice);
  }
  audio.ClearCalls();
  EXPECT_TRUE(audio.Calls().empty());
}

// The mixer tests use SDL's dummy driver: a real device clock, no sound, no hardware needed.
class MixerAudioTest : public testing::Test {
protected:
  void SetUp() override {
    Debug::SetEcho(false);
    Debug::Clear();
    if (!SDL_getenv("SDL_AUDIODRIVER")) SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
  }
};

TEST_F(MixerAudioTest, OpensOrReportsCleanly) {
  auto audio = engine::CreateMixerAudio();
  if (!audio) {
    EXPECT_TRUE(Debug::Contains("Audio:"));
    GTEST_SKIP() << "no audio device here";
  }
  // One device per process: a second back end is refused rather than fighting over channels.
  EXPECT_EQ(engine::CreateMixerAudio(), nullptr);
  EXPECT_TRUE(Debug::Contains("already owns the device"));
}

TEST_F(MixerAudioTest, VoicesPauseResumeStopAndSurviveVolumeZero) {
  auto audio = engine::CreateMixerAudio();
  if (!audio) GTEST_SKIP() << "no audio device here";
  AudioClip music = MakeClip("music", 2.0);
  AudioBackend::Voice v = audio->Play(music, 1.0f, true);
  ASSERT_NE(v, 0);
  EXPECT_TRUE(audio->IsPlaying(v));
  audio->SetVolume(v, 0.0f);
  EXPECT_TRUE(audio->IsPlaying(v));
  audio->Pause(v);
  EXPECT_TRUE(audio->IsPaused(v));
  EXPECT_FALSE(audio->IsPlaying(v));
  double held = audio->Position(v);
  EXPECT_GE(held, 0.0);
  EXPECT_LT(held, 2.0);
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_DOUBLE_EQ(audio->Position(v), held);
  audio->Resume(v);
  EXPECT_TRUE(audio->IsPlaying(v));
  audio->Stop(v);
  EXPECT_FALSE(audio->IsPlaying(v));
  EXPECT_FALSE(audio->IsPaused(v));
}

TEST_F(MixerAudioTest, StaleHandleDoesNotTouchTheChannelsNextSound) {
  auto audio = engine::CreateMixerAudio();
  if (!audio) GTEST_SKIP() << "no audio device here";
  AudioClip thud = MakeClip("thud", 1.0);
  AudioClip music = MakeClip("music", 1.0);
  AudioBackend::Voice old = audio->Play(thud, 1.0f, false);
  audio->Pause(old);
  audio->Stop(old); // frees its channel; the next sound takes it
  AudioBackend::Voice next = audio->Play(music, 1.0f, true);
  ASSERT_NE(next, old);
  audio->Pause(old);
  audio->SetVolume(old, 0.0f);
  audio->Stop(old);
  EXPECT_TRUE(audio->IsPlaying(next));
  EXPECT_FALSE(audio->IsPaused(next));
  EXPECT_FALSE(audio->IsPlaying(old));
}

TEST_F(MixerAudioTest, ManyVoicesAndFinishedOneShots) {
  auto audio = engine::CreateMixerAudio();
  if (!audio) GTEST_SKIP() << "no audio device here";
  AudioClip loop = MakeClip("loop", 1.0);
  std::vector<AudioBackend::Voice> voices;
  for (int i = 0; i < 40; ++i)
    voices.push_back(audio->Play(loop, 0.1f, true)); // > 32 channels
  for (AudioBackend::Voice v : voices)
    EXPECT_TRUE(audio->IsPlaying(v));
  for (AudioBackend::Voice v : voices)
    audio->Stop(v);

  AudioClip tick = MakeClip("tick", 0.02);
  AudioBackend::Voice v = audio->Play(tick, 1.0f, false);
  ASSERT_TRUE(audio->IsPlaying(v));
  // The device clock ends it; allow a slow, shared machine plenty of time.
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
  while (audio->IsPlaying(v) && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_FALSE(audio->IsPlaying(v));
  EXPECT_DOUBLE_EQ(audio->Position(v), 0.0);
}

TEST_F(MixerAudioTest, FailedOpenLeavesNothingBehind) {
  if (SDL_WasInit(SDL_INIT_AUDIO))
    GTEST_SKIP() << "audio already started elsewhere in this process; cannot force a failure";
  std::string driver = SDL_getenv("SDL_AUDIODRIVER");
  SDL_setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  EXPECT_EQ(engine::CreateMixerAudio(), nullptr);
  EXPECT_TRUE(Debug::Contains("Audio:"));
  EXPECT_FALSE(SDL_WasInit(SDL_INIT_AUDIO));
  SDL_setenv("SDL_AUDIODRIVER", driver.c_str(), 1);
  // The failure did not leave the device marked as taken or half open.
  auto audio = engine::CreateMixerAudio();
  if (!audio) GTEST_SKIP() << "no audio device here";
  AudioClip clip = MakeClip("clip", 0.5);
  EXPECT_TRUE(audio->IsPlaying(audio->Play(clip, 1.0f, false)));
}

} // namespace
