#pragma once

/// Builds the challenge scene (index 2) for the level in GlobalVariable::challengeCurrentIndex.
void BuildChallengeScene();
