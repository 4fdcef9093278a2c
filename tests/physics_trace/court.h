// The physics of a running game, written down and built again: the desktop describes the
// game's world (every simulated body and collider, the layer rules), and any build -- the
// browser's under node too, which cannot run the whole game -- rebuilds it through the same
// components, to time a step of the game's world on each physics back end.
#pragma once

#include <string>

namespace physics_trace {

/// Every active collider and body of the world, as lines of exact numbers.
std::string DescribeCourt();
/// Builds the described objects (each at its world place, as a root) in the current world.
/// Returns false, building nothing more, at the first line it cannot read.
bool BuildCourt(const std::string& description);
struct StepTimes {
  double whole = 0;  // microseconds per step through the components
  double engine = 0; // of which Box2D's own step and the contacts it reports
  int bodies = 0;
};

/// Runs steps of the world as the bots play it (every ball hops every 30 steps), first through
/// the components, then straight to the back end's step.
StepTimes TimeCourtSteps(int steps);

} // namespace physics_trace
