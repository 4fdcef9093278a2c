#include "lobby/reward_panel.h"

#include "core/product_config.h"
#include "engine/tween_targets.h"
#include "engine/ui.h"

using namespace engine;

namespace reward_panel {

void Punch(GameObject* panel, Ease ease, std::function<void()> done) {
  static constexpr Vec3 Strength{1, 1, 1};
  static constexpr float Duration = 0.2f; // s
  static constexpr int Vibrato = 10;
  static constexpr float Elasticity = 1.0f;
  if (!panel) {
    if (done) done();
    return;
  }
  // A punch ends where it started: start it from the resting scale, not from mid-swing. The
  // punch it replaces never completes, so a button pressed twice acts once.
  Tweens::KillTweensOf(panel);
  panel->transform().SetLocalScale({1, 1, 1});
  TweenPtr punch = DOPunchScale(panel->transform(), Strength, Duration, Vibrato, Elasticity);
  punch->SetEase(ease);
  if (done) punch->OnComplete(std::move(done));
}

void ShowBallIcon(GameObject* panel, int ballIndex) {
  const auto& balls = ProductConfig::Balls();
  GameObject* icon = panel ? panel->Find("RewardBg/BallIcon") : nullptr;
  auto* image = icon ? icon->GetComponent<UIImage>() : nullptr;
  if (image && ballIndex >= 0 && ballIndex < int(balls.size()))
    image->sprite = balls[size_t(ballIndex)].ballIcon;
}

} // namespace reward_panel
