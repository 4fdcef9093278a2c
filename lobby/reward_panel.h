// The motions and the picture shared by the panels that present a ball or a reward: the unlock
// panel, the challenge whistle reward and the free trial offer.
#pragma once

#include "engine/object.h"
#include "engine/tween_ease.h"

#include <functional>

namespace reward_panel {

/// A scale punch (1 on each axis, 0.2 s, 10 swings, elasticity 1) with the given easing, from
/// the panel's resting scale; `done` runs when it completes.
void Punch(engine::GameObject* panel, engine::Ease ease, std::function<void()> done = nullptr);
/// Shows the ball's picture on the panel's "RewardBg/BallIcon" image.
void ShowBallIcon(engine::GameObject* panel, int ballIndex);

} // namespace reward_panel
