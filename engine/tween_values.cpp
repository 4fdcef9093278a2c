// Tweens of plain values (float, vectors, colours) and the punch, each through a getter/setter.
#include "engine/log.h"
#include "engine/tween.h"
#include "engine/tween_internal.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

namespace engine {
namespace {

// Animates a value through a getter and a setter, either towards a target or as a fading swing
// around where it stood. The start is read in Startup rather than at creation, so a delayed tween
// begins from the value of that moment. Apply computes each result from the stored start, never
// from the last one written, so positions can be visited in any order. The factories check their
// input and register the tween; without a getter or setter they return an unregistered DeadTween.
template <class T> class ValueTween final : public Tween {
public:
  ValueTween(std::function<T()> get, std::function<void(T)> set, T to, float duration)
      : get_(std::move(get)), set_(std::move(set)), to_(to) {
    duration_ = duration;
  }

private:
  void Startup() override { from_ = get_(); }

  void Apply(int cycle, double, double fraction, bool) override {
    if (loopType_ == LoopType::Yoyo && cycle % 2 == 1) fraction = 1.0 - fraction;
    // The eased value is not clamped here, so an ease that leaves 0..1 carries the value past its
    // ends.
    const float eased = Evaluate(ease_, float(fraction));
    // The ends are set as given, not recomputed, so a finished tween sits exactly on them.
    T value = eased == 1.0f ? to_ : eased == 0.0f ? from_ : from_ + (to_ - from_) * eased;
    // Each cycle continues where the last ended: from 0 to 10, halfway through cycle 2, gives 5 +
    // 20 = 25.
    if (loopType_ == LoopType::Incremental && cycle > 0)
      value = value + (to_ - from_) * float(cycle);
    set_(value);
  }

  std::function<T()> get_;
  std::function<void(T)> set_;
  T from_{};
  T to_;
};

// Offset of the punch (in units of the punch vector) at eased progress t in (0, 1): straight
// lines between swing extremes, smoothed so each swing turns gently, the last one back to 0.
float PunchOffset(float t, int vibrato, float elasticity) {
  // One segment more than there are swings, for the way back to 0. With vibrato 2 and elasticity
  // 0.5 the extremes are 1 and -0.25; t = 0.5 lies midway between them and gives 0.375.
  const int segments = vibrato + 1;
  const float s = t * float(segments);
  // Rounding can lift s to the segment count when t is just below 1; the limit keeps k on the last
  // segment.
  const int k = std::min(int(s), segments - 1);
  const float u = s - float(k);
  const auto extreme = [&](int i) {
    if (i < 0 || i >= vibrato) return 0.0f; // starts and ends at the start value
    const float amplitude = float(vibrato - i) / float(vibrato);
    // Odd swings go to the opposite side, scaled by elasticity; at 0 the value never crosses its
    // start.
    return i % 2 == 0 ? amplitude : -elasticity * amplitude;
  };
  const float from = extreme(k - 1), to = extreme(k);
  const float smooth = (1.0f - std::cos(std::numbers::pi_v<float> * u)) * 0.5f;
  return from + (to - from) * smooth;
}

// Swings around the value found at start. Incremental loops add nothing here: each cycle returns
// to the same origin_.
class PunchTween final : public Tween {
public:
  PunchTween(std::function<Vec3()> get, std::function<void(Vec3)> set, Vec3 punch, float duration,
             int vibrato, float elasticity)
      : get_(std::move(get)), set_(std::move(set)), punch_(punch), vibrato_(vibrato),
        elasticity_(elasticity) {
    duration_ = duration;
  }

private:
  void Startup() override { origin_ = get_(); }

  void Apply(int cycle, double, double fraction, bool) override {
    if (loopType_ == LoopType::Yoyo && cycle % 2 == 1) fraction = 1.0 - fraction;
    // PunchOffset expects progress within 0..1, so an overshooting ease is cut off first.
    const float eased = std::clamp(Evaluate(ease_, float(fraction)), 0.0f, 1.0f);
    if (eased <= 0.0f || eased >= 1.0f) {
      set_(origin_); // exactly where it started
      return;
    }
    set_(origin_ + punch_ * PunchOffset(eased, vibrato_, elasticity_));
  }

  std::function<Vec3()> get_;
  std::function<void(Vec3)> set_;
  Vec3 punch_;
  int vibrato_;
  float elasticity_;
  Vec3 origin_;
};

/// A tween that does nothing, handed back for a bad request so chained calls stay safe.
class DeadTween final : public Tween {
public:
  // Being killed from the start, it is also refused by Sequence::Place.
  DeadTween() { killed_ = true; }

private:
  void Apply(int, double, double, bool) override {}
};

float CheckedDuration(float duration, const char* what) {
  if (duration >= 0.0f && std::isfinite(duration)) return duration;
  Debug::LogWarning(std::string(what) +
                    ": the duration must be a finite number of seconds >= 0; 0 used");
  return 0.0f;
}

// T is deduced from the function types and needs addition, subtraction and scaling by a float.
template <class T>
TweenPtr MakeValueTween(std::function<T()> get, std::function<void(T)> set, T to, float duration,
                        const char* what) {
  if (!get || !set) {
    Debug::LogError(
        std::string(what).append(": a getter and a setter are both needed; nothing animated"));
    return std::make_shared<DeadTween>();
  }
  TweenPtr tween = std::make_shared<ValueTween<T>>(std::move(get), std::move(set), to,
                                                   CheckedDuration(duration, what));
  tween_internal::Register(tween);
  return tween;
}

} // namespace

TweenPtr TweenFloat(std::function<float()> get, std::function<void(float)> set, float to,
                    float duration) {
  return MakeValueTween(std::move(get), std::move(set), to, duration, "TweenFloat");
}

TweenPtr TweenVec2(std::function<Vec2()> get, std::function<void(Vec2)> set, Vec2 to,
                   float duration) {
  return MakeValueTween(std::move(get), std::move(set), to, duration, "TweenVec2");
}

TweenPtr TweenVec3(std::function<Vec3()> get, std::function<void(Vec3)> set, Vec3 to,
                   float duration) {
  return MakeValueTween(std::move(get), std::move(set), to, duration, "TweenVec3");
}

TweenPtr TweenColor(std::function<Rgba()> get, std::function<void(Rgba)> set, Rgba to,
                    float duration) {
  return MakeValueTween(std::move(get), std::move(set), to, duration, "TweenColor");
}

TweenPtr PunchVec3(std::function<Vec3()> get, std::function<void(Vec3)> set, Vec3 punch,
                   float duration, int vibrato, float elasticity) {
  if (!get || !set) {
    Debug::LogError("PunchVec3: a getter and a setter are both needed; nothing animated");
    return std::make_shared<DeadTween>();
  }
  // PunchOffset divides by vibrato, so 0 must not get through.
  if (vibrato < 1) {
    Debug::LogWarning("PunchVec3: vibrato must be at least 1 swing; 1 used");
    vibrato = 1;
  }
  if (!(elasticity >= 0.0f && elasticity <= 1.0f)) {
    Debug::LogWarning("PunchVec3: elasticity must be within 0..1; clamped");
    // std::clamp would hand NaN back unchanged, so NaN is replaced by 1 separately.
    elasticity = std::isnan(elasticity) ? 1.0f : std::clamp(elasticity, 0.0f, 1.0f);
  }
  TweenPtr tween =
      std::make_shared<PunchTween>(std::move(get), std::move(set), punch,
                                   CheckedDuration(duration, "PunchVec3"), vibrato, elasticity);
  tween_internal::Register(tween);
  return tween;
}

} // namespace engine
