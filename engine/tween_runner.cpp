// The runner: every tween that runs on its own, advanced once a frame.
#include "engine/guard.h"
#include "engine/log.h"
#include "engine/tween.h"
#include "engine/tween_internal.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace engine {
namespace {

struct Runner {
  std::vector<TweenPtr> active;  // walked every frame, in creation order
  std::vector<TweenPtr> pending; // created since the last walk began
  bool walking = false;
  bool dirty = false; // something in `active` was killed or moved into a sequence
};

Runner& State() {
  static Runner runner;
  return runner;
}

float CheckedStep(float dt) { return dt > 0.0f && std::isfinite(dt) ? dt : 0.0f; }

} // namespace

namespace tween_internal {

void Register(TweenPtr tween) { State().pending.push_back(std::move(tween)); }

void MarkDirty() { State().dirty = true; }

} // namespace tween_internal

void Tweens::Update(float scaledDt, float unscaledDt) {
  Runner& r = State();
  if (r.walking) {
    Debug::LogError("Tweens::Update: called from inside a tween callback; ignored");
    return;
  }
  scaledDt = CheckedStep(scaledDt);
  unscaledDt = CheckedStep(unscaledDt);

  // Adopt what was created since the last frame; appending keeps `pending`'s capacity.
  for (TweenPtr& t : r.pending)
    if (t->IsActive() && !t->nested_) r.active.push_back(std::move(t));
  r.pending.clear();

  // The list is frozen while walked: new tweens go to `pending`, kills only mark.
  r.walking = true;
  const size_t count = r.active.size();
  for (size_t i = 0; i < count; ++i) {
    Tween& t = *r.active[i];
    if (t.killed_ || t.nested_) continue;
    // A throwing callback kills its tween instead of unwinding the frame.
    const float dt = t.realtime_ ? unscaledDt : scaledDt;
    if (!Guarded("A tween callback", t.owner_, [&] { t.Advance(dt); })) t.MarkKilled();
  }
  r.walking = false;

  if (r.dirty) {
    r.dirty = false;
    std::erase_if(r.active, [](const TweenPtr& t) { return t->killed_ || t->nested_; });
  }
}

void Tweens::KillAll() {
  Runner& r = State();
  const auto killEach = [](const std::vector<TweenPtr>& list) {
    for (size_t i = 0; i < list.size(); ++i)
      list[i]->MarkKilled();
  };
  if (r.walking) { // swept once the walk is over
    killEach(r.active);
    killEach(r.pending);
    r.dirty = true;
    return;
  }
  // Take the lists first: releasing a tween may run code that creates new ones.
  std::vector<TweenPtr> active = std::move(r.active), pending = std::move(r.pending);
  r.active.clear();
  r.pending.clear();
  killEach(active);
  killEach(pending);
}

int Tweens::KillTweensOf(const void* id, bool complete) {
  if (!id) {
    Debug::LogError("Tweens::KillTweensOf: no id given (every tween without an id would match)");
    return 0;
  }
  Runner& r = State();
  int killed = 0;
  const auto killIn = [&](std::vector<TweenPtr>& list) {
    // By index and bounded: completing a tween may create tweens (or clear the lists).
    const size_t count = list.size();
    for (size_t i = 0; i < count && i < list.size(); ++i) {
      const TweenPtr t = list[i];
      if (t->killed_ || t->nested_ || t->id_ != id) continue;
      t->Kill(complete);
      ++killed;
    }
  };
  killIn(r.active);
  killIn(r.pending);
  return killed;
}

size_t Tweens::ActiveCount() {
  const Runner& r = State();
  size_t n = 0;
  for (const auto* list : {&r.active, &r.pending})
    for (const TweenPtr& t : *list)
      if (!t->killed_ && !t->nested_) ++n;
  return n;
}

} // namespace engine
