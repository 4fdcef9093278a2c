// What one Play costs on the back ends with a device: a one-shot of a clip already in the
// device's memory, started and stopped, on OpenAL (the browser's back end; openal-soft's null
// output here) beside SDL_mixer (the desktop's; SDL's dummy driver). The first Play of a clip
// also uploads it; BM_AudioFirstPlay measures that with a fresh clip each time.
#include "engine/audio_backend.h"
#include "engine/log.h"

#include <SDL.h>
#include <benchmark/benchmark.h>
#include <cmath>
#include <list>

namespace {

using engine::AudioBackend;
using engine::AudioClip;

AudioClip Tone(double seconds) {
  AudioClip clip;
  clip.name = "tone";
  clip.samples.resize(size_t(seconds * engine::ClipSampleRate));
  for (size_t i = 0; i < clip.samples.size(); ++i)
    clip.samples[i] = int16_t(6000 * std::sin(double(i) * 0.06));
  return clip;
}

std::unique_ptr<AudioBackend> Open(benchmark::State& state, bool openal) {
  if (!SDL_getenv("SDL_AUDIODRIVER")) SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
  if (!SDL_getenv("ALSOFT_DRIVERS")) SDL_setenv("ALSOFT_DRIVERS", "null", 1);
  engine::Debug::SetEcho(false);
  auto audio = openal ? engine::CreateOpenALAudio() : engine::CreateMixerAudio();
  if (!audio) state.SkipWithError("no audio device");
  return audio;
}

void BM_AudioPlay(benchmark::State& state) {
  auto audio = Open(state, state.range(0) == 1);
  if (!audio) return;
  const AudioClip thud = Tone(0.3);            // about the length of a bounce
  audio->Stop(audio->Play(thud, 1.0f, false)); // uploaded before timing
  for (auto _ : state) {
    const AudioBackend::Voice v = audio->Play(thud, 0.8f, false);
    benchmark::DoNotOptimize(v);
    audio->Stop(v);
  }
}
BENCHMARK(BM_AudioPlay)->ArgName("openal")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_AudioFirstPlay(benchmark::State& state) {
  auto audio = Open(state, state.range(0) == 1);
  if (!audio) return;
  std::list<AudioClip> clips; // back ends key clips by address: each must stay where it is
  for (auto _ : state) {
    state.PauseTiming();
    clips.push_back(Tone(0.3));
    state.ResumeTiming();
    audio->Stop(audio->Play(clips.back(), 0.8f, false));
  }
}
BENCHMARK(BM_AudioFirstPlay)
    ->ArgName("openal")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(300)
    ->Unit(benchmark::kMicrosecond);

} // namespace
