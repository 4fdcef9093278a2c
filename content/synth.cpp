#include "content/synth.h"

#include <algorithm>
#include <array>

namespace content::synth {
namespace {

// Notes are synthesized into this scratch first and then mixed in one go, which keeps the
// synthesis loop free of the buffer's wrapping rules. One per thread: clips are made on a
// worker at start-up while the main thread may make the one it needs first.
std::vector<float>& Scratch(size_t n) {
  thread_local std::vector<float> scratch;
  scratch.assign(n, 0.f);
  return scratch;
}

/// Sum of sin(h·θ)/h for h = 1..count (odd h only when `odd`), by the Chebyshev recurrence:
/// two sine evaluations however many harmonics.
float Harmonics(float phase, int count, bool odd) {
  const float s1 = Sine(phase), c2 = 2 * Sine(phase + 0.25f);
  float prev = 0, cur = s1, sum = s1;
  for (int h = 2; h <= count; ++h) {
    const float next = c2 * cur - prev;
    prev = cur;
    cur = next;
    if (!odd || (h & 1)) sum += cur / float(h);
  }
  return sum;
}

float Triangle(float phase) {
  float f = phase - float(int(phase));
  if (f < 0) f += 1;
  return 4 * std::abs(f - 0.5f) - 1;
}

} // namespace

Buffer::Buffer(float seconds, bool loop)
    : s_(size_t(std::max(0.f, seconds) * Rate + 0.5f), 0.f), loop_(loop) {}

void Buffer::AddRange(long i, const float* v, long count, float gain) {
  const long n = long(s_.size());
  if (n == 0) return;
  if (!loop_) {
    const long from = std::max(0L, -i), to = std::min(count, n - i);
    for (long k = from; k < to; ++k)
      s_[size_t(i + k)] += v[k] * gain;
    return;
  }
  i %= n;
  if (i < 0) i += n;
  long done = 0;
  while (done < count) { // contiguous runs up to the end of the loop, then from its start
    const long run = std::min(count - done, n - i);
    float* d = &s_[size_t(i)];
    for (long k = 0; k < run; ++k)
      d[k] += v[done + k] * gain;
    done += run;
    i = 0;
  }
}

namespace {

// The oscillator pass of Note, one copy per wave so the sample loop has no switch in it.
// Multiplies each envelope value in env[0..count) by the wave at that sample.
template <Wave W, bool Vibrato>
void Oscillate(float* env, long count, float freq, float amp, const Voice& v, int harmonics) {
  const float dt = 1.f / Rate;
  const float inc = freq * dt;
  // Vibrato depth as a frequency ratio, to first order (cents are small); it starts after the
  // attack so notes land in tune.
  const float vibrato = v.vibratoCents / 1200.f * 0.6931f;
  const long vibratoFrom = long(0.08f * Rate);
  float bellIndex = v.bellIndex * 0.159f, mallet = 0.35f;
  const float bellStep = std::exp(-dt / 0.12f), malletStep = std::exp(-dt / 0.03f);
  const float modInc = inc * v.bellRatio;
  float phase = 0, modPhase = 0, vibPhase = 0;
  const float vibInc = v.vibratoHz * dt;
  for (long n = 0; n < count; ++n) {
    float s;
    if constexpr (W == Wave::Sine)
      s = Sine(phase);
    else if constexpr (W == Wave::Triangle)
      s = Triangle(phase);
    else if constexpr (W == Wave::Soft)
      s = Harmonics(phase, harmonics, true) * 0.8f;
    else if constexpr (W == Wave::Brass)
      s = Harmonics(phase, harmonics, false) * 0.6f;
    else if constexpr (W == Wave::Bell) {
      s = Sine(phase + bellIndex * Sine(modPhase));
      bellIndex *= bellStep;
      modPhase += modInc;
    } else {
      s = Sine(phase) + mallet * Sine(phase * 4.f);
      mallet *= malletStep;
    }
    env[n] *= s * amp;
    float step = inc;
    if (Vibrato && n > vibratoFrom) {
      step *= 1 + vibrato * Sine(vibPhase);
      vibPhase += vibInc;
    }
    phase += step;
    // Keep the phases small so float precision does not wear the pitch down on long notes.
    if (phase > 64.f) {
      phase -= 64.f;
      modPhase -= float(int(modPhase));
    }
  }
}

} // namespace

void Note(Buffer& out, float start, float length, float freq, float amp, const Voice& v) {
  const long first = long(std::lround(start * Rate));
  long count = long((length + v.release) * Rate);
  if (count <= 0) return;
  const float dt = 1.f / Rate;
  std::vector<float>& env = Scratch(size_t(count));
  // The envelope first: a linear attack, then a decay (or a hold), then a linear release
  // after the note's length. Falling parts step by a constant factor: no exp per sample.
  const long attack = std::min(count, std::max(1L, long(v.attack * Rate)));
  for (long n = 0; n < attack; ++n)
    env[size_t(n)] = float(n) / float(attack);
  const float decayStep = v.decay > 0 ? std::exp(-dt / v.decay) : 1.f;
  float e = 1;
  for (long n = attack; n < count; ++n) {
    env[size_t(n)] = e;
    e *= decayStep;
    if (e < 1e-4f) { // faded out: the rest would add nothing audible
      count = n + 1;
      break;
    }
  }
  const long held = long(length * Rate);
  const float releaseInv = 1.f / std::max(v.release * Rate, 1.f);
  for (long n = std::max(held, 0L); n < count; ++n)
    env[size_t(n)] *= std::max(0.f, 1 - float(n - held) * releaseInv);
  // Harmonics above ~9 kHz are left out so high notes stay clean (no aliasing).
  const int harmonics = std::max(1, std::min(6, int(9000.f / std::max(freq, 1.f))));
  float* p = env.data();
  const bool vib = v.vibratoHz > 0 && v.vibratoCents > 0;
  switch (v.wave) {
  case Wave::Sine:
    (vib ? Oscillate<Wave::Sine, true> : Oscillate<Wave::Sine, false>)(p, count, freq, amp, v,
                                                                       harmonics);
    break;
  case Wave::Triangle:
    (vib ? Oscillate<Wave::Triangle, true> : Oscillate<Wave::Triangle, false>)(p, count, freq, amp,
                                                                               v, harmonics);
    break;
  case Wave::Soft:
    (vib ? Oscillate<Wave::Soft, true> : Oscillate<Wave::Soft, false>)(p, count, freq, amp, v,
                                                                       harmonics);
    break;
  case Wave::Brass:
    (vib ? Oscillate<Wave::Brass, true> : Oscillate<Wave::Brass, false>)(p, count, freq, amp, v,
                                                                         harmonics);
    break;
  case Wave::Bell:
    (vib ? Oscillate<Wave::Bell, true> : Oscillate<Wave::Bell, false>)(p, count, freq, amp, v,
                                                                       harmonics);
    break;
  case Wave::Mallet:
    (vib ? Oscillate<Wave::Mallet, true> : Oscillate<Wave::Mallet, false>)(p, count, freq, amp, v,
                                                                           harmonics);
    break;
  }
  out.AddRange(first, p, count);
}

void Sweep(Buffer& out, float start, float length, float f0, float f1, float glide, float amp,
           float attack, float decay, Wave wave) {
  const long first = long(std::lround(start * Rate));
  const long count = long(length * Rate);
  float phase = 0;
  const float dt = 1.f / Rate;
  const float ratio = std::log2(f1 / f0);
  for (long n = 0; n < count; ++n) {
    const float t = float(n) * dt;
    const float g = std::min(1.f, t / std::max(glide, 1e-4f));
    const float f = f0 * std::exp2(ratio * g);
    const float env = Pluck(t, attack, decay);
    const float s = wave == Wave::Triangle ? Triangle(phase) : Sine(phase);
    out.Add(first + n, s * env * amp);
    phase += f * dt;
  }
}

void NoiseSweep(Buffer& out, float start, float length, float c0, float c1, float amp, float attack,
                float release, float q, uint32_t seed) {
  const long first = long(std::lround(start * Rate));
  const long count = long((length + release) * Rate);
  Noise noise(seed);
  BandPass bp;
  bp.q = q;
  const float ratio = std::log2(c1 / c0);
  for (long n = 0; n < count; ++n) {
    const float t = float(n) / Rate;
    const float centre = c0 * std::exp2(ratio * std::min(1.f, t / length));
    const float env = Gate(t, attack, length, release);
    out.Add(first + n, bp.Process(noise.Next(), centre) * env * amp);
  }
}

void Hit(Buffer& out, float start, Drum drum, float amp, uint32_t seed) {
  const long first = long(std::lround(start * Rate));
  Noise noise(seed);
  switch (drum) {
  case Drum::Kick: {
    // A sine that drops from 130 to 48 Hz, with a tiny click for definition; a 1 ms rise
    // keeps the attack from stepping.
    float phase = 0;
    const long count = long(0.35f * Rate);
    for (long n = 0; n < count; ++n) {
      const float t = float(n) / Rate;
      const float f = 48.f + 82.f * std::exp(-t / 0.03f);
      const float env = std::min(1.f, t / 0.001f) * std::exp(-t / 0.11f);
      const float click = std::exp(-t / 0.004f) * noise.Next() * 0.15f;
      out.Add(first + n, (Sine(phase) * env + click * std::min(1.f, t / 0.001f)) * amp);
      phase += f / Rate;
    }
    break;
  }
  case Drum::Snare: {
    float phase = 0;
    BandPass bp;
    bp.q = 0.9f;
    const float tune = BandPass::Tune(2600.f);
    const long count = long(0.25f * Rate);
    for (long n = 0; n < count; ++n) {
      const float t = float(n) / Rate;
      const float rise = std::min(1.f, t / 0.001f);
      const float body = Sine(phase) * std::exp(-t / 0.04f) * 0.5f;
      const float snap = bp.ProcessTuned(noise.Next(), tune) * std::exp(-t / 0.07f) * 1.4f;
      out.Add(first + n, (body + snap) * rise * amp);
      phase += 185.f / Rate;
    }
    break;
  }
  case Drum::Hat:
  case Drum::Shaker: {
    const bool hat = drum == Drum::Hat;
    BandPass bp;
    bp.q = hat ? 0.7f : 1.2f;
    const float decay = hat ? 0.025f : 0.045f;
    const float tune = BandPass::Tune(hat ? 8500.f : 5500.f);
    const long count = long(decay * 5 * Rate);
    for (long n = 0; n < count; ++n) {
      const float t = float(n) / Rate;
      const float rise = std::min(1.f, t / (hat ? 0.0008f : 0.006f));
      out.Add(first + n, bp.ProcessTuned(noise.Next(), tune) * rise * std::exp(-t / decay) * amp);
    }
    break;
  }
  }
}

void Stamp(Buffer& out, float start, const Buffer& sample, float gain) {
  if (sample.Size() == 0) return;
  out.AddRange(long(std::lround(start * Rate)), sample.Data(), long(sample.Size()), gain);
}

// Every clip gives up this much of its own peak so that the loudest moments, a combo's swish,
// boom and cheer over the music or the fanfare over the battle loop, still sum below full scale.
constexpr float MixHeadroomDb = 5.0f;

engine::AudioClip Finish(std::string name, Buffer& buf, float peakDb) {
  engine::AudioClip clip;
  clip.name = std::move(name);
  auto& s = buf.Samples();
  if (s.empty()) return clip;
  if (!buf.Loops()) {
    // Edges: a short rise so the first sample is silent, and a longer fall to silence.
    const size_t in = std::min(s.size() / 4, size_t(0.0015f * Rate));
    const size_t out = std::min(s.size() / 3, size_t(0.02f * Rate));
    for (size_t i = 0; i < in; ++i)
      s[i] *= float(i) / float(in);
    for (size_t i = 0; i < out; ++i) {
      const float k = float(i) / float(out);
      s[s.size() - 1 - i] *= k * k;
    }
  }
  float peak = 0;
  for (float v : s)
    peak = std::max(peak, std::abs(v));
  const float target = std::pow(10.f, (peakDb - MixHeadroomDb) / 20.f) * 32767.f;
  const float gain = peak > 0 ? target / peak : 0.f;
  clip.samples.resize(s.size());
  for (size_t i = 0; i < s.size(); ++i)
    clip.samples[i] = int16_t(std::lround(std::clamp(s[i] * gain, -32767.f, 32767.f)));
  return clip;
}

} // namespace content::synth
