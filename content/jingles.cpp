// Musical effects: perfect-basket chimes, battle stings, fanfares and unlock jingles.
// Notes are MIDI numbers; bells are two-operator FM, brass a few-harmonic saw.
#include "content/sound_makers.h"
#include "content/synth.h"

#include <initializer_list>

namespace content {

using namespace synth;

namespace {

const Voice Chime{Wave::Bell, 0.002f, 0.32f, 0.05f, 0, 0, 3.5f, 1.6f};
const Voice Glock{Wave::Bell, 0.001f, 0.4f, 0.05f, 0, 0, 4.0f, 1.0f};
const Voice Brass{Wave::Brass, 0.018f, 0.f, 0.08f, 5.5f, 12.f};
const Voice Marimba{Wave::Mallet, 0.002f, 0.18f, 0.04f};

/// Notes one after another, `step` seconds apart, each ringing `ring` seconds.
void Arpeggio(Buffer& b, float start, float step, float ring, std::initializer_list<int> notes,
              float amp, const Voice& v) {
  float t = start;
  for (int n : notes) {
    Note(b, t, ring, Midi(float(n)), amp, v);
    t += step;
  }
}

void Chord(Buffer& b, float start, float length, std::initializer_list<int> notes, float amp,
           const Voice& v) {
  for (int n : notes)
    Note(b, start, length, Midi(float(n)), amp, v);
}

} // namespace

engine::AudioClip MakeTip(const std::string& name, int variant) {
  Buffer b(1.0f);
  // A bright, high swish, then a quick rising chime; each variant is a different chord.
  NoiseSweep(b, 0, 0.12f, 3000, 8500, 0.45f, 0.015f, 0.12f, 0.9f, 101 + uint32_t(variant));
  static const int roots[6] = {84, 86, 88, 89, 91, 81};
  const int r = roots[variant % 6];
  if (variant == 5)
    Arpeggio(b, 0.08f, 0.06f, 0.6f, {r, r + 4, r + 7, r + 12}, 0.32f, Chime);
  else if (variant % 2 == 0)
    Arpeggio(b, 0.08f, 0.07f, 0.6f, {r, r + 4, r + 7}, 0.35f, Chime);
  else
    Arpeggio(b, 0.08f, 0.07f, 0.6f, {r + 7, r + 4, r + 12}, 0.35f, Chime);
  return Finish(name, b, -5);
}

engine::AudioClip MakeCountDown(const std::string& name) {
  Buffer b(0.14f);
  // A woodblock tick: two short partials and a click of noise.
  Note(b, 0, 0.06f, 1150, 1.0f, {Wave::Sine, 0.0008f, 0.022f, 0.02f});
  Note(b, 0, 0.04f, 2480, 0.35f, {Wave::Sine, 0.0008f, 0.012f, 0.02f});
  NoiseSweep(b, 0, 0.003f, 3500, 3000, 0.4f, 0.0005f, 0.005f, 0.8f, 111);
  return Finish(name, b, -6);
}

engine::AudioClip MakeBattleStart(const std::string& name) {
  Buffer b(0.8f);
  // "Go!": a bright chord stab over a kick, with a rising rush of noise into it.
  NoiseSweep(b, 0, 0.12f, 1200, 6000, 0.35f, 0.08f, 0.2f, 1.0f, 121);
  Chord(b, 0.08f, 0.22f, {72, 76, 79, 84}, 0.22f, {Wave::Brass, 0.006f, 0.25f, 0.25f});
  Hit(b, 0.08f, Drum::Kick, 0.7f, 123);
  Hit(b, 0.08f, Drum::Snare, 0.35f, 125);
  return Finish(name, b, -3);
}

engine::AudioClip MakeBattlePlay(const std::string& name) {
  Buffer b(0.95f);
  // The start sting: two rising brass notes and a shimmer.
  Note(b, 0, 0.14f, Midi(76), 0.3f, Brass);
  Note(b, 0.16f, 0.4f, Midi(81), 0.32f, Brass);
  Note(b, 0.16f, 0.4f, Midi(85), 0.2f, Brass);
  Arpeggio(b, 0.18f, 0.04f, 0.5f, {93, 97, 100}, 0.12f, Glock);
  NoiseSweep(b, 0.1f, 0.3f, 5000, 9000, 0.12f, 0.1f, 0.3f, 0.7f, 131);
  Hit(b, 0.16f, Drum::Kick, 0.5f, 133);
  return Finish(name, b, -4);
}

engine::AudioClip MakeBattleWin(const std::string& name) {
  Buffer b(1.9f);
  // Fanfare: a pickup run, then a held major chord with the top ringing out.
  Arpeggio(b, 0, 0.12f, 0.1f, {67, 72, 76}, 0.3f, Brass);
  Note(b, 0.36f, 0.14f, Midi(79), 0.3f, Brass);
  Chord(b, 0.56f, 0.85f, {72, 76, 79, 84}, 0.2f, Brass);
  Note(b, 0.56f, 0.9f, Midi(48), 0.35f, {Wave::Soft, 0.01f, 0.f, 0.3f});
  Arpeggio(b, 0.56f, 0.05f, 0.8f, {96, 100, 103, 108}, 0.1f, Glock);
  for (float t : {0.f, 0.12f, 0.24f, 0.36f})
    Hit(b, t, Drum::Snare, 0.18f, 141 + uint32_t(t * 100));
  Hit(b, 0.56f, Drum::Kick, 0.6f, 147);
  return Finish(name, b, -4);
}

engine::AudioClip MakeBattleLose(const std::string& name) {
  Buffer b(1.9f);
  // The sad trombone: four falling notes, the last one sagging and wobbling.
  const Voice wah{Wave::Brass, 0.03f, 0.f, 0.1f, 5.f, 25.f};
  const int notes[3] = {67, 66, 65};
  for (int i = 0; i < 3; ++i)
    Note(b, 0.3f * float(i), 0.24f, Midi(float(notes[i])), 0.4f, wah);
  // The last note sags a semitone while it wobbles.
  const long first = long(0.9f * Rate), count = long(0.85f * Rate);
  float phase = 0;
  for (long n = 0; n < count; ++n) {
    const float t = float(n) / Rate;
    const float f = Midi(64.f - 1.2f * std::min(1.f, t / 0.7f)) * (1 + 0.012f * Sine(5.5f * t));
    const float env = Gate(t, 0.03f, 0.6f, 0.25f);
    float s = 0;
    for (int h = 1; h <= 5; ++h)
      s += Sine(phase * float(h)) / float(h);
    b.Add(first + n, s * 0.6f * 0.4f * env);
    phase += f / Rate;
  }
  return Finish(name, b, -5);
}

engine::AudioClip MakeCheckIn(const std::string& name) {
  Buffer b(0.9f);
  Note(b, 0, 0.5f, Midi(88), 0.4f, Chime);
  Note(b, 0.13f, 0.6f, Midi(93), 0.4f, Chime);
  return Finish(name, b, -5);
}

engine::AudioClip MakeMatchFound(const std::string& name) {
  Buffer b(1.1f);
  // An opponent was found: a quick rising sparkle landing on a bright chord.
  Arpeggio(b, 0, 0.06f, 0.5f, {72, 76, 79, 84, 88}, 0.28f, Marimba);
  Chord(b, 0.3f, 0.5f, {84, 88, 91}, 0.16f, Glock);
  NoiseSweep(b, 0.05f, 0.3f, 5000, 9500, 0.08f, 0.1f, 0.3f, 0.7f, 151);
  return Finish(name, b, -5);
}

engine::AudioClip MakeChallengeSuccess(const std::string& name) {
  Buffer b(1.4f);
  Arpeggio(b, 0, 0.1f, 0.12f, {72, 76, 79}, 0.28f, Marimba);
  Chord(b, 0.3f, 0.7f, {76, 79, 84}, 0.18f, Brass);
  Note(b, 0.3f, 0.8f, Midi(48), 0.3f, {Wave::Soft, 0.01f, 0.f, 0.25f});
  Arpeggio(b, 0.3f, 0.05f, 0.7f, {96, 100, 103}, 0.1f, Glock);
  return Finish(name, b, -5);
}

engine::AudioClip MakeChallengeFail(const std::string& name) {
  Buffer b(1.3f);
  // Down a minor arpeggio, soft and short: a miss, not a punishment.
  const Voice soft{Wave::Triangle, 0.01f, 0.35f, 0.15f};
  Arpeggio(b, 0, 0.18f, 0.3f, {69, 64, 60}, 0.45f, soft);
  Note(b, 0.54f, 0.55f, Midi(57), 0.45f, soft);
  Note(b, 0.54f, 0.55f, Midi(45), 0.3f, {Wave::Soft, 0.02f, 0.f, 0.2f});
  return Finish(name, b, -6);
}

engine::AudioClip MakeUnlock(const std::string& name, bool inGame) {
  if (inGame) {
    Buffer b(1.05f);
    Arpeggio(b, 0, 0.07f, 0.5f, {79, 84, 88, 91}, 0.3f, Glock);
    Chord(b, 0.28f, 0.5f, {79, 84, 88}, 0.14f, Chime);
    NoiseSweep(b, 0.1f, 0.3f, 6000, 10000, 0.08f, 0.1f, 0.3f, 0.7f, 161);
    return Finish(name, b, -5);
  }
  Buffer b(1.7f);
  // The shop's new-ball jingle: a two-octave glockenspiel run, a warm chord and sparkle.
  Arpeggio(b, 0, 0.06f, 0.6f, {72, 74, 76, 79, 81, 84, 86, 88, 91, 96}, 0.22f, Glock);
  Chord(b, 0.6f, 0.7f, {72, 76, 79, 84}, 0.16f, Brass);
  Note(b, 0.6f, 0.8f, Midi(48), 0.3f, {Wave::Soft, 0.01f, 0.f, 0.3f});
  NoiseSweep(b, 0.5f, 0.5f, 7000, 11000, 0.08f, 0.1f, 0.4f, 0.7f, 163);
  return Finish(name, b, -5);
}

} // namespace content
