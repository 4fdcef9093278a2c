// The settings panel: three switches (music, sound effects, vibration), each a knob that
// slides between two positions and changes its picture; a tap applies and saves it at once.
#pragma once

#include "engine/object.h"
#include "engine/texture.h"
#include "engine/ui.h"

class Setting : public engine::Component {
public:
  engine::SpritePtr on;  // knob picture of a switch that is on
  engine::SpritePtr off; // knob picture of a switch that is off
  engine::RectTransform* musicBlock = nullptr;
  engine::RectTransform* soundBlock = nullptr;
  engine::RectTransform* vibrateBlock = nullptr;

  void Start() override; // the panel's first activation in this lobby
  void InitMusic();
  void InitSound();
  void InitVibrate();
  void TurnOnOrOffMusic();
  void TurnOnOrOffSound();
  void TurnOnOrOffVibrate();
  void Close();

private:
  void Flip(bool& status, void (Setting::*redraw)(), const char* key);
  void Draw(engine::RectTransform* block, bool isOn, float xOn, float xOff);
};
