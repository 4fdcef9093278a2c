#include "engine/ui_effects.h"

#include "engine/tween_targets.h"

namespace engine {

void PopIn::OnEnable() {
  Tweens::KillTweensOf(gameObject());
  transform().SetLocalScale({fromScale, fromScale, 1});
  DOScale(transform(), 1.0f, duration)->SetEase(Ease::OutBack).SetRealtime(true);
  if (auto* group = gameObject()->GetComponent<CanvasGroup>()) {
    group->alpha = 0;
    DOFade(group, 1.0f, duration * 0.7f)->SetRealtime(true);
  }
}

} // namespace engine
