// Between the tween files only: how new tweens reach the runner, and how callbacks are held.
#pragma once

#include "engine/tween.h"

#include <memory>
#include <utility>

namespace engine::tween_internal {

/// Hands a new tween to the runner; it is first advanced by the next Tweens::Update.
void Register(TweenPtr tween);
/// Something in the runner's list was killed or moved into a sequence: sweep it after the walk.
void MarkDirty();

/// Callbacks are shared so that firing one keeps it alive even if it replaces itself.
inline std::shared_ptr<const Tween::Callback> Hold(Tween::Callback fn) {
  if (!fn) return nullptr;
  return std::make_shared<const Tween::Callback>(std::move(fn));
}

} // namespace engine::tween_internal
