// The headless back end: no device, but voices still start, pause, loop and finish on the frame
// loop's clock, so game code that waits for a jingle to end or checks the music behaves as it
// would with sound.
#include "engine/audio_backend.h"
#include "engine/log.h"

#include <climits>
#include <cmath>
#include <unordered_map>

namespace engine {
namespace {

class SilentAudio final : public AudioBackend {
public:
  Voice Play(const AudioClip& clip, float volume, bool loop) override {
    if (clip.samples.empty()) {
      Debug::LogWarning("Audio: clip '" + clip.name + "' has no samples; nothing to play");
      return 0;
    }
    Voice v = NextVoice();
    voices_[v] = VoiceState{clip.Length(), 0.0, ClampVolume(volume), loop, false};
    return v;
  }

  void Stop(Voice v) override { voices_.erase(v); }

  void Pause(Voice v) override {
    if (VoiceState* s = Find(v)) s->paused = true;
  }

  void Resume(Voice v) override {
    if (VoiceState* s = Find(v)) s->paused = false;
  }

  void SetVolume(Voice v, float volume) override {
    if (VoiceState* s = Find(v)) s->volume = ClampVolume(volume);
  }

  bool IsPlaying(Voice v) const override {
    const VoiceState* s = Find(v);
    return s && !s->paused;
  }

  bool IsPaused(Voice v) const override {
    const VoiceState* s = Find(v);
    return s && s->paused;
  }

  double Position(Voice v) const override {
    const VoiceState* s = Find(v);
    return s ? s->position : 0.0;
  }

  void Advance(double seconds) override {
    if (!(seconds > 0.0) || !std::isfinite(seconds)) return;
    for (auto it = voices_.begin(); it != voices_.end();) {
      VoiceState& s = it->second;
      if (!s.paused) {
        s.position += seconds;
        if (s.position >= s.length) {
          if (!s.loop) {
            it = voices_.erase(it); // a finished one-shot frees its handle
            continue;
          }
          s.position = std::fmod(s.position, s.length);
        }
      }
      ++it;
    }
  }

private:
  struct VoiceState {
    double length; // seconds, > 0
    double position;
    float volume;
    bool loop;
    bool paused;
  };

  Voice NextVoice() {
    // Handles only grow, so an old handle never names a newer sound. Wrapping after two
    // billion plays skips handles still in use.
    do {
      next_ = next_ == INT_MAX ? 1 : next_ + 1;
    } while (voices_.count(next_));
    return next_;
  }

  VoiceState* Find(Voice v) {
    auto it = voices_.find(v);
    return it == voices_.end() ? nullptr : &it->second;
  }
  const VoiceState* Find(Voice v) const {
    auto it = voices_.find(v);
    return it == voices_.end() ? nullptr : &it->second;
  }

  std::unordered_map<Voice, VoiceState> voices_;
  Voice next_ = 0;
};

} // namespace

std::unique_ptr<AudioBackend> CreateSilentAudio() { return std::make_unique<SilentAudio>(); }

} // namespace engine
