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
  /// Always: made ahead and kept. WhenNamed (effects only some scenes play, such as a battle's
  /// ends): made on a worker when a scene names it (MakeAhead), or when first played if none
  /// did, and kept; where there are no threads, made ahead as Always is. WhilePlayed (long music
  /// loops, of which one plays at a time): made on a worker when a scene names it or a source
  /// starts it, and let go once no source plays it and another WhilePlayed clip starts.
  enum class Keep { Always, WhenNamed, WhilePlayed };
  static void Register(const std::string& name, Factory factory, Keep keep = Keep::Always);
  /// The clip of that name (its samples may not be made yet); nullptr (logged once) when unknown.
  static const AudioClip* Get(std::string_view name);
  /// Makes sure a registered clip's samples exist (waits for the worker, or builds it now).
  /// Sources call it before playing; clips made elsewhere pass through.
  static void Ensure(const AudioClip* clip);
  /// Starts building every registered clip on a worker thread; Get waits for one in progress.
  static void WarmAsync();
  /// Starts making these clips on a worker where they are not made yet: a scene names the
  /// music and the WhenNamed effects it can play, so that no frame has to make them. Unknown
  /// names are skipped.
  static void MakeAhead(const std::vector<std::string>& names);
  /// Whether a clip's samples exist, so playing it waits for nothing.
  static bool Ready(const AudioClip* clip);
  /// Starts the sources that were waiting for their clip, once it is made (each frame).
  static void StartWaiting();
  /// Where no thread can be started, WarmAsync only lines the clips up: this builds some of them
  /// on the calling thread, for about this long (at least one). Does nothing otherwise.
  static void WarmStep(double budgetSeconds);
  static void WaitForWarm();
  /// A source starts or stops playing a clip (see Keep::WhilePlayed).
  static void Hold(const AudioClip* clip);
  static void Unhold(const AudioClip* clip);
};

class AudioSource : public Component {
public:
  const AudioClip* clip = nullptr;
  float volume = 1.0f;
  bool loop = false;

  /// Starts the clip. A music loop still being made on a worker starts once it is made (a frame
  /// or two later); meanwhile the source counts as playing, and pausing or stopping it holds.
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
  ~AudioSource() override;

private:
  friend class Clips;
  void StartNow();
  AudioBackend::Voice voice_ = 0;
  bool waiting_ = false, waitingPaused_ = false; // for its clip to be made
  const AudioClip* playingClip_ = nullptr;
  std::vector<AudioBackend::Voice> oneShots_;
  std::vector<std::pair<const AudioClip*, double>> lastStarts_; // clip, unscaled time
};

} // namespace engine
