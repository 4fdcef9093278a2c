#pragma once

/// Builds the game scene ("main"): court, hoops, ball, pickup, display and panels.
void BuildGameScene();
