// Small reusable UI motions.
#pragma once

#include "engine/object.h"

namespace engine {

/// Each time its object is shown, it fades in and grows into place with a slight overshoot, on
/// real time so it also plays on a paused game's panels.
class PopIn : public Component {
public:
  float duration = 0.3f;
  float fromScale = 0.85f;
  void OnEnable() override;
};

} // namespace engine
