// A component that keeps its object on another.
#pragma once

#include "engine/object.h"

namespace engine {

/// Keeps an object on another; as a ball's shadow it slides under the ball and shrinks as it rises.
class Follower : public Component {
public:
  GameObject* target = nullptr;
  float maxMag = 1.0f;
  bool isBallShadow = false;
  void LateUpdate() override;
};

} // namespace engine
