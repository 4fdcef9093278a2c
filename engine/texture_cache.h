// When a render device makes its own copy of a picture (its texture) and when it lets it go.
// Shared by the devices so a window and a page keep the same pictures.
#pragma once

#include "engine/texture.h"
#include "engine/world.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

namespace engine {

/// What a device knows of each copy it holds.
struct TextureUse {
  long long lastFrame = 0; // the last frame that drew it
  size_t bytes = 0;
  std::weak_ptr<const Texture> owner; // expires when the picture is gone for good
};

/// The device's copy of a picture: found again, or made on its first draw by `make(image,
/// entry)`, which fills the device's own fields from the pixels (false: no copy, nothing drawn).
/// Once the copy exists the picture's pixels go if `releasePixels` (nothing reads them back),
/// counted into `releasedBytes`. Pixels not ready (made ahead or again on a worker) give null
/// unless `wait`, or `waitFirst` and the picture was never made: that frame draws without the
/// picture rather than waiting for it, and a scene's first frame (see SceneStart) shows whole.
template <class Entry, class Make>
Entry* FindOrUpload(std::unordered_map<uint64_t, Entry>& cache, const Texture& tex, long long frame,
                    bool releasePixels, bool wait, Make&& make, size_t* releasedBytes = nullptr,
                    bool waitFirst = false) {
  if (auto it = cache.find(tex.id()); it != cache.end()) {
    it->second.lastFrame = frame;
    return &it->second;
  }
  if (!wait && !(waitFirst && !tex.EverMade()) && !tex.PixelsReady()) return nullptr;
  const Image& img = tex.image();
  if (img.Empty()) return nullptr;
  Entry entry{};
  if (!make(img, entry)) return nullptr;
  entry.lastFrame = frame;
  entry.bytes = img.rgba.size();
  entry.owner = tex.weak_from_this();
  const bool release = releasePixels && !entry.owner.expired();
  Entry& kept = cache[tex.id()] = std::move(entry);
  if (release) {
    if (releasedBytes) *releasedBytes += kept.bytes;
    tex.ReleasePixels();
  }
  return &kept;
}

/// Tells a device, at the start of each frame, whether the frame is the first to show a scene
/// (the device's first, or the first after a scene change): it waits for pictures whose pixels
/// were never made then, and later frames go without any picture not ready yet.
class SceneStart {
public:
  bool Begin() {
    const int serial = World::SceneSerial();
    const bool first = serial != seen_;
    seen_ = serial;
    return first;
  }

private:
  int seen_ = -1;
};

/// Frames between two sweeps.
constexpr long long SweepEveryFrames = 30;

/// Lets go (calls `free` on, and erases) the copies whose picture is gone, and copies of
/// pictures that can be uploaded again (made anew if need be) once nothing has drawn them for
/// a while: after 4 s at the latest, sooner while more than 1 MB of them wait, the least
/// recently drawn first. A panel or a cheer shown now and then is not held for the rest of
/// the session, and what memory holds follows what the screen shows. A copy of a picture that
/// cannot be made again (a text whose pixels were let go) stays while the picture lives.
template <class Entry, class Free>
void SweepTextures(std::unordered_map<uint64_t, Entry>& cache, long long frame, Free&& free) {
  constexpr long long IdleFrames = 30, LongIdleFrames = 240;
  constexpr size_t IdleBytes = 1 << 20;
  std::vector<std::pair<long long, uint64_t>> idle; // last drawn, key
  size_t idleBytes = 0;
  for (auto it = cache.begin(); it != cache.end();) {
    const TextureUse& use = it->second;
    const auto owner = use.owner.lock();
    const long long unused = frame - use.lastFrame;
    const bool again = owner && owner->CanUploadAgain();
    if (!owner || (again && unused >= LongIdleFrames)) {
      free(it->second);
      it = cache.erase(it);
      continue;
    }
    if (again && unused >= IdleFrames) {
      idle.push_back({use.lastFrame, it->first});
      idleBytes += use.bytes;
    }
    ++it;
  }
  if (idleBytes <= IdleBytes) return;
  std::sort(idle.begin(), idle.end());
  for (const auto& [last, key] : idle) {
    if (idleBytes <= IdleBytes) break;
    auto it = cache.find(key);
    idleBytes -= it->second.bytes;
    free(it->second);
    cache.erase(it);
  }
}

} // namespace engine
