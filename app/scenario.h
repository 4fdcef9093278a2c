// One place builds a running game for tests, benchmarks and the command line's --autoplay: the
// same boot, the same bot at the same point of the frame, the same clocks.
#pragma once

#include "app/app.h"
#include "challenge/challenge_bot.h"
#include "engine/object.h"
#include "shooting/bot.h"

#include <cstdint>

namespace app {

struct Scenario {
  uint64_t seed = 5;
  bool battle = false;
  bool autoplay = true;       // the bot plays the player's ball
  bool endlessClocks = false; // both clocks kept full, so a measured game never ends
  int challengeLevel = 0;     // from 1: a challenge level instead of a game (endless: no end)
};

/// Options that boot headless straight into the scenario's game (or challenge level), network
/// up; the caller adds its data directory.
Options BootOptions(const Scenario& scenario);

/// Plays the scenario's game frame by frame.
class ScenarioPlayer {
public:
  explicit ScenarioPlayer(const Scenario& scenario) : scenario_(scenario) {}
  /// Before each engine frame, after the input frame began: the bot's tap, the clocks.
  /// dt is the frame's real time; the bot sees it scaled, as the ball does.
  void BeforeFrame(float dt);
  /// One whole headless frame of 1/60 s (benchmarks).
  void Frame();

private:
  Scenario scenario_;
  platform::Bot bot_;
  ChallengeBot challengeBot_;
};

/// A hash of the running game: every physics body (place, angle, velocities, sleep), the game
/// manager's scores, clock and hoop, and the random generator's state. Two runs of a seeded game
/// that reach the same hash after the same frames played the same game.
uint64_t WorldHash();

} // namespace app
