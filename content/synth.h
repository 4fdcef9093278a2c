// A small synthesizer for the game's sounds: oscillators, envelopes, noise, filters and a
// float mix buffer that becomes an engine::AudioClip. Internal to content/.
#pragma once

#include "engine/audio_clip.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace content::synth {

inline constexpr float Rate = float(engine::ClipSampleRate);
inline constexpr float TwoPi = 6.28318530718f;

/// Frequency of a MIDI note number (69 = A4 = 440 Hz).
inline float Midi(float note) { return 440.f * std::exp2((note - 69.f) / 12.f); }

/// sin(2π·phase) for phase in cycles (any value; only the fraction counts). A folded odd
/// polynomial, accurate to about 4e-6: no table, no library call.
inline float Sine(float phase) {
  // Truncation instead of std::floor: without SSE4.1, floor is a library call per sample.
  float z = phase - float(int(phase));            // (-1, 1)
  z -= z > 0.5f ? 1.f : (z < -0.5f ? -1.f : 0.f); // [-0.5, 0.5]
  // Fold onto [-0.25, 0.25], where the series converges fast.
  if (z > 0.25f)
    z = 0.5f - z;
  else if (z < -0.25f)
    z = -0.5f - z;
  const float z2 = z * z;
  return z * (6.28318531f +
              z2 * (-41.3417022f + z2 * (81.6052493f + z2 * (-76.7058597f + z2 * 42.0575942f))));
}

/// Deterministic white noise in [-1, 1], so every start-up makes the same sounds.
struct Noise {
  uint32_t state = 0x9E3779B9u;
  explicit Noise(uint32_t seed = 1) : state(seed * 0x9E3779B9u + 0x7F4A7C15u) {}
  float Next() {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return float(int32_t(state)) * (1.f / 2147483648.f);
  }
};

/// One-pole low-pass; cheap smoothing for noise and tone colour.
struct LowPass {
  float a = 1, z = 0;
  void SetCutoff(float hz) { a = 1 - std::exp(-TwoPi * hz / Rate); }
  float Process(float x) { return z += a * (x - z); }
};

/// State-variable filter (Chamberlin); band-pass output, centre movable per sample.
struct BandPass {
  float low = 0, band = 0;
  float q = 1; // damping: smaller is narrower
  /// The tuning coefficient for a centre frequency (kept below a fifth of the rate, where
  /// this filter stays stable).
  static float Tune(float centreHz) {
    const float x = 3.14159265f * std::min(centreHz, Rate * 0.2f) / Rate;
    return 2 * (x - x * x * x * (1.f / 6.f) + x * x * x * x * x * (1.f / 120.f)); // 2·sin(x)
  }
  float Process(float x, float centreHz) { return ProcessTuned(x, Tune(centreHz)); }
  float ProcessTuned(float x, float f) {
    low += f * band;
    const float high = x - low - q * band;
    band += f * high;
    return band;
  }
};

/// Envelope: linear rise over `attack` s, then exponential fall with time constant `decay` s.
inline float Pluck(float t, float attack, float decay) {
  if (t < 0) return 0;
  if (t < attack) return t / attack;
  return std::exp(-(t - attack) / decay);
}
/// Envelope: rise over `attack`, hold to `length`, fall over `release` (all in seconds).
inline float Gate(float t, float attack, float length, float release) {
  if (t < 0) return 0;
  if (t < attack) return t / attack;
  if (t < length) return 1;
  if (t < length + release) return 1 - (t - length) / release;
  return 0;
}

enum class Wave {
  Sine,
  Triangle,
  Soft,  // a few odd harmonics: a rounded square, for buzzers and bass
  Brass, // a few harmonics of a saw: warm lead and fanfare tone
  Bell,  // two-operator FM with a falling index: chimes and glockenspiel
  Mallet // sine with a short bright attack: marimba-like plucks
};

/// How a note sounds: its wave, envelope and a touch of vibrato.
struct Voice {
  Wave wave = Wave::Sine;
  float attack = 0.005f; // s
  float decay = 0.3f;    // s, time constant after the attack; 0 = hold to the note's end
  float release = 0.05f; // s, after the note's length
  float vibratoHz = 0, vibratoCents = 0;
  float bellRatio = 3.5f; // FM: modulator frequency / carrier frequency
  float bellIndex = 2.f;  // FM: starting modulation depth
};

/// A mono mix in floats at Rate. `loop` buffers wrap writes past the end to the start, so a
/// note or echo ringing over the loop point continues seamlessly at the beginning.
class Buffer {
public:
  Buffer(float seconds, bool loop = false);
  size_t Size() const { return s_.size(); }
  bool Loops() const { return loop_; }
  float& At(size_t i) { return s_[i]; }
  float At(size_t i) const { return s_[i]; }
  const float* Data() const { return s_.data(); }
  /// Adds v at sample i: dropped past the end of a one-shot, wrapped in a loop.
  void Add(long i, float v) {
    if (loop_) {
      // Tails overrun the end by seconds at most, so a subtraction beats a division here.
      const long n = long(s_.size());
      while (i >= n)
        i -= n;
      while (i < 0)
        i += n;
      s_[size_t(i)] += v;
    } else if (i >= 0 && size_t(i) < s_.size()) {
      s_[size_t(i)] += v;
    }
  }
  /// Adds `count` values times `gain` starting at sample i, wrapping (loop) or clipping.
  void AddRange(long i, const float* v, long count, float gain = 1);
  std::vector<float>& Samples() { return s_; }

private:
  std::vector<float> s_;
  bool loop_;
};

/// Plays one note: `start` and `length` in seconds, frequency in Hz, peak amplitude `amp`.
void Note(Buffer& out, float start, float length, float freq, float amp, const Voice& voice);

/// A tone whose frequency glides exponentially from f0 to f1 over `glide` seconds.
void Sweep(Buffer& out, float start, float length, float f0, float f1, float glide, float amp,
           float attack, float decay, Wave wave = Wave::Sine);

/// Band-passed noise whose centre glides from c0 to c1 (Hz) over the length, under a gate.
void NoiseSweep(Buffer& out, float start, float length, float c0, float c1, float amp, float attack,
                float release, float q, uint32_t seed);

/// A drum hit: kick (pitch drop), snare (noise and body), hat (bright noise) or shaker.
enum class Drum { Kick, Snare, Hat, Shaker };
void Hit(Buffer& out, float start, Drum drum, float amp, uint32_t seed);

/// Mixes a rendered one-shot into `out` at `start` seconds, scaled by gain: drums in a loop are
/// rendered once and stamped, rather than synthesized for every hit.
void Stamp(Buffer& out, float start, const Buffer& sample, float gain);

/// Scales to the given peak (dBFS, less the mix headroom every clip leaves), fades the edges of
/// one-shots (loops are left whole, so their end still flows into their start) and converts to
/// 16-bit.
engine::AudioClip Finish(std::string name, Buffer& buf, float peakDb);

} // namespace content::synth
