// The OpenAL back end: the browser's sound (emscripten's OpenAL plays through Web Audio), and
// on the desktop openal-soft, where the tests run it on its null output. Each voice is a source
// plus that source's generation, as the mixer's channels are: a finished one-shot leaves its
// source stopped, the next Play may take it at once, and an old handle must not reach the new
// sound. Each clip is uploaded once, as one buffer, the first time it plays.
#include "engine/audio_backend.h"
#include "engine/log.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <climits>
#include <unordered_map>
#include <vector>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace engine {
namespace {

constexpr int MaxSourceCount = 128; // bounces, swishes and the music loop; fits in ChannelBits
constexpr int ChannelBits = 8;
constexpr int MaxGeneration = INT_MAX >> ChannelBits;

// The current context is process-wide, so only one back end may hold it.
bool openalAlive = false;

#ifdef __EMSCRIPTEN__
// Browsers keep a page's audio suspended until the player does something. Emscripten resumes it
// on the first key, mouse or touch-start, but a touch-start does not count as such a gesture,
// and the page may stop mouse events after touches; so the first tap, click or key of any kind
// (seen before the page's own handlers) resumes every context, and the listeners leave once
// sound runs.
EM_JS(void, ResumeAudioOnFirstGesture, (), {
  if (typeof document == 'undefined') return;
  var events = [ 'pointerdown', 'pointerup', 'touchend', 'mousedown', 'keydown', 'click' ];
  function resume() {
    var allRunning = true;
    if (typeof AL != 'undefined' && AL.contexts) {
      for (var id in AL.contexts) {
        var ctx = AL.contexts[id];
        if (ctx && ctx.audioCtx && ctx.audioCtx.state != 'running') {
          ctx.audioCtx.resume();
          allRunning = false;
        }
      }
    }
    if (allRunning) events.forEach(function(e) { document.removeEventListener(e, resume, true); });
  }
  events.forEach(function(e) { document.addEventListener(e, resume, true); });
});
#else
void ResumeAudioOnFirstGesture() {}
#endif

const char* ErrorText(ALenum error) {
  switch (error) {
  case AL_INVALID_NAME:
    return "invalid name";
  case AL_INVALID_ENUM:
    return "invalid enum";
  case AL_INVALID_VALUE:
    return "invalid value";
  case AL_INVALID_OPERATION:
    return "invalid operation";
  case AL_OUT_OF_MEMORY:
    return "out of memory";
  default:
    return "unknown error";
  }
}

class OpenALAudio final : public AudioBackend {
public:
  /// Opens the default device; check IsOpen afterwards.
  OpenALAudio() {
    openalAlive = true;
    device_ = alcOpenDevice(nullptr);
    if (!device_) {
      Debug::LogWarning("Audio: could not open an OpenAL device; playing silently");
      return;
    }
    context_ = alcCreateContext(device_, nullptr);
    if (!context_ || !alcMakeContextCurrent(context_)) {
      Debug::LogWarning("Audio: could not start an OpenAL context; playing silently");
      return;
    }
    alGetError(); // start from a clean error state
    open_ = true;
    ResumeAudioOnFirstGesture();
  }

  ~OpenALAudio() override {
    if (open_) {
      for (const Source& s : sources_) {
        alSourceStop(s.name); // no source may still read a buffer we delete below
        alSourcei(s.name, AL_BUFFER, 0);
        alDeleteSources(1, &s.name);
      }
      for (auto& entry : buffers_)
        alDeleteBuffers(1, &entry.second.buffer);
    }
    if (context_) {
      alcMakeContextCurrent(nullptr);
      alcDestroyContext(context_);
    }
    if (device_) alcCloseDevice(device_);
    openalAlive = false;
  }

  bool IsOpen() const { return open_; }

  Voice Play(const AudioClip& clip, float volume, bool loop) override {
    if (!open_) return 0;
    alGetError(); // what follows reads its own errors only
    DropReleasedBuffers();
    if (clip.samples.empty()) {
      Debug::LogWarning("Audio: clip '" + clip.name + "' has no samples; nothing to play");
      return 0;
    }
    ALuint buffer = BufferFor(clip);
    if (!buffer) return 0;
    int c = FreeSource();
    if (c < 0) {
      Debug::LogWarning("Audio: all " + std::to_string(MaxSourceCount) + " sources are busy; '" +
                        clip.name + "' not played");
      return 0;
    }
    Source& s = sources_[size_t(c)];
    alSourcei(s.name, AL_BUFFER, ALint(buffer));
    alSourcei(s.name, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
    alSourcef(s.name, AL_GAIN, ClampVolume(volume)); // before it starts: no loud first buffer
    alSourcePlay(s.name);
    if (ALenum error = alGetError(); error != AL_NO_ERROR) {
      Debug::LogWarning("Audio: could not play '" + clip.name + "' (" + ErrorText(error) + ")");
      alSourceStop(s.name);
      return 0;
    }
    s.generation = s.generation >= MaxGeneration ? 1 : s.generation + 1;
    return (s.generation << ChannelBits) | c;
  }

  void Stop(Voice v) override {
    if (const Source* s = Live(v)) alSourceStop(s->name);
  }

  void Pause(Voice v) override {
    const Source* s = Live(v);
    if (s && State(*s) == AL_PLAYING) alSourcePause(s->name);
  }

  void Resume(Voice v) override {
    const Source* s = Live(v);
    if (s && State(*s) == AL_PAUSED) alSourcePlay(s->name); // goes on from where it paused
  }

  void SetVolume(Voice v, float volume) override {
    if (const Source* s = Live(v)) alSourcef(s->name, AL_GAIN, ClampVolume(volume));
  }

  bool IsPlaying(Voice v) const override {
    const Source* s = Live(v);
    return s && State(*s) == AL_PLAYING;
  }

  bool IsPaused(Voice v) const override {
    const Source* s = Live(v);
    return s && State(*s) == AL_PAUSED;
  }

  double Position(Voice v) const override {
    const Source* s = Live(v);
    if (!s) return 0.0;
    // The device's own play position, in samples of the clip: it wraps with a loop and holds
    // while paused.
    ALint offset = 0;
    alGetSourcei(s->name, AL_SAMPLE_OFFSET, &offset);
    return offset > 0 ? double(offset) / ClipSampleRate : 0.0;
  }

private:
  struct Source {
    ALuint name = 0;
    int generation = 0;
  };

  struct CachedBuffer {
    const int16_t* source; // which samples it was made from, to notice a clip that changed
    size_t sourceCount;
    ALuint buffer;
  };

  static ALint State(const Source& s) {
    ALint state = AL_STOPPED;
    alGetSourcei(s.name, AL_SOURCE_STATE, &state);
    return state;
  }

  /// The source a voice still owns, or null when the handle is unknown, stale or finished.
  const Source* Live(Voice v) const {
    if (!open_ || v <= 0) return nullptr;
    const int c = v & ((1 << ChannelBits) - 1);
    if (c >= int(sources_.size())) return nullptr;
    const Source& s = sources_[size_t(c)];
    if (s.generation != (v >> ChannelBits)) return nullptr;
    const ALint state = State(s);
    return state == AL_PLAYING || state == AL_PAUSED ? &s : nullptr;
  }

  int FreeSource() {
    for (size_t c = 0; c < sources_.size(); ++c) {
      const ALint state = State(sources_[c]);
      if (state == AL_INITIAL || state == AL_STOPPED) return int(c);
    }
    if (sources_.size() >= size_t(MaxSourceCount)) return -1;
    Source s;
    alGenSources(1, &s.name);
    if (alGetError() != AL_NO_ERROR) return -1; // the device has no more to give
    // Sound in this game has no place: every source sits on the listener, unattenuated.
    alSourcei(s.name, AL_SOURCE_RELATIVE, AL_TRUE);
    alSource3f(s.name, AL_POSITION, 0.0f, 0.0f, 0.0f);
    sources_.push_back(s);
    return int(sources_.size()) - 1;
  }

  /// Takes a buffer off the sources that hold it (a buffer still attached to a source, even a
  /// stopped one, cannot be deleted). False, with nothing changed, when a voice still plays it
  /// and `stopVoices` is not set.
  bool DetachBuffer(ALuint buffer, bool stopVoices) {
    std::vector<ALuint> holders;
    for (const Source& s : sources_) {
      ALint attached = 0;
      alGetSourcei(s.name, AL_BUFFER, &attached);
      if (ALuint(attached) != buffer) continue;
      const ALint state = State(s);
      if (!stopVoices && (state == AL_PLAYING || state == AL_PAUSED)) return false;
      holders.push_back(s.name);
    }
    for (ALuint name : holders) {
      alSourceStop(name);
      alSourcei(name, AL_BUFFER, 0);
    }
    return true;
  }

  /// A clip whose samples were let go (music that has stopped) lets its copy here go too, so
  /// the device does not keep what the game has freed; it is uploaded again when next played.
  void DropReleasedBuffers() {
    for (auto it = buffers_.begin(); it != buffers_.end();) {
      if (!it->first->samples.empty() || !DetachBuffer(it->second.buffer, false)) {
        ++it;
        continue;
      }
      alDeleteBuffers(1, &it->second.buffer);
      it = buffers_.erase(it);
    }
  }

  ALuint BufferFor(const AudioClip& clip) {
    auto it = buffers_.find(&clip);
    if (it != buffers_.end()) {
      if (it->second.source == clip.samples.data() && it->second.sourceCount == clip.samples.size())
        return it->second.buffer;
      // Same clip object, new samples: the old copy goes, and whatever still plays it stops.
      DetachBuffer(it->second.buffer, true);
      alDeleteBuffers(1, &it->second.buffer);
      buffers_.erase(it);
    }
    ALuint buffer = 0;
    alGenBuffers(1, &buffer);
    alBufferData(buffer, AL_FORMAT_MONO16, clip.samples.data(),
                 ALsizei(clip.samples.size() * sizeof(int16_t)), ClipSampleRate);
    if (ALenum error = alGetError(); error != AL_NO_ERROR) {
      Debug::LogWarning("Audio: could not upload '" + clip.name + "' (" + ErrorText(error) + ")");
      if (alIsBuffer(buffer)) alDeleteBuffers(1, &buffer);
      alGetError();
      return 0;
    }
    buffers_.emplace(&clip, CachedBuffer{clip.samples.data(), clip.samples.size(), buffer});
    return buffer;
  }

  ALCdevice* device_ = nullptr;
  ALCcontext* context_ = nullptr;
  bool open_ = false;
  std::vector<Source> sources_;
  std::unordered_map<const AudioClip*, CachedBuffer> buffers_;
};

} // namespace

std::unique_ptr<AudioBackend> CreateOpenALAudio() {
  if (openalAlive) {
    Debug::LogWarning("Audio: an OpenAL back end already owns the device; use that one");
    return nullptr;
  }
  auto audio = std::make_unique<OpenALAudio>();
  if (!audio->IsOpen()) return nullptr; // its destructor undoes whatever half-opened
  return audio;
}

} // namespace engine
