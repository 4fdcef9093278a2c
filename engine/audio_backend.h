// Sound output behind one small interface: the SDL_mixer device on desktop, a silent one for
// headless runs (it still keeps play state and positions, so game logic that asks "is the music
// playing?" behaves the same), and a recording one for tests.
#pragma once

#include "engine/audio_clip.h"

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

/// A sound output. Voices are handles of sounds started on it (0 = none); a finished one-shot's
/// handle simply stops playing. Handles are never reused while their owner might still hold
/// them, so calls with an old handle do nothing. Everything is called on the main thread.
/// The clips passed to Play must outlive the back end (content keeps them for the whole run).
class AudioBackend {
public:
  using Voice = int;
  virtual ~AudioBackend() = default;
  /// Starts a clip; volume 0..1 (clamped). 0 when it cannot start (empty clip, no free channel).
  virtual Voice Play(const AudioClip& clip, float volume, bool loop) = 0;
  virtual void Stop(Voice v) = 0;
  virtual void Pause(Voice v) = 0;
  virtual void Resume(Voice v) = 0;
  virtual void SetVolume(Voice v, float volume) = 0; // volume 0 keeps it playing, silently
  virtual bool IsPlaying(Voice v) const = 0; // started, not stopped/finished; paused = false
  virtual bool IsPaused(Voice v) const = 0;
  /// Seconds into the clip (wraps when looping); 0 for a voice that is no longer live.
  virtual double Position(Voice v) const = 0;
  /// Lets time pass for back ends without a device clock (silent, recording): the frame loop
  /// calls it with the frame's real (unscaled) time step. The mixer ignores it.
  virtual void Advance(double seconds) { (void)seconds; }
};

/// A volume as every back end takes it: 0..1, anything else (NaN included) clamped.
inline float ClampVolume(float volume) {
  if (!(volume > 0.0f)) return 0.0f;
  return volume < 1.0f ? volume : 1.0f;
}

/// SDL2_mixer on the default device; nullptr (and one log line) if no device opens, or if a
/// mixer back end already exists (the device and its channels are process-wide).
std::unique_ptr<AudioBackend> CreateMixerAudio();
/// OpenAL on the default device (the browser's Web Audio under emscripten); nullptr (and one log
/// line) if no device opens, or if an OpenAL back end already exists (the current context is
/// process-wide). The desktop game keeps the mixer; there only the tests and benchmarks link it.
std::unique_ptr<AudioBackend> CreateOpenALAudio();
/// Headless: keeps play state and positions, makes no sound, never touches SDL.
std::unique_ptr<AudioBackend> CreateSilentAudio();

/// For tests: a silent back end that also records every command (Play, Stop, Pause, Resume,
/// SetVolume). Queries and Advance are not recorded: they change nothing.
class RecordingAudio : public AudioBackend {
public:
  struct Call {
    std::string op;   // "Play", "Stop", "Pause", "Resume", "SetVolume"
    std::string clip; // name of the voice's clip ("" when the voice is unknown)
    float volume;     // the volume asked for (Play, SetVolume), else the voice's current one
    bool loop;
    Voice voice; // for Play, the handle it returned
    double at;   // seconds of Advance time when the call was made
  };

  RecordingAudio();
  ~RecordingAudio() override;

  const std::vector<Call>& Calls() const { return calls_; }
  void ClearCalls() { calls_.clear(); }

  Voice Play(const AudioClip& clip, float volume, bool loop) override;
  void Stop(Voice v) override;
  void Pause(Voice v) override;
  void Resume(Voice v) override;
  void SetVolume(Voice v, float volume) override;
  bool IsPlaying(Voice v) const override;
  bool IsPaused(Voice v) const override;
  double Position(Voice v) const override;
  void Advance(double seconds) override;

private:
  struct VoiceInfo {
    std::string clip;
    float volume;
    bool loop;
  };
  void Record(const char* op, Voice v, const float* volume);

  std::unique_ptr<AudioBackend> silent_;
  std::vector<Call> calls_;
  std::unordered_map<Voice, VoiceInfo> voices_; // live voices only
  double now_ = 0;
};

} // namespace engine
