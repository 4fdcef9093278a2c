// Sound for game objects: the process-wide output, named clips, and the AudioSource component.
#pragma once

#include "engine/audio_backend.h"
#include "engine/object.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Audio {
public:
  /// Installs the output (mixer, silent or recording); null installs the silent one.
  static void SetBackend(std::unique_ptr<AudioBackend> backend);
  static AudioBackend& Backend();
  template <class T> static T* BackendAs() { return dynamic_cast<T*>(&Backend()); }
};

/// Named clips, synthesized on first request (or ahead of time on a worker thread by Warm).
/// Clips live for the whole process, so back ends may keep pointers to them.
class Clips {
public:
  using Factory = std::function<AudioClip()>;
  static void Register(const std::string& name, Factory factory);
  /// The clip of that name (its samples may not be made yet); nullptr (logged once) when unknown.
  static const AudioClip* Get(std::string_view name);
  /// Makes sure a registered clip's samples exist (waits for the worker, or builds it now).
  /// Sources call it before playing; clips made elsewhere pass through.
  static void Ensure(const AudioClip* clip);
  /// Starts building every registered clip on a worker thread; Get waits for one in progress.
  static void WarmAsync();
  /// Where no thread can be started, WarmAsync only lines the clips up: this builds some of them
  /// on the calling thread, for about this long (at least one). Does nothing otherwise.
  static void WarmStep(double budgetSeconds);
  static void WaitForWarm();
};

class AudioSource : public Component {
public:
  const AudioClip* clip = nullptr;
  float volume = 1.0f;
  bool loop = false;

  void Play();
  void Stop();
  void Pause();
  void UnPause();
  bool isPlaying() const;
  bool isPaused() const;
  /// Seconds into the clip of the current voice.
  double time() const;
  void SetVolume(float v);
  /// Plays a clip once on top of whatever this source plays. The same clip again within
  /// MinRepeatSeconds (real time) is dropped: a flood of one sound is noise, not hits.
  void PlayOneShot(const AudioClip& oneShot, float volumeScale = 1.0f);
  static constexpr double MinRepeatSeconds = 0.1;
  /// The clip the current voice plays (Play remembers it, so a changed `clip` field is seen).
  const AudioClip* playingClip() const { return playingClip_; }

  void OnDestroy() override;

private:
  AudioBackend::Voice voice_ = 0;
  const AudioClip* playingClip_ = nullptr;
  std::vector<AudioBackend::Voice> oneShots_;
  std::vector<std::pair<const AudioClip*, double>> lastStarts_; // clip, unscaled time
};

} // namespace engine
