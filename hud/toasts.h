// The toasts every scene floats over its display: a message raised on the event bus and the
// "+N" of a basket.
#pragma once

#include "core/events_manage.h"
#include "engine/object.h"
#include "engine/ui.h"
#include "engine/vec.h"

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
  float messageRestY_ = 100; // canvas units from the centre, where the toast was placed
  bool messageRestKnown_ = false;
};

/// Where the score toast floats: its slot's anchor and position (the toast rises from 200 to
/// 300 canvas units above the slot), its size and font size.
struct ScoreToastPlace {
  engine::Vec2 anchor{0.5f, 0.3f};
  engine::Vec2 slot{0, 0};
  engine::Vec2 size{500, 120};
  float fontSize = 88;
};
/// The score toast and the message toast, with the component that shows them.
void MakeToasts(engine::GameObject* canvas, const ScoreToastPlace& place = {});
