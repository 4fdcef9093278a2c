// The authored catalogue: ball rows, challenge rows, and the ball effect templates.
#pragma once

#include "core/product_config.h"

namespace content {

ProductConfig::BallList BallRows();
ProductConfig::ChallengeList ChallengeRows();
/// Registers "BallEffect/<name>" for every effect name the rows use, and "BallEffect/Bola_normal".
void RegisterEffects();

} // namespace content
