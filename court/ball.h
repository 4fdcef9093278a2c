// What every ball of every court shares: the hop a tap makes and the burst a perfect basket
// fires.
#pragma once

#include "engine/object.h"
#include "engine/physics.h"

#include <functional>

/// The hop every tap (and the bots' decisions) makes: velocity cleared, a force for the next
/// physics step toward +x or -x, and a small downward nudge.
void HopBall(engine::Rigidbody2D& body, float power, bool towardPlusX);

/// The burst of sparks and a ring that a basket fires (trigger "Perfect"), drawn `size` times
/// the game scene's.
engine::GameObject* MakePerfectBurst(float size, int sortingOrder);

/// The glow (`normal`) and fire (`ps`) effects of catalogue ball `ballIndex`, made hidden under
/// the ball; both stay null for a ball without an effect (or an index outside the catalogue).
void LoadBallEffects(engine::GameObject* ball, int ballIndex, engine::GameObject*& ps,
                     engine::GameObject*& normal);
/// A basket's step of the perfect chain. A perfect basket first runs `boom` when the chain has
/// passed one already, then lengthens it, lights the glow and, from the second, the fire; any
/// other basket ends the chain and puts both out.
void StepPerfectChain(bool isPerfect, int& perfectIndex, engine::GameObject* ps,
                      engine::GameObject* normal, const std::function<void()>& boom);
