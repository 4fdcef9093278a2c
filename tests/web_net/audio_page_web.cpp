// A page that runs the OpenAL back end on the browser's Web Audio and reports on the console:
// one "PASS name" or "FAIL name: why" line a step, then "DONE failures=N". run.mjs opens it with
// autoplay allowed; with "?gesture" it waits for the sound to be resumed by a tap first.
#include "engine/audio_backend.h"
#include "engine/log.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <emscripten.h>
#include <functional>
#include <string>
#include <vector>

using namespace engine;
using Clock = std::chrono::steady_clock;
using Voice = AudioBackend::Voice;

namespace {

AudioClip Tone(const char* name, double seconds) {
  AudioClip clip;
  clip.name = name;
  clip.samples.resize(size_t(seconds * ClipSampleRate));
  for (size_t i = 0; i < clip.samples.size(); ++i)
    clip.samples[i] = int16_t(3000 * std::sin(double(i) * 0.05));
  return clip;
}

std::unique_ptr<AudioBackend> audio;
AudioClip music = Tone("music", 1.0);
AudioClip tick = Tone("tick", 0.05);
AudioClip shortLoop = Tone("shortLoop", 0.1);
int failures = 0;

void Check(const std::string& name, bool ok, const std::string& detail = "") {
  if (ok) {
    std::printf("PASS %s\n", name.c_str());
  } else {
    ++failures;
    std::printf("FAIL %s%s%s\n", name.c_str(), detail.empty() ? "" : ": ", detail.c_str());
  }
}

// Steps run one after another, each a set time after the one before, on the device clock.
struct Step {
  double after; // seconds since the previous step ended
  std::function<void()> run;
};
std::vector<Step> steps;
size_t current = 0;
Clock::time_point stepStart;
Voice loopVoice = 0, a = 0, b = 0, wrapping = 0;
double heldAt = 0;

EM_JS(int, AudioRunning, (), {
  if (typeof AL == 'undefined' || !AL.contexts) return 0;
  for (var id in AL.contexts)
    if (AL.contexts[id].audioCtx.state == 'running') return 1;
  return 0;
});

// As the game's window does, touches are kept from scrolling or zooming the page, which also
// keeps the browser from making mouse events of them.
EM_JS(void, KeepTouchesFromThePage, (), {
  [ 'touchstart', 'touchend' ].forEach(function(type) {
    document.addEventListener(type, function(e) { e.preventDefault(); }, {passive : false});
  });
});

void Frame() {
  if (current >= steps.size()) return;
  if (Clock::now() - stepStart < std::chrono::duration<double>(steps[current].after)) return;
  steps[current].run();
  stepStart = Clock::now();
  if (++current == steps.size()) {
    audio.reset();
    std::printf("DONE failures=%d\n", failures);
    emscripten_cancel_main_loop();
  }
}

} // namespace

int main() {
  Debug::SetEcho(true);
  const bool gesture = std::string(emscripten_run_script_string("location.search")) == "?gesture";
  audio = CreateOpenALAudio();
  Check("the browser's sound opens", audio != nullptr);
  if (!audio) {
    std::printf("DONE failures=%d\n", failures);
    return 0;
  }
  if (gesture) {
    KeepTouchesFromThePage();
    // Before any gesture the page's sound is held; the first tap must start it.
    Check("sound waits for a gesture", !AudioRunning());
    steps.push_back({0.0, [] { std::printf("READY for a tap\n"); }});
    steps.push_back({1.0, [] { Check("the first tap starts the sound", AudioRunning()); }});
  }
  steps.push_back({0.0, [] {
                     loopVoice = audio->Play(music, 0.5f, true);
                     a = audio->Play(tick, 1.0f, false);
                     b = audio->Play(tick, 1.0f, false);
                     wrapping = audio->Play(shortLoop, 0.0f, true); // silent loops still run
                     Check("voices start, each its own", loopVoice && a && b && a != b &&
                                                             audio->IsPlaying(a) &&
                                                             audio->IsPlaying(b));
                   }});
  steps.push_back(
      {0.4, [] {
         Check("one-shots finish on the device clock",
               !audio->IsPlaying(a) && !audio->IsPlaying(b) && audio->Position(a) == 0.0);
         const double at = audio->Position(wrapping);
         Check("a silent loop keeps playing and wraps",
               audio->IsPlaying(wrapping) && at >= 0.0 && at <= 0.1, "at " + std::to_string(at));
         const double music = audio->Position(loopVoice);
         Check("the music's position moves", music > 0.2 && music < 1.0,
               "at " + std::to_string(music));
         audio->Pause(loopVoice);
         heldAt = audio->Position(loopVoice);
       }});
  steps.push_back({0.3, [] {
                     Check("a paused voice holds its place",
                           audio->IsPaused(loopVoice) && !audio->IsPlaying(loopVoice) &&
                               std::abs(audio->Position(loopVoice) - heldAt) < 0.01,
                           std::to_string(heldAt) + " -> " +
                               std::to_string(audio->Position(loopVoice)));
                     audio->Resume(loopVoice);
                   }});
  steps.push_back({0.2, [] {
                     const double at = audio->Position(loopVoice);
                     Check("a resumed voice goes on from there",
                           audio->IsPlaying(loopVoice) && at > heldAt + 0.05,
                           std::to_string(heldAt) + " -> " + std::to_string(at));
                     audio->Stop(loopVoice);
                     const Voice next = audio->Play(tick, 1.0f, false);
                     audio->Stop(loopVoice); // the old handle must not reach the new sound
                     audio->Pause(a);
                     Check("old handles do nothing", next != loopVoice && audio->IsPlaying(next) &&
                                                         !audio->IsPlaying(loopVoice));
                   }});
  stepStart = Clock::now();
  emscripten_set_main_loop(Frame, 0, 0);
}
