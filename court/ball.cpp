/*
 * Builds and drives what a ball shows when it is tapped or scores. The burst is made once with its
 * ring transparent, then waits for its Animator's trigger. The glow and fire are loaded hidden,
 * and StepPerfectChain switches them by the count its caller keeps, so loading comes before the
 * first basket.
 */
#include "court/ball.h"

#include "core/product_config.h"
#include "court/hoop.h"
#include "engine/animator.h"
#include "engine/particles.h"
#include "engine/render.h"
#include "engine/resources.h"
#include "engine/tween_targets.h"

using namespace engine;

void HopBall(Rigidbody2D& body, float p, bool towardPlusX) {
  body.SetVelocity({0, 0});
  body.AddForce({towardPlusX ? p * 1.2f : -p * 1.2f, p * 8.0f}, ForceMode2D::Force);
  body.SetVelocity(body.velocity() + Vec2{0, -0.2f});
}

GameObject* MakePerfectBurst(float size, int sortingOrder) {
  GameObject* burst = GameObject::Create("PerfectBurst");
  auto* sparks = burst->AddComponent<ParticleSystem>();
  sparks->sprite = Sprites::Get("effect/spark");
  sparks->sortingOrder = sortingOrder;
  sparks->settings = {.emitting = false,
                      .lifetimeMin = 0.3f,
                      .lifetimeMax = 0.55f,
                      .speedMin = 0.5f * size,
                      .speedMax = 0.9f * size,
                      .spread = 180,
                      .startSize = 0.06f * size,
                      .endSize = 0.01f * size,
                      .startColor = {255, 240, 150, 255},
                      .endColor = {255, 140, 40, 0}};
  GameObject* ringFx =
      MakeSprite(burst, "Ring", "effect/ring", {0.3f * size, 0.3f * size}, sortingOrder);
  auto* ringSprite = ringFx->GetComponent<SpriteRenderer>();
  ringSprite->color.a = 0;
  burst->AddComponent<Animator>()->OnTrigger("Perfect", [sparks, ringFx, ringSprite] {
    sparks->Emit(28);
    // A second trigger within 0.45 s would otherwise leave the old fade writing the same alpha as
    // the new one; the fade is found here by the id set on it below.
    Tweens::KillTweensOf(ringFx);
    ringFx->transform().SetLocalScale({0.3f, 0.3f, 1});
    ringSprite->color.a = 255;
    DOScale(ringFx->transform(), 1.6f, 0.45f)->SetEase(Ease::OutCubic);
    TweenFloat([ringSprite] { return ringSprite->color.a / 255.0f; },
               [ringSprite](float a) { ringSprite->color.a = uint8_t(a * 255); }, 0, 0.45f)
        ->SetLink(ringFx->WeakSelf())
        .SetId(ringFx);
  });
  return burst;
}

void LoadBallEffects(GameObject* ball, int b, GameObject*& ps, GameObject*& normal) {
  const auto& balls = ProductConfig::Balls();
  // This return leaves ps and normal untouched, so the caller has to start them at null.
  if (b < 0 || b >= int(balls.size()) || balls[size_t(b)].effectName.empty()) return;
  ps = Resources::Instantiate("BallEffect/" + balls[size_t(b)].effectName, ball);
  normal = Resources::Instantiate("BallEffect/Bola_normal", ball);
  SetActiveIfAny(ps, false);
  SetActiveIfAny(normal, false);
}

void StepPerfectChain(bool isPerfect, int& perfectIndex, GameObject* ps, GameObject* normal,
                      const std::function<void()>& boom) {
  if (!isPerfect) {
    perfectIndex = 0;
    SetActiveIfAny(ps, false);
    SetActiveIfAny(normal, false);
    return;
  }
  // Tested before the count grows: from 0, the first perfect basket gives 1 and the glow, the
  // second gives 2 and the fire, and the third finds 2 and runs boom. An empty boom would throw
  // here.
  if (perfectIndex > 1) boom();
  perfectIndex += 1;
  if (normal && !normal->activeSelf()) normal->SetActive(true);
  if (perfectIndex > 1 && ps && !ps->activeSelf()) ps->SetActive(true);
}
