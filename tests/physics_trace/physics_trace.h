// A short scripted physics scene run the same way by every physics back end: a ball dropped
// through a sensor onto a floor, where it bounces, is hopped and comes to rest; a soft ball
// that lands too slowly to bounce; a ball on a layer the floor ignores, switched off and on and
// made kinematic for a while; and a kinematic paddle carried by a moving parent. Each step's bodies
// and contacts print as exact hex floats, so the desktop's and the browser's runs can be compared
// line by line.
#pragma once

#include "engine/physics.h"

#include <string>
#include <vector>

namespace physics_trace {

class Script {
public:
  static constexpr int Steps = 240;
  static constexpr int SensorGoneAt = 60; // the sensor is destroyed after this step
  static constexpr int HopAt = 120;       // the dropped ball is hopped after this step
  // The ghost ball is switched off and on, made kinematic and dynamic again and pushed.
  static constexpr int GhostOffAt = 100, GhostOnAt = 110, GhostKinematicAt = 130,
                       GhostDynamicAt = 150;
  static constexpr engine::Vec2 PaddleOffset{0.1f, 0};

  Script();  // builds the scene in an empty world
  ~Script(); // empties the world and the physics again

  /// One scripted step; returns its lines (the bodies, then the contacts it began).
  std::string Step();
  int steps() const { return step_; }

  engine::Rigidbody2D* drop = nullptr;
  engine::Rigidbody2D* soft = nullptr;
  engine::Rigidbody2D* ghost = nullptr;
  engine::Rigidbody2D* paddle = nullptr;
  engine::GameObject* carrier = nullptr;
  std::vector<std::string> events; // "<step> <receiver> <enter|hit> <other>", every step's

private:
  int step_ = 0;
  size_t printedEvents_ = 0;
};

} // namespace physics_trace
