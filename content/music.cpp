// The four music loops: eight bars each of chords, bass, a soft lead and light drums.
// Every part is written into a looping buffer, so whatever rings past the last bar (a pad's
// release, an echo) lands at the start and the loop's last sample flows into its first.
#include "content/sound_makers.h"
#include "content/synth.h"

#include <array>
#include <initializer_list>
#include <map>
#include <string>

namespace content {

using namespace synth;

namespace {

constexpr int Bars = 8;

struct Song {
  float bpm;
  int tonic; // MIDI note of the lead's tonic
  bool minor;
  std::array<int, Bars> chords; // scale degree (0 = tonic) of each bar's chord root
  // Lead, eight eighth-note steps a bar: '1'..'9' scale degrees up from the tonic ('8' is the
  // octave, '0' the note just below the tonic), '-' holds the previous note, '.' rests.
  std::array<const char*, Bars> lead;
  const char* bass; // eight steps a bar: 'R' root, 'F' fifth, 'O' octave up, '.' rest, '-' hold
  // Drums, sixteen steps a bar, 'x' a hit.
  const char* kick;
  const char* snare;
  const char* hat;
  Voice leadVoice;
  float leadLevel;
  bool comp;     // off-beat chord plucks (else a held pad)
  bool arpeggio; // sixteenth-note chord arpeggio under the lead (tension for the battle search)
};

const Voice PadVoice{Wave::Triangle, 0.12f, 0.f, 0.35f};
const Voice CompVoice{Wave::Mallet, 0.003f, 0.16f, 0.05f};
const Voice BassVoice{Wave::Soft, 0.006f, 0.28f, 0.06f};
const Voice ArpVoice{Wave::Mallet, 0.002f, 0.07f, 0.03f};

const Song Lobby{100,
                 72,
                 false,
                 {0, 5, 3, 4, 0, 5, 1, 4},
                 {"3-5-8-7-", "6---5-3-", "4-6-8-6-", "5---.---", "3-5-8-9-", "8-6-5-3-",
                  "2-4-6-4-", "5---7---"},
                 "R-.RF-.F",
                 "x.......x.x.....",
                 "....x.......x...",
                 "..x...x...x...x.",
                 {Wave::Mallet, 0.003f, 0.35f, 0.08f},
                 0.3f,
                 true,
                 false};

const Song Game{120,
                67,
                false,
                {0, 4, 5, 3, 0, 4, 5, 3},
                {"3-5-8-5-", "7-5-2-5-", "6-5-3-5-", "4-3-2---", "3-5-8-9-", "9-7-5-7-", "8-6-5-3-",
                 "2-3-4-5-"},
                "R-R-F-R-",
                "x...x...x...x...",
                "....x.......x...",
                "..x...x...x...x.",
                {Wave::Triangle, 0.01f, 0.f, 0.06f, 5.f, 10.f},
                0.28f,
                true,
                false};

const Song MatchBattle{128,
                       69,
                       true,
                       {0, 5, 2, 6, 0, 5, 2, 6},
                       {"5-.-5-3-", "6-8-6-5-", "3-5-7-5-", "7-4-2---", "8-.-8-7-", "6-8-6-8-",
                        "5-3-5-7-", "7-6-5-4-"},
                       "RRRRRRRR",
                       "x...x...x...x...",
                       "....x.......x...",
                       "x.x.x.x.x.x.x.x.",
                       {Wave::Brass, 0.015f, 0.f, 0.06f, 5.5f, 8.f},
                       0.16f,
                       false,
                       true};

const Song Challenge{112,
                     65,
                     false,
                     {0, 4, 5, 3, 0, 4, 3, 4},
                     {"5-3-1-3-", "5-7-9-7-", "6-8-6-3-", "4-6-8---", "8-5-3-5-", "7-5-2-5-",
                      "4-6-8-9-", "7---5---"},
                     "R..R..F.",
                     "x.....x.x.......",
                     "....x.......x...",
                     "..x...x...x...x.",
                     {Wave::Bell, 0.002f, 0.3f, 0.06f, 0, 0, 4.0f, 0.9f},
                     0.26f,
                     true,
                     false};

int ScaleNote(const Song& s, int degree) {
  static const int major[7] = {0, 2, 4, 5, 7, 9, 11};
  static const int minor[7] = {0, 2, 3, 5, 7, 8, 10};
  const int* scale = s.minor ? minor : major;
  const int octave = degree >= 0 ? degree / 7 : -((6 - degree) / 7);
  const int step = degree - octave * 7;
  return s.tonic + 12 * octave + scale[step];
}

/// Length of a hold: counts the '-' after step i of a pattern, within the bar.
int HeldSteps(const char* pattern, int i, int steps) {
  int n = 1;
  while (i + n < steps && pattern[i + n] == '-')
    ++n;
  return n;
}

/// Each drum rendered once; the loops stamp copies of them.
struct Kit {
  Buffer kick{0.35f}, snare{0.25f}, hat{0.13f}, shaker{0.23f};
  Kit() {
    Hit(kick, 0, Drum::Kick, 1, 1);
    Hit(snare, 0, Drum::Snare, 1, 2);
    Hit(hat, 0, Drum::Hat, 1, 3);
    Hit(shaker, 0, Drum::Shaker, 1, 4);
  }
};

/// Renders each distinct note or chord once and hands back the same samples when the song
/// plays it again: a loop repeats its chords and bass notes many times over.
class NoteCache {
public:
  /// `notes` sounded together for `length` seconds in `voice`, at unit level.
  const Buffer& Get(char part, std::initializer_list<int> notes, float length, const Voice& voice) {
    std::string key(1, part);
    for (int n : notes)
      key += char(n);
    key += std::to_string(int(length * 1000));
    auto it = cache_.find(key);
    if (it != cache_.end()) return it->second;
    Buffer b(length + voice.release + 0.01f);
    for (int n : notes)
      Note(b, 0, length, Midi(float(n)), 1, voice);
    return cache_.emplace(key, std::move(b)).first->second;
  }

private:
  std::map<std::string, Buffer> cache_;
};

void Render(const Song& s, Buffer& mix) {
  const Kit kit;
  NoteCache notes;
  const float beat = 60.f / s.bpm;
  const float bar = beat * 4, eighth = beat / 2, sixteenth = beat / 4;
  for (int b = 0; b < Bars; ++b) {
    const float t0 = bar * float(b);
    const int root = s.chords[size_t(b)];
    const int triad[3] = {ScaleNote(s, root) - 12, ScaleNote(s, root + 2) - 12,
                          ScaleNote(s, root + 4) - 12};
    // Harmony: a soft held pad, and off-beat plucks of the chord for the bouncier tunes.
    Stamp(mix, t0, notes.Get('P', {triad[0], triad[1], triad[2]}, bar, PadVoice),
          s.comp ? 0.035f : 0.07f);
    if (s.comp) {
      const Buffer& pluck = notes.Get('C', {triad[0], triad[1], triad[2]}, eighth, CompVoice);
      for (int step = 1; step < 8; step += 2)
        Stamp(mix, t0 + eighth * float(step), pluck, 0.07f);
    }
    if (s.arpeggio) {
      static const int order[4] = {0, 1, 2, 1};
      for (int step = 0; step < 16; ++step)
        Stamp(mix, t0 + sixteenth * float(step),
              notes.Get('A', {triad[order[step % 4]] + 12}, sixteenth, ArpVoice), 0.05f);
    }
    // Bass, two octaves under the chord.
    const int bassRoot = ScaleNote(s, root) - 24;
    for (int step = 0; step < 8; ++step) {
      const char c = s.bass[step];
      if (c != 'R' && c != 'F' && c != 'O') continue;
      const int note =
          c == 'R' ? bassRoot : (c == 'F' ? ScaleNote(s, root + 4) - 24 : bassRoot + 12);
      const int held = HeldSteps(s.bass, step, 8);
      Stamp(mix, t0 + eighth * float(step),
            notes.Get('B', {note}, eighth * float(held) * 0.9f, BassVoice), 0.3f);
    }
    // Lead, with a soft echo three eighths later: each repeat is the same note stamped again,
    // quieter, which is what a feedback delay does and costs no extra pass over the loop.
    const char* line = s.lead[size_t(b)];
    for (int step = 0; step < 8; ++step) {
      const char c = line[step];
      if (c < '0' || c > '9') continue;
      const int degree = c == '0' ? -1 : c - '1';
      const int held = HeldSteps(line, step, 8);
      const Buffer& note =
          notes.Get('L', {ScaleNote(s, degree)}, eighth * float(held) * 0.92f, s.leadVoice);
      float level = s.leadLevel;
      for (int repeat = 0; repeat < 4; ++repeat) {
        Stamp(mix, t0 + eighth * float(step + 3 * repeat), note, level);
        level *= repeat == 0 ? 0.35f : 0.3f;
      }
    }
    // Drums.
    for (int step = 0; step < 16; ++step) {
      const float t = t0 + sixteenth * float(step);
      if (s.kick[step] == 'x') Stamp(mix, t, kit.kick, 0.5f);
      if (s.snare[step] == 'x') Stamp(mix, t, kit.snare, 0.2f);
      if (s.hat[step] == 'x') Stamp(mix, t, kit.hat, 0.09f);
      if (step % 2 == 1) Stamp(mix, t, kit.shaker, 0.035f);
    }
  }
}

} // namespace

engine::AudioClip MakeMusic(const std::string& name, Tune tune) {
  const Song& song = tune == Tune::Lobby         ? Lobby
                     : tune == Tune::Game        ? Game
                     : tune == Tune::MatchBattle ? MatchBattle
                                                 : Challenge;
  const float seconds = 60.f / song.bpm * 4 * Bars;
  Buffer mix(seconds, true);
  Render(song, mix);
  // Moderate: music sits under the effects.
  return Finish(name, mix, -8);
}

} // namespace content
