// Pieces of the game scene shared by its single-game and battle parts.
#pragma once

#include "court/court_fit.h"
#include "court/hoop.h"
#include "engine/object.h"
#include "engine/ui.h"
#include "engine/vec.h"

#include <functional>
#include <string>

class GM;

/// Stretches a top strip across the whole canvas width, whatever the screen shape.
void SpanWidth(engine::RectTransform* rt);
/// The hidden tap mark, which fades and grows away each time it is shown.
engine::UIImage* MakeTapMark(engine::GameObject* canvas, const std::string& name);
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
/// A hidden full-screen panel with a card and a title.
engine::GameObject* MakePanel(engine::GameObject* canvas, const std::string& name,
                              const std::string& title);
/// The pause card's three buttons, PauseResume, PauseReplay and PauseMenu, in the look every
/// scene shares; each calls its handler.
void AddPauseButtons(engine::GameObject* card, std::function<void()> resume,
                     std::function<void()> replay, std::function<void()> menu);
/// The rival's ball and hoops, the battle display and the battle panels.
void BuildBattleParts(GM* gm, engine::GameObject* canvas, engine::GameObject* battleMode,
                      const CourtFit& fit);
