// Small self-contained components the scenes place on their objects: toasts, the ball's
// shadow, the hoop picture switch and the canvas fit for wide screens.
#pragma once

#include "core/events_manage.h"
#include "engine/object.h"
#include "engine/render.h"
#include "engine/ui.h"

/// Shows message toasts and score toasts raised on the event bus.
class GameMessage : public engine::Component {
public:
  engine::CanvasGroup* messageObject = nullptr; // has a child "Text"
  engine::CanvasGroup* scoreMessage = nullptr;  // its own object carries the text

  void OnEnable() override;
  void OnDisable() override;
  void Message(const EventData& data);
  void GameScoreTips(const EventData& data);

private:
  static void Play(engine::CanvasGroup* group, engine::Text* text, const std::string& shown,
                   float riseIn, float riseOut, engine::Vec2 reset);
};

/// Keeps an object on another; as a ball's shadow it slides under the ball and shrinks as it rises.
class Follower : public engine::Component {
public:
  engine::GameObject* target = nullptr;
  float maxMag = 1.0f;
  bool isBallShadow = false;
  void LateUpdate() override;
};

/// On screens wider than 0.7 (width / height) the canvas matches by scaleValue instead.
class ScaleScreen : public engine::Component {
public:
  float scaleValue = 1.0f;
  void Start() override;
};

/// Shows a cheer picture at its own size: it grows in over 0.2 s, holds, and is gone at 1.3 s.
void PlayTip(engine::UIImage* tips, engine::SpritePtr picture);
