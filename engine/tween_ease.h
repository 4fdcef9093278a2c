// Easing curves: how a tween's progress in time maps to its value's progress.
#pragma once

namespace engine {

enum class Ease {
  Linear,
  InQuad,
  OutQuad,
  InOutQuad,
  InCubic,
  OutCubic,
  InOutCubic,
  InBack,
  OutBack,
  InOutBack,
  InBounce,
  OutBounce,
  InOutBounce,
  InElastic,
  OutElastic,
};

/// Eased progress for a time fraction t in [0, 1]. t is clamped first (NaN counts as 0), so the
/// ends are exact: Evaluate(e, 0) == 0 and Evaluate(e, 1) == 1 for every curve. Back and elastic
/// curves leave [0, 1] in between, which is what makes them overshoot.
float Evaluate(Ease ease, float t);

} // namespace engine
