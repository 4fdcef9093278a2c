#include "engine/audio_backend.h"
#include "engine/log.h"

#include <SDL.h>
#include <chrono>
#include <climits>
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

// Any back end: a clip without samples is refused with one line, and a volume that is not a
// number or lies outside 0..1 neither stops nor refuses a sound.
void ExpectBadInputIsHarmless(AudioBackend& audio, const AudioClip& clip) {
  AudioClip empty;
  empty.name = "empty";
  EXPECT_EQ(audio.Play(empty, 1.0f, true), 0);
  EXPECT_TRUE(Debug::Contains("'empty' has no samples"));
  for (float volume : {std::nanf(""), -1.0f, 7.0f, float(INFINITY)}) {
    AudioBackend::Voice v = audio.Play(clip, volume, true);
    EXPECT_TRUE(audio.IsPlaying(v)) << "played at volume " << volume;
    audio.SetVolume(v, volume);
    EXPECT_TRUE(audio.IsPlaying(v)) << "set to volume " << volume;
  }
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
  ExpectBadInputIsHarmless(*audio, half);
  AudioBackend::Voice v = audio->Play(half, 1.0f, false);
  for (double step : {-1.0, std::nan(""), double(INFINITY)})
    audio->Advance(step);
  EXPECT_TRUE(audio->IsPlaying(v)) << "a step that is not a forward time is ignored";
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

// The back ends with a real device clock: SDL_mixer on SDL's dummy driver, and OpenAL (the
// browser's back end) on openal-soft's null output. Neither needs hardware or makes a sound,
// and both must keep the same contract the game relies on.
struct DeviceBackend {
  const char* name;
  std::function<std::unique_ptr<AudioBackend>()> make;
  friend void PrintTo(const DeviceBackend& b, std::ostream* os) { *os << b.name; }
};

class DeviceAudioTest : public testing::TestWithParam<DeviceBackend> {
protected:
  void SetUp() override {
    Debug::SetEcho(false);
    Debug::Clear();
    if (!SDL_getenv("SDL_AUDIODRIVER")) SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
    if (!SDL_getenv("ALSOFT_DRIVERS")) SDL_setenv("ALSOFT_DRIVERS", "null", 1);
    audio = GetParam().make();
    if (!audio) {
      EXPECT_TRUE(Debug::Contains("Audio:"));
      GTEST_SKIP() << "no audio device here";
    }
  }
  std::unique_ptr<AudioBackend> audio;
};

// Waits on the device clock until `done` holds; a slow, shared machine gets plenty of time.
bool WaitFor(const std::function<bool()>& done, double seconds = 3.0) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

TEST_P(DeviceAudioTest, OnlyOneBackEndOwnsTheDevice) {
  // One device per process: a second back end is refused rather than fighting over channels.
  EXPECT_EQ(GetParam().make(), nullptr);
  EXPECT_TRUE(Debug::Contains("already owns the device"));
  audio.reset();
  EXPECT_NE(GetParam().make(), nullptr); // and letting go of it frees it
}

TEST_P(DeviceAudioTest, VoicesPauseResumeStopAndSurviveVolumeZero) {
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
  std::this_thread::sleep_for(std::chrono::milliseconds(60));
  EXPECT_DOUBLE_EQ(audio->Position(v), held);
  audio->Resume(v);
  EXPECT_TRUE(audio->IsPlaying(v));
  EXPECT_FALSE(audio->IsPaused(v));
  EXPECT_TRUE(WaitFor([&] { return audio->Position(v) > held; }));
  audio->Stop(v);
  EXPECT_FALSE(audio->IsPlaying(v));
  EXPECT_FALSE(audio->IsPaused(v));
  EXPECT_DOUBLE_EQ(audio->Position(v), 0.0);
}

TEST_P(DeviceAudioTest, StaleHandleDoesNotTouchTheChannelsNextSound) {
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
  audio->Resume(old);
  EXPECT_TRUE(audio->IsPlaying(next));
  EXPECT_FALSE(audio->IsPaused(next));
  EXPECT_FALSE(audio->IsPlaying(old));
  for (AudioBackend::Voice junk : {0, -5, 123456, INT_MAX})
    EXPECT_FALSE(audio->IsPlaying(junk) || audio->IsPaused(junk)) << junk;
}

TEST_P(DeviceAudioTest, ManyVoicesOverlapAndOneShotsFinishOnTheDeviceClock) {
  AudioClip loop = MakeClip("loop", 1.0);
  std::vector<AudioBackend::Voice> voices;
  for (int i = 0; i < 40; ++i)
    voices.push_back(audio->Play(loop, 0.1f, true)); // more than the first batch of channels
  for (AudioBackend::Voice v : voices)
    EXPECT_TRUE(audio->IsPlaying(v));
  for (AudioBackend::Voice v : voices)
    audio->Stop(v);

  AudioClip tick = MakeClip("tick", 0.02);
  AudioBackend::Voice a = audio->Play(tick, 1.0f, false);
  AudioBackend::Voice b = audio->Play(tick, 1.0f, false); // the same clip twice at once
  ASSERT_TRUE(audio->IsPlaying(a));
  ASSERT_TRUE(audio->IsPlaying(b));
  EXPECT_NE(a, b);
  EXPECT_TRUE(WaitFor([&] { return !audio->IsPlaying(a) && !audio->IsPlaying(b); }));
  EXPECT_DOUBLE_EQ(audio->Position(a), 0.0);
}

TEST_P(DeviceAudioTest, ALoopKeepsPlayingAndItsPositionWraps) {
  AudioClip shortLoop = MakeClip("shortLoop", 0.05);
  AudioBackend::Voice v = audio->Play(shortLoop, 1.0f, true);
  std::this_thread::sleep_for(std::chrono::milliseconds(200)); // four laps at least
  EXPECT_TRUE(audio->IsPlaying(v));
  const double at = audio->Position(v);
  EXPECT_GE(at, 0.0);
  EXPECT_LE(at, 0.05);
}

TEST_P(DeviceAudioTest, AClipRebuiltWithNewSamplesPlaysTheNewOnes) {
  AudioClip clip = MakeClip("rebuilt", 5.0);
  AudioBackend::Voice longOne = audio->Play(clip, 1.0f, false);
  ASSERT_TRUE(audio->IsPlaying(longOne));
  clip = MakeClip("rebuilt", 0.02); // new samples in the same clip object
  AudioBackend::Voice shortOne = audio->Play(clip, 1.0f, false);
  ASSERT_TRUE(audio->IsPlaying(shortOne));
  // A stale copy of the old samples would keep it playing for five seconds.
  EXPECT_TRUE(WaitFor([&] { return !audio->IsPlaying(shortOne); }, 2.0));
}

TEST_P(DeviceAudioTest, BadInputIsHarmless) {
  ExpectBadInputIsHarmless(*audio, MakeClip("clip", 0.5));
}

INSTANTIATE_TEST_SUITE_P(
    Backends, DeviceAudioTest,
    testing::Values(DeviceBackend{"Mixer", [] { return engine::CreateMixerAudio(); }},
                    DeviceBackend{"OpenAL", [] { return engine::CreateOpenALAudio(); }}),
    [](const auto& param) { return std::string(param.param.name); });

// The failed-open test forces SDL's driver, so it stays the mixer's own.
class MixerAudioTest : public testing::Test {
protected:
  void SetUp() override {
    Debug::SetEcho(false);
    Debug::Clear();
    if (!SDL_getenv("SDL_AUDIODRIVER")) SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
  }
};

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
