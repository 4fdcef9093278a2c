// Short game effects: the ball's impacts, the net's swish, buttons, buzzers and the whistle.
// Each is a few layered partials; loudness is set by each clip's peak (dBFS) in Finish.
#include "content/sound_makers.h"
#include "content/synth.h"

namespace content {

using namespace synth;

engine::AudioClip MakeBoardThud(const std::string& name, int variant) {
  Buffer b(0.4f);
  const float body = variant == 0 ? 96.f : 112.f;
  // The hollow knock of the board: a dropping low body, two panel modes, and the contact.
  Sweep(b, 0, 0.4f, body * 1.35f, body, 0.03f, 1.0f, 0.002f, 0.09f);
  Note(b, 0, 0.2f, body * 3.3f, 0.32f, {Wave::Sine, 0.001f, 0.05f, 0.02f});
  Note(b, 0, 0.2f, body * 5.6f, 0.16f, {Wave::Sine, 0.001f, 0.03f, 0.02f});
  NoiseSweep(b, 0, 0.012f, 1400, 700, 1.2f, 0.001f, 0.03f, 1.1f, 11 + uint32_t(variant));
  return Finish(name, b, -3);
}

engine::AudioClip MakeGroundThud(const std::string& name) {
  Buffer b(0.32f);
  // A soft, rubbery bounce: low and short, with only a little contact noise.
  Sweep(b, 0, 0.32f, 82, 48, 0.06f, 1.0f, 0.003f, 0.08f);
  Note(b, 0, 0.1f, 190, 0.18f, {Wave::Sine, 0.002f, 0.03f, 0.02f});
  NoiseSweep(b, 0, 0.015f, 600, 300, 0.6f, 0.002f, 0.03f, 1.4f, 21);
  return Finish(name, b, -5);
}

engine::AudioClip MakeRimClang(const std::string& name, int variant) {
  Buffer b(0.75f);
  const float f0 = variant == 0 ? 610.f : 730.f;
  // Ring modes of a steel hoop: inharmonic partials, the higher ones dying sooner. The first
  // is doubled a few hertz apart so it shimmers as real metal does.
  const float ratio[5] = {1.f, 2.32f, 4.25f, 6.63f, 9.38f};
  const float level[5] = {1.f, 0.6f, 0.42f, 0.28f, 0.18f};
  const float decay[5] = {0.32f, 0.22f, 0.15f, 0.1f, 0.07f};
  for (int i = 0; i < 5; ++i)
    Note(b, 0, 0.7f, f0 * ratio[i], level[i], {Wave::Sine, 0.001f, decay[i], 0.02f});
  Note(b, 0, 0.7f, f0 + 3.5f, 0.5f, {Wave::Sine, 0.001f, 0.28f, 0.02f});
  NoiseSweep(b, 0, 0.006f, 5000, 3000, 0.8f, 0.0005f, 0.01f, 0.8f, 31 + uint32_t(variant));
  return Finish(name, b, -5);
}

engine::AudioClip MakeSwish(const std::string& name, int variant) {
  Buffer b(0.45f);
  // Air through the net: band-passed noise that brightens as the ball drops, then settles.
  const float up = variant == 0 ? 5200.f : 6200.f;
  NoiseSweep(b, 0, 0.16f, 1800, up, 1.0f, 0.02f, 0.05f, 1.0f, 41 + uint32_t(variant));
  NoiseSweep(b, 0.12f, 0.14f, up, 2600, 0.8f, 0.01f, 0.12f, 1.2f, 43 + uint32_t(variant));
  // The cords flick: a few tiny ticks inside the swish.
  for (int i = 0; i < 4; ++i)
    NoiseSweep(b, 0.05f + 0.045f * float(i) + 0.01f * float(variant), 0.004f, 7000, 6000, 0.5f,
               0.0005f, 0.01f, 0.6f, 47 + uint32_t(i));
  return Finish(name, b, -6);
}

engine::AudioClip MakeHop(const std::string& name, int variant) {
  Buffer b(0.22f);
  // A soft whoosh with a friendly rising "bloop" inside it.
  const float f0 = variant == 0 ? 260.f : 330.f;
  NoiseSweep(b, 0, 0.1f, 600, 1500, 0.5f, 0.02f, 0.08f, 1.3f, 51 + uint32_t(variant));
  Sweep(b, 0, 0.2f, f0, f0 * 2.f, 0.09f, 0.8f, 0.004f, 0.05f);
  return Finish(name, b, -7);
}

engine::AudioClip MakeClick(const std::string& name, int variant) {
  // 0: the ordinary click; 1: the softer, lower back-click; 2: a very short tick.
  const float length = variant == 2 ? 0.045f : 0.08f;
  Buffer b(length);
  if (variant == 0) {
    Sweep(b, 0, length, 950, 620, 0.015f, 1.0f, 0.0008f, 0.014f);
    NoiseSweep(b, 0, 0.003f, 4000, 3000, 0.3f, 0.0005f, 0.004f, 0.8f, 61);
    return Finish(name, b, -9);
  }
  if (variant == 1) {
    Sweep(b, 0, length, 640, 420, 0.02f, 1.0f, 0.0015f, 0.018f);
    return Finish(name, b, -12);
  }
  Note(b, 0, 0.03f, 1500, 1.0f, {Wave::Triangle, 0.0005f, 0.007f, 0.005f});
  return Finish(name, b, -11);
}

engine::AudioClip MakeNoMoney(const std::string& name) {
  Buffer b(0.42f);
  // Two short low buzzes: "uh-uh".
  const Voice buzz{Wave::Soft, 0.006f, 0.f, 0.03f};
  Note(b, 0, 0.11f, 150, 0.6f, buzz);
  Note(b, 0, 0.11f, 151.5f, 0.4f, buzz); // a beating second voice makes it buzz
  Note(b, 0.19f, 0.16f, 140, 0.6f, buzz);
  Note(b, 0.19f, 0.16f, 141.5f, 0.4f, buzz);
  return Finish(name, b, -7);
}

engine::AudioClip MakeWhistleTrill(const std::string& name) {
  Buffer b(0.55f);
  // A referee's pea whistle: a high tone warbling fast as the pea rattles, with some breath.
  const long count = long(0.5f * Rate);
  float phase = 0;
  Noise breath(71);
  BandPass bp;
  bp.q = 0.5f;
  const float airTune = BandPass::Tune(3200.f);
  for (long n = 0; n < count; ++n) {
    const float t = float(n) / Rate;
    const float trill = Sine(27.f * t);
    const float f = 2750.f + 170.f * trill;
    const float env = Gate(t, 0.02f, 0.4f, 0.08f);
    const float tone = Sine(phase) * (0.75f + 0.25f * trill) + 0.12f * Sine(phase * 2);
    const float air = bp.ProcessTuned(breath.Next(), airTune) * 0.18f;
    b.Add(n, (tone + air) * env);
    phase += f / Rate;
  }
  return Finish(name, b, -6);
}

engine::AudioClip MakeBoom(const std::string& name) {
  Buffer b(1.05f);
  // Fire catching: a whoosh that swells and darkens, under a deep boom.
  NoiseSweep(b, 0, 0.25f, 2800, 380, 1.0f, 0.08f, 0.6f, 1.3f, 81);
  Sweep(b, 0.05f, 1.0f, 70, 36, 0.4f, 1.3f, 0.01f, 0.32f);
  Hit(b, 0.05f, Drum::Kick, 0.6f, 83);
  return Finish(name, b, -3);
}

engine::AudioClip MakeTimeUp(const std::string& name) {
  Buffer b(0.85f);
  // The end-of-time horn: two soft buzzing tones a minor third apart, slightly detuned.
  const Voice horn{Wave::Soft, 0.012f, 0.f, 0.16f};
  Note(b, 0, 0.55f, 233, 0.5f, horn);
  Note(b, 0, 0.55f, 234.5f, 0.3f, horn);
  Note(b, 0, 0.55f, 277, 0.4f, horn);
  return Finish(name, b, -5);
}

} // namespace content
