/*
 * Copies the target's position in LateUpdate, after that frame's Update calls and tweens have
 * moved it.
 */
#include "engine/follower.h"

namespace engine {

void Follower::LateUpdate() {
  if (!target) return;
  const Vec3 t = target->transform().position();
  if (isBallShadow) {
    const Vec3 own = transform().position();
    transform().SetPosition({t.x, own.y, 0});
    // With maxMag 4, a target 1 unit above gives scale 0.75.
    const float f = 1.0f - (t.y - own.y) / maxMag;
    transform().SetLocalScale(Vec3{1, 1, 1} * f);
  } else {
    transform().SetPosition(t);
  }
}

} // namespace engine
