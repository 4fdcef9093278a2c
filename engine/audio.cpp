#include "engine/audio.h"

#include "engine/guard.h"
#include "engine/log.h"
#include "engine/threads.h"
#include "engine/time.h"

#include <algorithm>
#include <chrono>
#include <map>
#include <mutex>
#include <set>
#include <thread>

namespace engine {
namespace {

std::unique_ptr<AudioBackend>& BackendSlot() {
  static std::unique_ptr<AudioBackend> backend = CreateSilentAudio();
  return backend;
}

struct ClipEntry {
  Clips::Factory factory;
  std::unique_ptr<std::once_flag> once = std::make_unique<std::once_flag>();
  std::unique_ptr<AudioClip> clip = std::make_unique<AudioClip>(); // stable address from the start
};

struct ClipRegistry {
  std::map<std::string, ClipEntry, std::less<>> entries; // not changed once warming starts
  std::set<std::string, std::less<>> reported;
  std::map<const AudioClip*, ClipEntry*> byClip;
  std::thread worker;
  // No threads: the clips still to make on the main thread, in order, by WarmStep.
  std::vector<std::pair<const std::string*, ClipEntry*>> pending;
  bool Warming() const { return worker.joinable() || !pending.empty(); }
  ~ClipRegistry() {
    if (worker.joinable()) worker.join();
  }
} clips;

const AudioClip* Build(ClipEntry& e, const std::string& name) {
  std::call_once(*e.once, [&] {
    AudioClip made; // a maker that throws leaves a silent clip, not a dead worker
    if (e.factory) Guarded("Making", "the sound " + name, [&] { made = e.factory(); });
    e.clip->samples = std::move(made.samples);
    e.clip->name = made.name.empty() ? name : made.name;
  });
  return e.clip.get();
}

} // namespace

void Audio::SetBackend(std::unique_ptr<AudioBackend> backend) {
  BackendSlot() = backend ? std::move(backend) : CreateSilentAudio();
}

AudioBackend& Audio::Backend() { return *BackendSlot(); }

void Clips::Register(const std::string& name, Factory factory) {
  if (clips.Warming()) {
    Debug::LogError("Clips::Register after warming started: " + name);
    return;
  }
  ClipEntry& e = clips.entries[name];
  e.factory = std::move(factory);
  e.clip->name = name;
  clips.byClip[e.clip.get()] = &e;
}

const AudioClip* Clips::Get(std::string_view name) {
  auto it = clips.entries.find(name);
  if (it == clips.entries.end()) {
    if (clips.reported.insert(std::string(name)).second)
      Debug::LogError("No sound named " + std::string(name));
    return nullptr;
  }
  return it->second.clip.get();
}

void Clips::Ensure(const AudioClip* clip) {
  auto it = clips.byClip.find(clip);
  if (it != clips.byClip.end()) Build(*it->second, clip->name);
}

void Clips::WarmAsync() {
  static bool started = false; // once per process: clips outlive every boot
  if (started) return;
  started = true;
  if (!Threads::Available()) {
    for (auto& [name, e] : clips.entries)
      clips.pending.emplace_back(&name, &e);
    std::reverse(clips.pending.begin(), clips.pending.end()); // taken from the back
    return;
  }
  clips.worker = std::thread([] {
    for (auto& [name, e] : clips.entries)
      Build(e, name);
  });
}

void Clips::WarmStep(double budgetSeconds) {
  if (clips.pending.empty()) return;
  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::duration<double>(budgetSeconds);
  do { // one clip at least, so warming always ends
    auto [name, e] = clips.pending.back();
    clips.pending.pop_back();
    Build(*e, *name);
  } while (!clips.pending.empty() && std::chrono::steady_clock::now() < deadline);
}

void Clips::WaitForWarm() {
  if (clips.worker.joinable()) clips.worker.join();
  clips.pending.clear(); // what is left is made when first played
}

void AudioSource::Play() {
  Stop();
  if (!clip) return;
  Clips::Ensure(clip);
  voice_ = Audio::Backend().Play(*clip, volume, loop);
  playingClip_ = clip;
}

void AudioSource::Stop() {
  if (voice_) Audio::Backend().Stop(voice_);
  voice_ = 0;
  playingClip_ = nullptr;
}

void AudioSource::Pause() {
  if (voice_) Audio::Backend().Pause(voice_);
}

void AudioSource::UnPause() {
  if (voice_) Audio::Backend().Resume(voice_);
}

bool AudioSource::isPlaying() const { return voice_ && Audio::Backend().IsPlaying(voice_); }
bool AudioSource::isPaused() const { return voice_ && Audio::Backend().IsPaused(voice_); }

double AudioSource::time() const { return voice_ ? Audio::Backend().Position(voice_) : 0.0; }

void AudioSource::SetVolume(float v) {
  volume = v;
  if (voice_) Audio::Backend().SetVolume(voice_, v);
}

void AudioSource::PlayOneShot(const AudioClip& oneShot, float volumeScale) {
  const double now = Time::unscaledTime;
  auto last = std::find_if(lastStarts_.begin(), lastStarts_.end(),
                           [&](const auto& entry) { return entry.first == &oneShot; });
  if (last != lastStarts_.end() && now - last->second < MinRepeatSeconds && now >= last->second)
    return;
  if (last != lastStarts_.end())
    last->second = now;
  else
    lastStarts_.emplace_back(&oneShot, now);
  AudioBackend& out = Audio::Backend();
  Clips::Ensure(&oneShot);
  std::erase_if(oneShots_, [&](AudioBackend::Voice v) { return !out.IsPlaying(v); });
  if (AudioBackend::Voice v = out.Play(oneShot, volume * volumeScale, false))
    oneShots_.push_back(v);
}

void AudioSource::OnDestroy() {
  Stop();
  for (AudioBackend::Voice v : oneShots_)
    Audio::Backend().Stop(v);
  oneShots_.clear();
}

} // namespace engine
