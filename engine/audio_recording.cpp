// The test back end: behaves exactly like the silent one and keeps a log of every command, so a
// test can ask "was the whistle played, and at what volume?" without a device.
#include "engine/audio_backend.h"

namespace engine {

RecordingAudio::RecordingAudio() : silent_(CreateSilentAudio()) {}
RecordingAudio::~RecordingAudio() = default;

void RecordingAudio::Record(const char* op, Voice v, const float* volume) {
  auto it = voices_.find(v);
  Call call{op, "", volume ? *volume : 0.0f, false, v, now_};
  if (it != voices_.end()) {
    call.clip = it->second.clip;
    call.loop = it->second.loop;
    if (!volume) call.volume = it->second.volume;
  }
  calls_.push_back(std::move(call));
}

AudioBackend::Voice RecordingAudio::Play(const AudioClip& clip, float volume, bool loop) {
  Voice v = silent_->Play(clip, volume, loop);
  // Recorded even when nothing started, so a test sees the attempt.
  calls_.push_back({"Play", clip.name, volume, loop, v, now_});
  if (v != 0) voices_[v] = {clip.name, volume, loop};
  return v;
}

void RecordingAudio::Stop(Voice v) {
  Record("Stop", v, nullptr);
  silent_->Stop(v);
  voices_.erase(v);
}

void RecordingAudio::Pause(Voice v) {
  Record("Pause", v, nullptr);
  silent_->Pause(v);
}

void RecordingAudio::Resume(Voice v) {
  Record("Resume", v, nullptr);
  silent_->Resume(v);
}

void RecordingAudio::SetVolume(Voice v, float volume) {
  Record("SetVolume", v, &volume);
  silent_->SetVolume(v, volume);
  auto it = voices_.find(v);
  if (it != voices_.end()) it->second.volume = volume;
}

bool RecordingAudio::IsPlaying(Voice v) const { return silent_->IsPlaying(v); }
bool RecordingAudio::IsPaused(Voice v) const { return silent_->IsPaused(v); }
double RecordingAudio::Position(Voice v) const { return silent_->Position(v); }

void RecordingAudio::Advance(double seconds) {
  silent_->Advance(seconds);
  now_ += seconds;
  // Forget finished one-shots so a long run does not keep every sound it ever played.
  std::erase_if(voices_, [this](const auto& entry) {
    return !silent_->IsPlaying(entry.first) && !silent_->IsPaused(entry.first);
  });
}

} // namespace engine
