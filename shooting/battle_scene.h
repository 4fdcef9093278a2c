// Pieces of the game scene shared by its single-game and battle parts.
#pragma once

#include "engine/object.h"
#include "engine/ui.h"
#include "engine/vec.h"

#include <functional>
#include <string>

class GM;

// Physics layers: each ball meets only its own side's hoops, and never the other ball.
inline constexpr int PlayerLayer = 1;
inline constexpr int RivalLayer = 2;

/// How the court fits a screen of this shape: the camera's half height, the half width it then
/// shows, and the wrap-around limit just past that edge (world units). The camera zooms out
/// where the shape's hoops and backboards would otherwise be cut by the screen's sides.
struct CourtFit {
  float halfHeight;
  float halfWidth;
  float wrapLimit;
};
CourtFit FitCourt(int screenWidth, int screenHeight);

struct HoopStyle {
  const char* color;    // "red", "green", "blue"
  const char* ringTag;  // "Ring" or "AiRing"
  const char* metalTag; // "Metal" or "AiMetal"
  int layer;
  bool rival;
};

engine::GameObject* MakeSprite(engine::GameObject* parent, const std::string& name,
                               const char* picture, engine::Vec2 size, int order,
                               engine::Vec3 pos = {});
/// A hoop drawn for the right side (mirror -1 puts it on the left): board, rim ends, ring trigger.
engine::GameObject* MakeHoop(engine::GameObject* parent, const std::string& name,
                             const HoopStyle& style, float mirror);
/// Stretches a top strip across the whole canvas width, whatever the screen shape.
void SpanWidth(engine::RectTransform* rt);
/// The burst of sparks and a ring that a basket fires (trigger "Perfect"), drawn `size` times
/// the game scene's.
engine::GameObject* MakePerfectBurst(float size, int sortingOrder);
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
