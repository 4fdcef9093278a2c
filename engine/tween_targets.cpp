/*
 * Makes tweens for common object properties by wrapping each property in a getter and setter and
 * passing them to the value tweens. The lambdas keep a raw pointer to the target and do not own
 * it, so each tween is linked to the target's game object before it is returned.
 */
#include "engine/tween_targets.h"

namespace engine {
namespace {

TweenPtr Linked(TweenPtr t, Component* c) {
  t->SetLink(c->gameObject()).SetId(c->gameObject());
  return t;
}

TweenPtr LinkedTo(TweenPtr t, Transform& tr) {
  t->SetLink(tr.gameObject()).SetId(tr.gameObject());
  return t;
}

} // namespace

TweenPtr DOScale(Transform& t, Vec3 to, float d) {
  Transform* p = &t;
  return LinkedTo(
      TweenVec3([p] { return p->localScale(); }, [p](Vec3 v) { p->SetLocalScale(v); }, to, d), t);
}

TweenPtr DOScale(Transform& t, float to, float d) { return DOScale(t, Vec3{to, to, to}, d); }

TweenPtr DOMove(Transform& t, Vec3 to, float d) {
  Transform* p = &t;
  return LinkedTo(
      TweenVec3([p] { return p->position(); }, [p](Vec3 v) { p->SetPosition(v); }, to, d), t);
}

TweenPtr DOLocalMove(Transform& t, Vec3 to, float d) {
  Transform* p = &t;
  return LinkedTo(
      TweenVec3([p] { return p->localPosition(); }, [p](Vec3 v) { p->SetLocalPosition(v); }, to, d),
      t);
}

TweenPtr DORotate(Transform& t, float degrees, float d) {
  Transform* p = &t;
  return LinkedTo(TweenFloat([p] { return p->localRotation(); },
                             [p](float v) { p->SetLocalRotation(v); }, degrees, d),
                  t);
}

TweenPtr DOPunchScale(Transform& t, Vec3 punch, float d, int vibrato, float elasticity) {
  Transform* p = &t;
  return LinkedTo(PunchVec3([p] { return p->localScale(); }, [p](Vec3 v) { p->SetLocalScale(v); },
                            punch, d, vibrato, elasticity),
                  t);
}

TweenPtr DOAnchorPos(RectTransform* rt, Vec2 to, float d) {
  return Linked(TweenVec2([rt] { return rt->anchoredPosition; },
                          [rt](Vec2 v) { rt->anchoredPosition = v; }, to, d),
                rt);
}

TweenPtr DOAnchorPosY(RectTransform* rt, float to, float d) {
  // Only y is written, so another tween can drive x at the same time.
  return Linked(TweenFloat([rt] { return rt->anchoredPosition.y; },
                           [rt](float v) { rt->anchoredPosition.y = v; }, to, d),
                rt);
}

TweenPtr DOFade(CanvasGroup* g, float to, float d) {
  return Linked(TweenFloat([g] { return g->alpha; }, [g](float v) { g->alpha = v; }, to, d), g);
}

// The clamp keeps an overshooting ease from wrapping the byte, and adding 0.5 rounds: 0.5 becomes
// 128.
TweenPtr DOFade(Graphic* g, float to, float d) {
  return Linked(
      TweenFloat([g] { return g->color.a / 255.0f; },
                 [g](float v) { g->color.a = uint8_t(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); },
                 to, d),
      g);
}

// The callback sits at the end of an otherwise empty sequence. A negative delay is refused by
// AppendInterval, which leaves the callback at time 0.
TweenPtr DODelayedCall(float delay, std::function<void()> fn, GameObject* link) {
  auto seq = MakeSequence();
  seq->AppendInterval(delay).AppendCallback(std::move(fn));
  // Without a link the call belongs to no object and carries no id from here.
  if (link) seq->SetLink(link).SetId(link);
  return seq;
}

} // namespace engine
