// Shows where the ball is while it flies above the top of the screen: a marker at the top edge
// that follows its x. A steady tapping rhythm can keep the ball out of sight for seconds, and
// the player must always know where it is.
#pragma once

#include "engine/object.h"
#include "engine/ui.h"

class BallMarker : public engine::Component {
public:
  engine::Transform* ball = nullptr;       // the ball followed
  float ballRadius = 0.062f;               // world units
  engine::GameObject* marker = nullptr;    // shown only while the ball is out of sight
  engine::RectTransform* canvas = nullptr; // the canvas the marker is placed on
  float edgeGap = 70;                      // canvas units from the top edge to the marker's centre

  void LateUpdate() override;
};
