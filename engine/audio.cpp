#include "engine/audio.h"

#include "engine/guard.h"
#include "engine/log.h"
#include "engine/threads.h"
#include "engine/time.h"

#include <algorithm>
#include <atomic>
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
  Clips::Keep keep = Clips::Keep::Always;
  std::unique_ptr<std::mutex> lock = std::make_unique<std::mutex>(); // the worker builds too
  // Set under the lock once the samples are there; read without it to ask whether they are.
  std::unique_ptr<std::atomic<bool>> built = std::make_unique<std::atomic<bool>>(false);
  std::unique_ptr<std::atomic<bool>> queued = std::make_unique<std::atomic<bool>>(false);
  int holders = 0; // sources playing it (main thread only)
  std::unique_ptr<AudioClip> clip = std::make_unique<AudioClip>(); // stable address from the start
};

struct ClipRegistry {
  std::map<std::string, ClipEntry, std::less<>> entries; // not changed once warming starts
  std::set<std::string, std::less<>> reported;
  std::map<const AudioClip*, ClipEntry*> byClip;
  std::thread worker;
  // No threads: the clips still to make on the main thread, in order, by WarmStep.
  std::vector<std::pair<const std::string*, ClipEntry*>> pending;
  std::vector<AudioSource*> waiting; // sources whose clip is being made
  bool Warming() const { return worker.joinable() || !pending.empty(); }
  ~ClipRegistry() {
    if (worker.joinable()) worker.join();
  }
} clips;

const AudioClip* Build(ClipEntry& e, const std::string& name) {
  std::lock_guard<std::mutex> hold(*e.lock);
  if (*e.built) return e.clip.get();
  AudioClip made; // a maker that throws leaves a silent clip, not a dead worker
  if (e.factory) Guarded("Making", "the sound " + name, [&] { made = e.factory(); });
  e.clip->samples = std::move(made.samples);
  e.clip->name = made.name.empty() ? name : made.name;
  *e.built = true;
  return e.clip.get();
}

ClipEntry* EntryOf(const AudioClip* clip) {
  auto it = clips.byClip.find(clip);
  return it == clips.byClip.end() ? nullptr : it->second;
}

} // namespace

void Audio::SetBackend(std::unique_ptr<AudioBackend> backend) {
  BackendSlot() = backend ? std::move(backend) : CreateSilentAudio();
}

AudioBackend& Audio::Backend() { return *BackendSlot(); }

void Clips::Register(const std::string& name, Factory factory, Keep keep) {
  if (clips.Warming()) {
    Debug::LogError("Clips::Register after warming started: " + name);
    return;
  }
  ClipEntry& e = clips.entries[name];
  e.factory = std::move(factory);
  e.keep = keep;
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
  if (ClipEntry* e = EntryOf(clip)) Build(*e, clip->name);
}

void Clips::Hold(const AudioClip* clip) {
  ClipEntry* e = EntryOf(clip);
  if (!e) return;
  ++e->holders;
  if (e->keep != Keep::WhilePlayed) return;
  // One music loop at a time: starting one lets go the others no source plays. The one that
  // stopped last is kept until then, so playing it again (a replay) does not make it anew. The
  // back ends copy or measure a clip when it starts, and the next start makes it again, sample
  // for sample the same.
  // One being made on a worker (named ahead) is left alone: the frame does not wait for it.
  for (auto& [name, other] : clips.entries) {
    if (&other == e || other.keep != Keep::WhilePlayed || other.holders > 0) continue;
    std::unique_lock<std::mutex> hold(*other.lock, std::try_to_lock);
    if (!hold.owns_lock() || *other.queued) continue;
    std::vector<int16_t>().swap(other.clip->samples);
    *other.built = false;
  }
}

void Clips::Unhold(const AudioClip* clip) {
  if (ClipEntry* e = EntryOf(clip); e && e->holders > 0) --e->holders;
}

void Clips::WarmAsync() {
  static bool started = false; // once per process: clips outlive every boot
  if (started) return;
  started = true;
  if (!Threads::Available()) {
    // Without workers a scene that names its effects would make them inside one frame: here
    // they are made over the first frames with the others instead.
    for (auto& [name, e] : clips.entries)
      if (e.keep != Keep::WhilePlayed) clips.pending.emplace_back(&name, &e);
    std::reverse(clips.pending.begin(), clips.pending.end()); // taken from the back
    return;
  }
  clips.worker = std::thread([] {
    for (auto& [name, e] : clips.entries)
      if (e.keep == Keep::Always) Build(e, name);
  });
}

void Clips::MakeAhead(const std::vector<std::string>& names) {
  for (const std::string& name : names) {
    auto it = clips.entries.find(name);
    if (it == clips.entries.end()) continue;
    ClipEntry& e = it->second;
    if (*e.built || e.queued->exchange(true)) continue;
    const std::string* key = &it->first;
    Threads::Post([&e, key] {
      Build(e, *key);
      *e.queued = false;
    });
  }
}

bool Clips::Ready(const AudioClip* clip) {
  const ClipEntry* e = EntryOf(clip);
  return !e || *e->built;
}

void Clips::StartWaiting() {
  if (clips.waiting.empty()) return;
  std::vector<AudioSource*> ready;
  std::erase_if(clips.waiting, [&](AudioSource* s) {
    if (!Ready(s->playingClip_)) return false;
    ready.push_back(s);
    return true;
  });
  for (AudioSource* s : ready)
    s->StartNow();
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
  Threads::WaitIdle();   // music being made ahead
  clips.pending.clear(); // what is left is made when first played
}

void AudioSource::Play() {
  // The new clip is held before the old one is let go, so playing the same music again does
  // not make it anew.
  const AudioClip* before = playingClip_;
  if (clip) Clips::Hold(clip);
  playingClip_ = nullptr;
  Stop();
  Clips::Unhold(before);
  if (!clip) return;
  playingClip_ = clip;
  // A music loop takes tens of milliseconds to make: a frame never waits for it.
  if (!Clips::Ready(clip) && Threads::Available()) {
    Clips::MakeAhead({clip->name});
    waiting_ = true;
    waitingPaused_ = false;
    clips.waiting.push_back(this);
    return;
  }
  StartNow();
}

void AudioSource::StartNow() {
  waiting_ = false;
  Clips::Ensure(playingClip_);
  voice_ = Audio::Backend().Play(*playingClip_, volume, loop);
  if (waitingPaused_ && voice_) Audio::Backend().Pause(voice_);
  waitingPaused_ = false;
}

void AudioSource::Stop() {
  if (voice_) Audio::Backend().Stop(voice_);
  voice_ = 0;
  if (waiting_) std::erase(clips.waiting, this);
  waiting_ = waitingPaused_ = false;
  Clips::Unhold(playingClip_);
  playingClip_ = nullptr;
}

void AudioSource::Pause() {
  if (waiting_) waitingPaused_ = true;
  if (voice_) Audio::Backend().Pause(voice_);
}

void AudioSource::UnPause() {
  if (waiting_) waitingPaused_ = false;
  if (voice_) Audio::Backend().Resume(voice_);
}

bool AudioSource::isPlaying() const {
  if (waiting_) return !waitingPaused_;
  return voice_ && Audio::Backend().IsPlaying(voice_);
}
bool AudioSource::isPaused() const {
  if (waiting_) return waitingPaused_;
  return voice_ && Audio::Backend().IsPaused(voice_);
}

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

AudioSource::~AudioSource() {
  if (waiting_) std::erase(clips.waiting, this);
}

void AudioSource::OnDestroy() {
  Stop();
  for (AudioBackend::Voice v : oneShots_)
    Audio::Backend().Stop(v);
  oneShots_.clear();
}

} // namespace engine
