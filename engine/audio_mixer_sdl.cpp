// The desktop back end on SDL2_mixer. Each voice is a mixer channel plus that channel's
// generation: a one-shot ends on the audio thread without telling us, and its channel may be
// reused at once, so a handle only acts while its generation is still the channel's current one.
#include "engine/audio_backend.h"
#include "engine/log.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <algorithm>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstring>
#include <unordered_map>
#include <vector>
#if defined(__linux__) && !defined(__ANDROID__)
#include <dlfcn.h>
#endif

namespace engine {
namespace {

constexpr int DeviceRate = 44100;       // Hz, the clips' own rate: no resampling in the usual case
constexpr int DeviceChannels = 2;       // stereo
constexpr int DeviceBufferFrames = 512; // ~12 ms: taps must sound at once
constexpr int FirstChannelCount = 32;   // plenty for bounces, swishes and the music loop
constexpr int MaxChannelCount = 256;    // fits the channel in the low 8 bits of a voice
constexpr int ChannelBits = 8;
constexpr int MaxGeneration = INT_MAX >> ChannelBits;

using Clock = std::chrono::steady_clock;

int MixVolume(float volume) { return int(std::lround(ClampVolume(volume) * MIX_MAX_VOLUME)); }

bool mixerAlive = false; // the device and its channels are process-wide: one back end at a time

#if defined(__linux__) && !defined(__ANDROID__)
// ALSA prints its own lines to stderr (eight of them on a machine without a sound card) before
// SDL reports the failure; the game says it in one line of its own instead. The library is the
// one SDL itself loads; where it is missing nothing is printed anyway.
void QuietAlsa(const char*, int, const char*, int, const char*, ...) {}
void SilenceAlsaChatter() {
  void* alsa = dlopen("libasound.so.2", RTLD_LAZY | RTLD_LOCAL);
  if (!alsa) return;
  using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
  using SetHandler = int (*)(Handler);
  if (auto set = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler")))
    set(QuietAlsa);
  // Left loaded: the handler must outlive every later call into the library.
}
#else
void SilenceAlsaChatter() {}
#endif

class MixerAudio final : public AudioBackend {
public:
  /// Opens the device; check IsOpen afterwards.
  MixerAudio() {
    mixerAlive = true;
    SilenceAlsaChatter();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
      Debug::LogWarning(std::string("Audio: no audio subsystem (") + SDL_GetError() +
                        "); playing silently");
      return;
    }
    audioInit_ = true;
    if (Mix_OpenAudio(DeviceRate, AUDIO_S16SYS, DeviceChannels, DeviceBufferFrames) != 0) {
      Debug::LogWarning(std::string("Audio: could not open the device (") + Mix_GetError() +
                        "); playing silently");
      return;
    }
    int channels = 0;
    if (Mix_QuerySpec(&rate_, &format_, &channels) == 0) {
      Debug::LogWarning("Audio: the device opened but reports no format; playing silently");
      Mix_CloseAudio();
      return;
    }
    deviceChannels_ = channels;
    open_ = true;
    Mix_AllocateChannels(FirstChannelCount);
    channels_.resize(FirstChannelCount);
  }

  ~MixerAudio() override {
    if (open_) {
      Mix_HaltChannel(-1); // no channel may still read a chunk we free below
      for (auto& entry : chunks_)
        Mix_FreeChunk(entry.second.chunk);
      chunks_.clear();
      Mix_CloseAudio();
    }
    if (audioInit_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    mixerAlive = false;
  }

  bool IsOpen() const { return open_; }

  Voice Play(const AudioClip& clip, float volume, bool loop) override {
    if (!open_) return 0;
    if (clip.samples.empty()) {
      Debug::LogWarning("Audio: clip '" + clip.name + "' has no samples; nothing to play");
      return 0;
    }
    Mix_Chunk* chunk = ChunkFor(clip);
    if (!chunk) return 0;
    int c = FreeChannel();
    if (c < 0) {
      Debug::LogWarning("Audio: all " + std::to_string(MaxChannelCount) + " channels are busy; '" +
                        clip.name + "' not played");
      return 0;
    }
    // Volume first, so the first mixed buffer is already at the right level.
    Mix_Volume(c, MixVolume(volume));
    if (Mix_PlayChannel(c, chunk, loop ? -1 : 0) < 0) {
      Debug::LogWarning("Audio: could not play '" + clip.name + "' (" + Mix_GetError() + ")");
      return 0;
    }
    Channel& ch = channels_[size_t(c)];
    ch.generation = ch.generation >= MaxGeneration ? 1 : ch.generation + 1;
    ch.length = clip.Length();
    ch.loop = loop;
    ch.started = Clock::now();
    ch.pausedFor = Clock::duration::zero();
    return (ch.generation << ChannelBits) | c;
  }

  void Stop(Voice v) override {
    if (Live(v) >= 0) Mix_HaltChannel(ChannelOf(v));
  }

  void Pause(Voice v) override {
    int c = Live(v);
    if (c < 0 || Mix_Paused(c)) return;
    Mix_Pause(c);
    channels_[size_t(c)].pausedAt = Clock::now();
  }

  void Resume(Voice v) override {
    int c = Live(v);
    if (c < 0 || !Mix_Paused(c)) return;
    Mix_Resume(c);
    Channel& ch = channels_[size_t(c)];
    ch.pausedFor += Clock::now() - ch.pausedAt;
  }

  void SetVolume(Voice v, float volume) override {
    int c = Live(v);
    if (c >= 0) Mix_Volume(c, MixVolume(volume)); // 0 keeps the channel running
  }

  bool IsPlaying(Voice v) const override {
    int c = Live(v);
    return c >= 0 && !Mix_Paused(c);
  }

  bool IsPaused(Voice v) const override {
    int c = Live(v);
    return c >= 0 && Mix_Paused(c);
  }

  double Position(Voice v) const override {
    int c = Live(v);
    if (c < 0) return 0.0;
    // SDL_mixer does not report where a channel is, so this is the time since it started,
    // less the time spent paused; close enough for timing jingles against the music.
    const Channel& ch = channels_[size_t(c)];
    Clock::time_point now = Mix_Paused(c) ? ch.pausedAt : Clock::now();
    double t = std::chrono::duration<double>(now - ch.started - ch.pausedFor).count();
    if (t < 0.0) t = 0.0;
    if (ch.loop) return std::fmod(t, ch.length);
    return std::min(t, ch.length);
  }

private:
  struct Channel {
    int generation = 0;
    double length = 0; // seconds
    bool loop = false;
    Clock::time_point started{};
    Clock::time_point pausedAt{};
    Clock::duration pausedFor{};
  };

  struct CachedChunk {
    const int16_t* source; // which samples it was made from, to notice a clip that changed
    size_t sourceCount;
    std::vector<Uint8> pcm; // device-format copy; the chunk points into it
    Mix_Chunk* chunk;
  };

  static int ChannelOf(Voice v) { return v & ((1 << ChannelBits) - 1); }

  /// The channel a voice still owns, or -1 when the handle is unknown, stale or finished.
  int Live(Voice v) const {
    if (!open_ || v <= 0) return -1;
    int c = ChannelOf(v);
    if (c >= int(channels_.size()) || channels_[size_t(c)].generation != (v >> ChannelBits))
      return -1;
    return Mix_Playing(c) ? c : -1; // paused channels count as playing here
  }

  int FreeChannel() {
    for (size_t c = 0; c < channels_.size(); ++c)
      if (!Mix_Playing(int(c))) return int(c);
    if (channels_.size() >= size_t(MaxChannelCount)) return -1;
    int first = int(channels_.size());
    int count = std::min(MaxChannelCount, first * 2);
    Mix_AllocateChannels(count);
    channels_.resize(size_t(count));
    return first;
  }

  Mix_Chunk* ChunkFor(const AudioClip& clip) {
    auto it = chunks_.find(&clip);
    if (it != chunks_.end()) {
      if (it->second.source == clip.samples.data() && it->second.sourceCount == clip.samples.size())
        return it->second.chunk;
      // Same clip object, new samples (only tests rebuild clips): drop the old copy safely.
      for (size_t c = 0; c < channels_.size(); ++c)
        if (Mix_Playing(int(c)) && Mix_GetChunk(int(c)) == it->second.chunk)
          Mix_HaltChannel(int(c));
      Mix_FreeChunk(it->second.chunk);
      chunks_.erase(it);
    }

    SDL_AudioCVT cvt;
    if (SDL_BuildAudioCVT(&cvt, AUDIO_S16SYS, 1, ClipSampleRate, format_, Uint8(deviceChannels_),
                          rate_) < 0) {
      Debug::LogWarning("Audio: cannot convert '" + clip.name + "' to the device format (" +
                        SDL_GetError() + ")");
      return nullptr;
    }
    CachedChunk entry{clip.samples.data(), clip.samples.size(), {}, nullptr};
    size_t bytes = clip.samples.size() * sizeof(int16_t);
    cvt.len = int(bytes);
    entry.pcm.resize(bytes * size_t(std::max(cvt.len_mult, 1)));
    std::memcpy(entry.pcm.data(), clip.samples.data(), bytes);
    cvt.buf = entry.pcm.data();
    if (cvt.needed && SDL_ConvertAudio(&cvt) < 0) {
      Debug::LogWarning("Audio: converting '" + clip.name + "' failed (" + SDL_GetError() + ")");
      return nullptr;
    }
    entry.pcm.resize(size_t(cvt.needed ? cvt.len_cvt : cvt.len));
    entry.pcm.shrink_to_fit();
    entry.chunk = Mix_QuickLoad_RAW(entry.pcm.data(), Uint32(entry.pcm.size()));
    if (!entry.chunk) {
      Debug::LogWarning("Audio: could not load '" + clip.name + "' (" + Mix_GetError() + ")");
      return nullptr;
    }
    Mix_Chunk* chunk = entry.chunk;
    chunks_.emplace(&clip, std::move(entry)); // the vector's buffer moves with it, unchanged
    return chunk;
  }

  bool audioInit_ = false;
  bool open_ = false;
  int rate_ = DeviceRate;
  Uint16 format_ = AUDIO_S16SYS;
  int deviceChannels_ = DeviceChannels;
  std::vector<Channel> channels_;
  std::unordered_map<const AudioClip*, CachedChunk> chunks_;
};

} // namespace

std::unique_ptr<AudioBackend> CreateMixerAudio() {
  if (mixerAlive) {
    Debug::LogWarning("Audio: a mixer back end already owns the device; use that one");
    return nullptr;
  }
  auto mixer = std::make_unique<MixerAudio>();
  if (!mixer->IsOpen()) return nullptr; // its destructor undoes whatever half-opened
  return mixer;
}

} // namespace engine
