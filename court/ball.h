// What every ball of every court shares: the hop a tap makes and the burst a perfect basket
// fires.
#pragma once

#include "engine/object.h"
#include "engine/physics.h"

/// The hop every tap (and the bots' decisions) makes: velocity cleared, a force for the next
/// physics step toward +x or -x, and a small downward nudge.
void HopBall(engine::Rigidbody2D& body, float power, bool towardPlusX);

/// The burst of sparks and a ring that a basket fires (trigger "Perfect"), drawn `size` times
/// the game scene's.
engine::GameObject* MakePerfectBurst(float size, int sortingOrder);
