// The sound mix stays below full scale: what the game plays is summed sample by sample, as the
// mixer sums its channels, and no sample may reach the 16-bit limit.
#include "content/sounds.h"
#include "core/sound_manage.h"
#include "engine/audio.h"
#include "engine/engine.h"
#include "engine/input.h"
#include "engine/scene.h"
#include "shooting/bot.h"
#include "tests/support/harness.h"

#include <cmath>
#include <gtest/gtest.h>
#include <map>

using namespace engine;

namespace {

constexpr float FullScale = 32767.0f;

struct MixResult {
  long clipped = 0; // samples at or past full scale
  float peak = 0;   // of full scale
};

MixResult Measure(const std::vector<float>& mix) {
  MixResult r;
  for (float v : mix) {
    r.peak = std::max(r.peak, std::abs(v) / FullScale);
    r.clipped += std::abs(v) >= FullScale;
  }
  return r;
}

void AddClip(std::vector<float>& mix, const AudioClip& clip, double start, double stop,
             double clipOffset, float volume, bool loop) {
  if (clip.samples.empty()) return;
  const long first = long(start * ClipSampleRate), last = long(stop * ClipSampleRate);
  const long n = long(clip.samples.size()), offset = long(clipOffset * ClipSampleRate);
  for (long i = std::max(0L, first); i < std::min(last, long(mix.size())); ++i) {
    long k = i - first + offset;
    if (k >= n && !loop) break;
    mix[size_t(i)] += float(clip.samples[size_t(k % n)]) * volume;
  }
}

// Replays the recorded Play, SetVolume and Stop calls into one mono mix of `seconds`.
std::vector<float> MixDown(const std::vector<RecordingAudio::Call>& calls, double seconds) {
  struct Voice {
    const AudioClip* clip;
    double started, from;
    float volume;
    bool loop;
  };
  std::vector<float> mix(size_t(seconds * ClipSampleRate), 0.0f);
  std::map<AudioBackend::Voice, Voice> live;
  auto close = [&](const Voice& v, double until) {
    AddClip(mix, *v.clip, v.from, until, v.from - v.started, v.volume, v.loop);
  };
  for (const auto& c : calls) {
    if (c.op == "Play" && c.voice) {
      const AudioClip* clip = Clips::Get(c.clip);
      if (!clip) continue;
      Clips::Ensure(clip);
      live[c.voice] = {clip, c.at, c.at, c.volume, c.loop};
      continue;
    }
    auto it = live.find(c.voice);
    if (it == live.end()) continue;
    close(it->second, c.at);
    if (c.op == "Stop") {
      live.erase(it);
    } else if (c.op == "SetVolume") {
      it->second.from = c.at;
      it->second.volume = c.volume;
    }
  }
  for (auto& [id, v] : live)
    close(v, seconds);
  return mix;
}

TEST(SoundMix, TwentySecondsOfPlayNeverClip) {
  for (uint64_t seed : {1, 2, 3}) {
    testing_support::Harness h(seed);
    SceneManager::ActivateNow(1);
    platform::Bot bot;
    constexpr double Seconds = 20;
    for (int i = 0; i < int(Seconds * 60); ++i) {
      Input::BeginFrame();
      bot.Tick(1.0f / 60.0f);
      Engine::Frame(1.0f / 60.0f);
    }
    const MixResult r = Measure(MixDown(h.audio().Calls(), Seconds));
    EXPECT_EQ(r.clipped, 0) << "seed " << seed << ", peak " << r.peak;
  }
}

// The loudest moments: everything a third perfect basket sets off at once over the game music,
// and a battle won on a perfect basket over the battle music; started together at every
// quarter second of the loop.
TEST(SoundMix, TheLoudestMomentsStayBelowFullScale) {
  testing_support::Harness h;
  struct Moment {
    const char* music;
    std::vector<const char*> effects;
  } moments[] = {
      {"game", {"shootBall1", "metal1", "net1", "boom", "tips0"}},
      {"game", {"shootBall2", "metal2", "net2", "boom", "tips3"}},
      {"battlePlay", {"net1", "boom", "tips5", "battleWin"}},
      {"battlePlay", {"ground", "timeUp", "battleLose"}},
  };
  for (const Moment& m : moments) {
    const AudioClip* music = Clips::Get(m.music);
    ASSERT_NE(music, nullptr);
    Clips::Ensure(music);
    float worst = 0;
    for (double at = 0; at < music->Length(); at += 0.25) {
      std::vector<float> mix(size_t(3 * ClipSampleRate), 0.0f);
      AddClip(mix, *music, 0, 3, at, 1.0f, true);
      for (const char* name : m.effects) {
        const AudioClip* clip = Clips::Get(name);
        ASSERT_NE(clip, nullptr) << name;
        Clips::Ensure(clip);
        AddClip(mix, *clip, 0.5, 3, 0, 1.0f, false);
      }
      worst = std::max(worst, Measure(mix).peak);
    }
    EXPECT_LT(worst, 0.97f) << m.music << " with " << m.effects.front() << "...";
  }
}

// A ball that keeps touching the floor every frame plays its thud ten times a second at most,
// while other sounds of the same moments still play.
TEST(SoundRepeat, OneClipNeverFloodsButOthersStillPlay) {
  testing_support::Harness h;
  SceneManager::ActivateNow(1);
  h.Step(1);
  SoundManage* sound = SoundManage::Instance;
  ASSERT_NE(sound, nullptr);
  h.audio().ClearCalls();
  for (int frame = 0; frame < 60; ++frame) {
    sound->HitGround();
    if (frame % 20 == 0) sound->HitBan();
    h.Step(1);
  }
  int grounds = 0, boards = 0;
  for (const auto& c : h.audio().Calls()) {
    grounds += c.op == "Play" && c.clip == "ground";
    boards += c.op == "Play" && (c.clip == "ban1" || c.clip == "ban2");
  }
  EXPECT_GE(grounds, 5);
  EXPECT_LE(grounds, 10) << "a second of floor touches";
  EXPECT_EQ(boards, 3);
}

} // namespace
