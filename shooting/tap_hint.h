// "Tap to hop" over the court until the player's first tap of a fresh install, so a first game
// is understood without instructions ("Click to hop" while the player uses a mouse). The flag lives
// in the preferences store ("tapHintSeen"), beside the high score, rather than in the save file: it
// is a device setting, not progress.
#pragma once

#include "engine/object.h"
#include "engine/ui.h"

class TapHint : public engine::Component {
public:
  static constexpr const char* SeenKey = "tapHintSeen";
  engine::GameObject* hint = nullptr; // shown while the player has never tapped
  engine::Text* text = nullptr;       // its words, for the pointer in use

  void Start() override;
  void Update() override;

private:
  void ShowWords();
  int clicksAtStart_ = 0;
};
