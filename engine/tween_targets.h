// Tweens on objects: each is linked to its object, so it dies quietly with it, and carries the
// object as its id (Tweens::KillTweensOf(gameObject)).
#pragma once

#include "engine/tween.h"
#include "engine/ui.h"

namespace engine {

TweenPtr DOScale(Transform& t, Vec3 to, float duration);
TweenPtr DOScale(Transform& t, float to, float duration);
TweenPtr DOMove(Transform& t, Vec3 to, float duration);
TweenPtr DOLocalMove(Transform& t, Vec3 to, float duration);
TweenPtr DORotate(Transform& t, float degrees, float duration);
TweenPtr DOPunchScale(Transform& t, Vec3 punch, float duration, int vibrato = 10,
                      float elasticity = 1.0f);
TweenPtr DOAnchorPos(RectTransform* rt, Vec2 to, float duration);
TweenPtr DOAnchorPosY(RectTransform* rt, float to, float duration);
TweenPtr DOFade(CanvasGroup* group, float to, float duration);
TweenPtr DOFade(Graphic* graphic, float to, float duration);
/// A call after a delay, on the tween clock (so it can run on real time while paused).
TweenPtr DODelayedCall(float delay, std::function<void()> fn, GameObject* link = nullptr);

} // namespace engine
