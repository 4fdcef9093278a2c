// The lobby's lasting mark while the player's progress cannot be saved: a toast passes, and a
// player who missed it would go on playing for progress that is not kept.
#pragma once

#include "engine/object.h"

class SaveMark : public engine::Component {
public:
  static constexpr const char* Words = "Progress is not being saved";
  engine::GameObject* mark = nullptr; // shown while saving is impossible

  void Update() override;
};
