/*
 * Turns a time fraction into eased progress with closed-form curves that keep no state. Evaluate
 * handles the ends itself and passes only fractions strictly between 0 and 1 to Curve, which picks
 * the formula; the bounce curves share one helper, flipped or halved as needed.
 */
#include "engine/tween_ease.h"

#include <cmath>
#include <numbers>

namespace engine {
namespace {

constexpr float BackOvershoot = 1.70158f; // the classic 10% overshoot of the back curves
constexpr float BackInOut = BackOvershoot * 1.525f;
// One full swing takes 3 units of 10t, which is 0.3 of the tween's time.
constexpr float ElasticPeriod = 2.0f * std::numbers::pi_v<float> / 3.0f;

// Four parabolas, each shifted to its own centre and raised so that they meet at height 1. For t =
// 0.5 the second applies: t becomes about -0.045 and the result is about 0.766.
float OutBounce(float t) {
  constexpr float n = 7.5625f, d = 2.75f;
  if (t < 1.0f / d) return n * t * t;
  if (t < 2.0f / d) {
    t -= 1.5f / d;
    return n * t * t + 0.75f;
  }
  if (t < 2.5f / d) {
    t -= 2.25f / d;
    return n * t * t + 0.9375f;
  }
  t -= 2.625f / d;
  return n * t * t + 0.984375f;
}

float Curve(Ease ease, float t) {
  switch (ease) {
  case Ease::Linear:
    return t;
  case Ease::InQuad:
    return t * t;
  case Ease::OutQuad:
    return t * (2.0f - t);
  case Ease::InOutQuad: {
    if (t < 0.5f) return 2.0f * t * t;
    const float u = -2.0f * t + 2.0f;
    return 1.0f - u * u / 2.0f;
  }
  case Ease::InCubic:
    return t * t * t;
  case Ease::OutCubic: {
    const float u = 1.0f - t;
    return 1.0f - u * u * u;
  }
  case Ease::InOutCubic: {
    if (t < 0.5f) return 4.0f * t * t * t;
    const float u = -2.0f * t + 2.0f;
    return 1.0f - u * u * u / 2.0f;
  }
  case Ease::InBack:
    return (BackOvershoot + 1.0f) * t * t * t - BackOvershoot * t * t;
  case Ease::OutBack: {
    const float u = t - 1.0f;
    return 1.0f + (BackOvershoot + 1.0f) * u * u * u + BackOvershoot * u * u;
  }
  case Ease::InOutBack: {
    const float u = 2.0f * t;
    // Both halves give 0.5 at t = 0.5, so the curve has no step there.
    if (t < 0.5f) return u * u * ((BackInOut + 1.0f) * u - BackInOut) / 2.0f;
    const float v = u - 2.0f;
    return (v * v * ((BackInOut + 1.0f) * v + BackInOut) + 2.0f) / 2.0f;
  }
  case Ease::InBounce:
    return 1.0f - OutBounce(1.0f - t);
  case Ease::OutBounce:
    return OutBounce(t);
  case Ease::InOutBounce:
    return t < 0.5f ? (1.0f - OutBounce(1.0f - 2.0f * t)) / 2.0f
                    : (1.0f + OutBounce(2.0f * t - 1.0f)) / 2.0f;
  case Ease::InElastic:
    return -std::exp2(10.0f * t - 10.0f) * std::sin((10.0f * t - 10.75f) * ElasticPeriod);
  // The decaying swing has not quite died out at t = 1, where the formula gives about 1.0005;
  // Evaluate's pinned end hides that.
  case Ease::OutElastic:
    return std::exp2(-10.0f * t) * std::sin((10.0f * t - 0.75f) * ElasticPeriod) + 1.0f;
  }
  return t;
}

} // namespace

float Evaluate(Ease ease, float t) {
  // Pin the ends so a finished tween lands exactly on its target, whatever the curve's rounding.
  if (!(t > 0.0f)) return 0.0f;
  if (t >= 1.0f) return 1.0f;
  return Curve(ease, t);
}

} // namespace engine
