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

/// A panel's show animation: forward activates the panel and grows it in; backwards shrinks it
/// away and then hides it. Real time, so it plays while the game is paused.
class ShowAnimation : public Component {
public:
  float duration = 0.25f; // seconds
  float hiddenScale = 0.8f;
  GameObject* card = nullptr; // the part that grows and shrinks; the whole panel when unset
  void PlayForward();
  void PlayBackwards();
  /// Whether the last thing asked of it was to show.
  bool shown() const { return shown_; }

private:
  bool shown_ = false;
};

/// Plays the panel's show animation forward (or just activates a panel without one).
void ShowPanel(GameObject* panel);
/// Plays the panel's show animation backwards (or just hides a panel without one).
void HidePanel(GameObject* panel);

} // namespace engine
