// Every screen state of the game, and how to bring a freshly loaded scene into each, filled with
// the worst contents the game can show (the widest names, the largest balances and scores).
#pragma once

#include "engine/object.h"

#include <functional>
#include <string>
#include <vector>

namespace screen_audit {

struct ScreenState {
  std::string name; // "lobby/shop/first"
  int scene = 0;    // 0 lobby, 1 game, 2 challenge
  bool battle = false;
  int level = 0;       // a challenge level, from 1
  bool notice = false; // the parents' note shows over the lobby
  /// Before the scene loads: changes to the seeded save (stats, ownership, switches).
  std::function<void()> before;
  /// After the scene has settled: brings it into the state; false when it could not.
  std::function<bool()> enter;
  float settle = 0.5f; // seconds run after `enter`, for panels to finish growing in
  /// Whether the court's hoops are in play, so must be on screen (a challenge parks them beyond
  /// the edges until the player taps to start, then brings them in).
  bool courtInPlay = true;
};

std::vector<ScreenState> AllStates();
/// Seeds the save, loads the state's scene, enters the state and lets it settle; `world` gets
/// the court's objects that must stay on screen. False when the state could not be reached.
bool EnterState(const ScreenState& state, std::vector<engine::GameObject*>& world);
/// Closes what the state left open outside its scene (the host's overlays).
void LeaveState(const ScreenState& state);

} // namespace screen_audit
