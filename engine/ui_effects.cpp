/*
 * Shows and hides UI objects by tweening scale and, where a CanvasGroup exists, alpha. The panel
 * helpers hand over to ShowAnimation when the panel has one and otherwise just switch it active or
 * inactive. Each motion first kills the tweens of the object it is about to animate, so a show and
 * a hide don't pull against each other.
 */
#include "engine/ui_effects.h"

#include "engine/tween_targets.h"

namespace engine {

void PopIn::OnEnable() {
  Tweens::KillTweensOf(gameObject());
  transform().SetLocalScale({fromScale, fromScale, 1});
  DOScale(transform(), 1.0f, duration)->SetEase(Ease::OutBack).SetRealtime(true);
  if (auto* group = gameObject()->GetComponent<CanvasGroup>()) {
    group->alpha = 0;
    // The fade ends before the growth: with duration 0.3 it takes 0.21 s.
    DOFade(group, 1.0f, duration * 0.7f)->SetRealtime(true);
  }
}

void ShowAnimation::PlayForward() {
  shown_ = true;
  GameObject* body = card ? card : gameObject();
  Tweens::KillTweensOf(body);
  gameObject()->SetActive(true);
  body->transform().SetLocalScale({hiddenScale, hiddenScale, 1});
  DOScale(body->transform(), 1.0f, duration)->SetEase(Ease::OutBack).SetRealtime(true);
  if (auto* group = body->GetComponent<CanvasGroup>()) {
    group->alpha = 0;
    DOFade(group, 1.0f, duration * 0.7f)->SetRealtime(true);
  }
}

void ShowAnimation::PlayBackwards() {
  shown_ = false;
  // An inactive panel has nothing to animate, so only shown_ changes.
  if (!gameObject()->activeSelf()) return;
  GameObject* body = card ? card : gameObject();
  Tweens::KillTweensOf(body);
  GameObject* panel = gameObject();
  // The panel goes only if nothing showed it again meanwhile.
  DOScale(body->transform(), hiddenScale, duration * 0.8f)
      ->SetEase(Ease::InQuad)
      .SetRealtime(true)
      .OnComplete([this, panel] {
        if (!shown_) panel->SetActive(false);
      });
  // Alpha isn't reset first, so hiding a half-shown panel fades on from there, over the same time
  // as the shrink.
  if (auto* group = body->GetComponent<CanvasGroup>())
    DOFade(group, 0.0f, duration * 0.8f)->SetRealtime(true);
}

void ShowPanel(GameObject* panel) {
  if (!panel) return;
  if (auto* anim = panel->GetComponent<ShowAnimation>())
    anim->PlayForward();
  else
    panel->SetActive(true);
}

void HidePanel(GameObject* panel) {
  if (!panel) return;
  if (auto* anim = panel->GetComponent<ShowAnimation>())
    anim->PlayBackwards();
  else
    panel->SetActive(false);
}

} // namespace engine
