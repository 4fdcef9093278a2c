// The panels and strips every scene builds the same way: a dimmed panel with its card and
// title, the pause card's buttons, a strip across the whole width, the wide-screen canvas fit.
#pragma once

#include "engine/object.h"
#include "engine/ui.h"

#include <functional>
#include <string>

/// The disc of every close button: the round button's picture is white, as is its cross.
inline constexpr engine::Color32 CloseTint{232, 70, 58, 255};

/// A hidden full-screen panel with a card and a title.
engine::GameObject* MakePanel(engine::GameObject* canvas, const std::string& name,
                              const std::string& title);
/// The pause card's three buttons, PauseResume, PauseReplay and PauseMenu, in the look every
/// scene shares; each calls its handler.
void AddPauseButtons(engine::GameObject* card, std::function<void()> resume,
                     std::function<void()> replay, std::function<void()> menu);
/// Stretches a top strip across the whole canvas width, whatever the screen shape.
void SpanWidth(engine::RectTransform* rt);

/// On screens wider than 0.7 (width / height) the canvas matches by scaleValue instead.
class ScaleScreen : public engine::Component {
public:
  float scaleValue = 1.0f;
  void Start() override { Apply(); }
  /// Sets the canvas's match now (a scene that lays out by the canvas scale calls it early).
  void Apply();
};
