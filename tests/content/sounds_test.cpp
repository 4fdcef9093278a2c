/*
 * Builds the content's clips by name and measures their samples: length, loudness, how they start
 * and end, and whether they differ. Clips fall into two kinds, looping music and short effects,
 * with different limits: an effect must rise from silence and fall back to it, while a track must
 * run straight from its last sample into its first. Finished clips are kept in a cache that the
 * fixture shares between tests; the unknown name and the repeat builds bypass it.
 */
#include "content/sounds.h"
#include "engine/log.h"
#include "tests/support/error_lines.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <string>

using engine::AudioClip;
using engine::Debug;

namespace {

// A track left out of this set is held to the limits for effects, such as a length of at most 2.5.
const std::set<std::string>& MusicNames() {
  static const std::set<std::string> names = {"lobby", "game", "matchBattle", "challenge"};
  return names;
}

// The clips the sound service plays, by the names it uses (its typos included).
const std::vector<std::string>& ExpectedSounds() {
  static const std::vector<std::string> names = {"ban1",
                                                 "ban2",
                                                 "ground",
                                                 "metal1",
                                                 "metal2",
                                                 "net1",
                                                 "net2",
                                                 "timeUp",
                                                 "tips0",
                                                 "tips1",
                                                 "tips2",
                                                 "tips3",
                                                 "tips4",
                                                 "tips5",
                                                 "shootBall1",
                                                 "shootBall2",
                                                 "countDown",
                                                 "battleStart",
                                                 "battleWin",
                                                 "battleLose",
                                                 "battlePlay",
                                                 "click",
                                                 "btnBack",
                                                 "btnShortClick",
                                                 "checkIn",
                                                 "machingSuceess",
                                                 "nomoney",
                                                 "whistle",
                                                 "boom",
                                                 "challengeSuccess",
                                                 "challengeFail",
                                                 "unlockNewBallForHomePage",
                                                 "unlockNewBallForGame",
                                                 "lobby",
                                                 "game",
                                                 "matchBattle",
                                                 "challenge"};
  return names;
}

class SoundsTest : public testing::Test {
protected:
  void SetUp() override {
    Debug::SetEcho(false);
    Debug::Clear();
  }
  static const AudioClip& Get(const std::string& name) {
    // Map nodes stay where they are when more are added. The variants test needs that: it compares
    // two references from Get() in one expression, and fetching one may add a clip while the other
    // is held.
    static std::map<std::string, AudioClip> cache;
    auto it = cache.find(name);
    if (it == cache.end()) it = cache.emplace(name, content::MakeSound(name)).first;
    return it->second;
  }
  static int Peak(const AudioClip& c) {
    // The lowest sample, -32768, counts as 32768, so a clip pinned at the negative end fails the
    // full-scale check too.
    int peak = 0;
    for (int16_t s : c.samples)
      peak = std::max(peak, std::abs(int(s)));
    return peak;
  }
};

TEST_F(SoundsTest, EveryNameBuildsANamedAudibleClipThatNeverClips) {
  const auto& listed = content::SoundNames();
  // Equal sizes rule out a repeated name, which the comparison of sets after it would hide.
  EXPECT_EQ(std::set<std::string>(listed.begin(), listed.end()).size(), listed.size());
  EXPECT_EQ(std::set<std::string>(listed.begin(), listed.end()),
            std::set<std::string>(ExpectedSounds().begin(), ExpectedSounds().end()));
  for (const std::string& name : ExpectedSounds()) {
    SCOPED_TRACE(name);
    const AudioClip& clip = Get(name);
    EXPECT_EQ(clip.name, name);
    const bool music = MusicNames().count(name) > 0;
    EXPECT_GE(clip.Length(), music ? 12.0 : 0.03);
    EXPECT_LE(clip.Length(), music ? 24.0 : 2.5);
    const int peak = Peak(clip);
    EXPECT_LT(peak, 32767) << "the clip reaches full scale";
    EXPECT_GT(peak, 32767 / 10) << "the clip is nearly silent";
    // A peak of 7336 is 20 * log10(7336 / 32767) = -13.0; one decibel either way allows roughly
    // 6540 to 8230.
    if (music) {
      // Music sits under the effects, at about -13 dBFS.
      EXPECT_NEAR(20 * std::log10(peak / 32767.0), -13.0, 1.0);
    }
  }
  EXPECT_EQ(Debug::ErrorCount(), 0);
}

TEST_F(SoundsTest, UnknownNameLogsOneErrorAndGivesAnEmptyClip) {
  testing_support::AllowErrorLines({"MakeSound: no sound is named"});
  const AudioClip clip = content::MakeSound("tips6");
  EXPECT_TRUE(clip.samples.empty());
  EXPECT_EQ(Debug::ErrorCount(), 1);
  EXPECT_TRUE(Debug::Contains("tips6"));
}

TEST_F(SoundsTest, EffectsStartAndEndInSilenceWithoutAClick) {
  for (const std::string& name : ExpectedSounds()) {
    if (MusicNames().count(name)) continue;
    SCOPED_TRACE(name);
    const auto& s = Get(name).samples;
    // Guards front(), back() and the reads eight samples in from each end against an empty or very
    // short clip.
    ASSERT_GT(s.size(), 200u);
    EXPECT_LE(std::abs(int(s.front())), 16);
    EXPECT_LE(std::abs(int(s.back())), 16);
    // The first and last few samples rise from and fall to silence gradually.
    for (size_t i = 0; i < 8; ++i) {
      EXPECT_LE(std::abs(int(s[i])), 2000) << "sample " << i;
      EXPECT_LE(std::abs(int(s[s.size() - 1 - i])), 2000) << "sample from end " << i;
    }
  }
}

TEST_F(SoundsTest, MusicLoopsJoinWithoutAClickOrAGap) {
  // A click is a sudden break in the wave's slope: predict the samples at the seam from the
  // two before them (across the join) and compare the miss with how sharply the wave bends in
  // the moment before the join. A gap is the loop fading out before its end: its last few
  // milliseconds must be about as loud as the ones just before.
  for (const std::string& name : MusicNames()) {
    SCOPED_TRACE(name);
    const auto& s = Get(name).samples;
    const long n = long(s.size());
    // The windows below reach back 40 * 44 = 1760 samples from the end, and at() takes a remainder
    // by n, which must not be zero.
    ASSERT_GT(n, 4000);
    // C++ keeps the sign of a remainder, so n is added before the second one: index -1 gives -1,
    // then n - 1, the last sample.
    auto at = [&](long i) { return int(s[size_t(((i % n) + n) % n)]); };
    // How far a sample lies from the straight line through the two before it: after 100 and 110
    // the line gives 120, so 125 bends by 5.
    auto bend = [&](long i) { return std::abs(at(i) - 2 * at(i - 1) + at(i - 2)); };
    int before = 0;
    for (long i = n - 300; i < n; ++i)
      before = std::max(before, bend(i));
    // Only these two bends mix samples from both ends: bend(0) uses the last two samples and
    // bend(1) the last one. The 8 leaves a little room when the end is nearly silent and before is
    // close to 0; with before at 40 the limit is 88.
    EXPECT_LE(bend(0), 2 * before + 8) << "the loop's first sample does not follow from its last";
    EXPECT_LE(bend(1), 2 * before + 8);
    auto rms = [&](long from, long to) {
      double sum = 0;
      for (long i = from; i < to; ++i)
        sum += double(at(i)) * at(i);
      return std::sqrt(sum / double(to - from));
    };
    // Samples in about a millisecond at 44.1 kHz. The last 220 samples are set against the 880
    // that end 880 before the join, and must keep more than 0.3 of their level: 1000 there asks
    // for more than 300 here.
    const long ms = 44;
    EXPECT_GT(rms(n - 5 * ms, n), 0.3 * rms(n - 40 * ms, n - 20 * ms))
        << "the music fades at the loop point";
  }
}

TEST_F(SoundsTest, VariantsDifferAndEveryBuildIsTheSame) {
  // The service picks between variants for variety; identical twins would defeat that.
  const std::vector<std::vector<std::string>> groups = {
      {"ban1", "ban2"},
      {"metal1", "metal2"},
      {"net1", "net2"},
      {"shootBall1", "shootBall2"},
      {"tips0", "tips1", "tips2", "tips3", "tips4", "tips5"},
      {"click", "btnBack", "btnShortClick"},
      {"lobby", "game", "matchBattle", "challenge"}};
  for (const auto& group : groups)
    for (size_t a = 0; a < group.size(); ++a)
      for (size_t b = a + 1; b < group.size(); ++b)
        EXPECT_NE(Get(group[a]).samples, Get(group[b]).samples) << group[a] << " vs " << group[b];
  // Deterministic: a second build of a loop (after many other sounds) matches the first.
  EXPECT_EQ(content::MakeSound("matchBattle").samples, Get("matchBattle").samples);
  // The left side is a fresh build and the right one the clip cached by the loop above, so
  // anything carried over between builds, such as a running random state, would show.
  EXPECT_EQ(content::MakeSound("net2").samples, Get("net2").samples);
}

} // namespace
