// Which balls the player owns: one "BALL_" + index record per ball in the save file, a missing
// record being a locked ball.
#pragma once

#include <vector>

namespace ball_ownership {

bool IsOwned(int ballIndex);
/// Writes the ball as owned; the caller saves.
void SetOwned(int ballIndex);
/// The owned catalogue indices, ascending.
std::vector<int> OwnedBalls();

} // namespace ball_ownership
