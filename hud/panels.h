// The panels and strips every scene builds the same way: a dimmed panel with its card and
// title, the pause card's buttons, a strip across the whole width, the wide-screen canvas fit.
#pragma once

#include "engine/object.h"
#include "engine/ui.h"

#include <functional>
#include <string>

/// The disc of every close button: the round button's picture is white, as is its cross.
inline constexpr engine::Color32 CloseTint{232, 70, 58, 255};

/// How a panel's card looks; the defaults are the game scene's panels.
struct PanelLook {
  engine::Vec2 cardSize{900, 1000};
  float titleY = -120; // canvas units from the card's top edge to the title's centre
  engine::Vec2 titleSize{860, 140};
  float titleFont = 96;
  bool popIn = true; // the card pops in when shown and fades as one group
};
/// A hidden full-screen panel: a dimmed backdrop and a card ("Card") with a title.
engine::GameObject* MakePanel(engine::GameObject* canvas, const std::string& name,
                              const std::string& title, const PanelLook& look = {});
/// A card's wide button, centred `y` canvas units above the card's middle, drawn with the
/// picture `look` ("ui/button_green"), its label and an optional icon.
engine::Button* AddCardButton(engine::GameObject* card, const std::string& name, float y,
                              const char* look, const std::string& label,
                              std::function<void()> onClick, const char* icon = nullptr);
/// The hidden save-me offer ("saveMePanel"): its hint and two buttons, named after the
/// operations they call, the video offer and the refusal.
engine::GameObject* MakeSaveMePanel(engine::GameObject* canvas, const PanelLook& look,
                                    const std::string& hint, const std::string& watchName,
                                    std::function<void()> watch, const std::string& closeName,
                                    std::function<void()> close);
/// The round pause button in the top left corner of a scene's display.
engine::Button* MakePauseButton(engine::GameObject* parent, std::function<void()> pause);
/// The hidden pause panel ("pausePanel") with its three buttons, PauseResume, PauseReplay and
/// PauseMenu, in the look every scene shares; each calls its handler.
engine::GameObject* MakePausePanel(engine::GameObject* canvas, const PanelLook& look,
                                   std::function<void()> resume, std::function<void()> replay,
                                   std::function<void()> menu);
/// The two buttons that close an ended game's card: play again on top and leave below it.
struct ReplayAndLeave {
  float topY;             // the replay button's height on the card, canvas units
  const char* replayName; // the operation the replay button calls
  const char* replayLook; // its picture
  std::function<void()> replay;
  const char* leaveName;  // the operation the leave button calls
  const char* leaveLabel; // where it goes: "MENU", "LEVELS"
  std::function<void()> leave;
};
void AddReplayAndLeave(engine::GameObject* card, ReplayAndLeave buttons);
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
