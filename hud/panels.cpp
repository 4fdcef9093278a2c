#include "hud/panels.h"

#include "engine/device.h"
#include "engine/ui_build.h"
#include "engine/ui_effects.h"

using namespace engine;
using namespace engine::ui;

void SpanWidth(RectTransform* rt) {
  // Wide screens match the canvas to their height, so a strip drawn 1080 wide would end short.
  rt->anchorMin.x = 0;
  rt->anchorMax.x = 1;
  rt->sizeDelta.x = 0;
}

GameObject* MakePanel(GameObject* canvas, const std::string& name, const std::string& title,
                      const PanelLook& look) {
  Layout full;
  full.stretch = true;
  UIImage* dim = MakeImage(canvas, name, full, Sprites::White(), {8, 6, 24, 170});
  GameObject* panel = dim->gameObject();
  GameObject* card =
      MakeImage(panel, "Card", {{0.5f, 0.5f}, {0, 40}, look.cardSize}, Sprites::Get("ui/panel"))
          ->gameObject();
  if (look.popIn) {
    card->AddComponent<PopIn>();
    card->AddComponent<CanvasGroup>();
  }
  MakeText(card, "Title", {{0.5f, 1}, {0, look.titleY}, look.titleSize}, title, look.titleFont,
           {255, 214, 90, 255});
  panel->SetActive(false);
  return panel;
}

namespace {

// Every card button has this size; the pause card's are spaced by it and a little more.
constexpr Vec2 CardButtonSize{560, 170};
constexpr float CardButtonStep = 210; // canvas units from one stacked button to the next
// The pause button, in the top left corner clear of the score.
constexpr Layout PauseButtonAt{{0, 1}, {100, -90}, {140, 140}};
constexpr Color32 PauseButtonTint{120, 110, 230, 255};
// The pause card: its top button's height above the card's middle.
constexpr float PauseTopY = 130;
// The save-me card: its hint over a large watch button and a smaller refusal.
constexpr Layout SaveMeHintAt{{0.5f, 0.5f}, {0, 170}, {800, 120}};
constexpr float SaveMeHintFont = 46;
constexpr Layout SaveMeWatchAt{{0.5f, 0.5f}, {0, -40}, {600, 180}};
constexpr Layout SaveMeCloseAt{{0.5f, 0.5f}, {0, -260}, {480, 150}};

} // namespace

Button* AddCardButton(GameObject* card, const std::string& name, float y, const char* look,
                      const std::string& label, std::function<void()> onClick, const char* icon) {
  return MakeButton(card, name, {{0.5f, 0.5f}, {0, y}, CardButtonSize}, Sprites::Get(look), label,
                    std::move(onClick), icon ? Sprites::Get(icon) : nullptr);
}

GameObject* MakeSaveMePanel(GameObject* canvas, const PanelLook& look, const std::string& hint,
                            const std::string& watchName, std::function<void()> watch,
                            const std::string& closeName, std::function<void()> close) {
  GameObject* panel = MakePanel(canvas, "saveMePanel", "CONTINUE?", look);
  GameObject* card = panel->Find("Card");
  MakeText(card, "Hint", SaveMeHintAt, hint, SaveMeHintFont);
  MakeButton(card, watchName, SaveMeWatchAt, Sprites::Get("ui/button_green"), "WATCH",
             std::move(watch), Sprites::Get("icon/video"));
  MakeButton(card, closeName, SaveMeCloseAt, Sprites::Get("ui/button_grey"), "NO THANKS",
             std::move(close));
  return panel;
}

Button* MakePauseButton(GameObject* parent, std::function<void()> pause) {
  Button* b = MakeButton(parent, "PauseGame", PauseButtonAt, Sprites::Get("ui/round_button"), "",
                         std::move(pause), Sprites::Get("icon/pause"));
  b->targetGraphic->color = PauseButtonTint;
  return b;
}

GameObject* MakePausePanel(GameObject* canvas, const PanelLook& look, std::function<void()> resume,
                           std::function<void()> replay, std::function<void()> menu) {
  GameObject* panel = MakePanel(canvas, "pausePanel", "PAUSED", look);
  GameObject* card = panel->Find("Card");
  AddCardButton(card, "PauseResume", PauseTopY, "ui/button_green", "RESUME", std::move(resume),
                "icon/play");
  AddReplayAndLeave(card, {PauseTopY - CardButtonStep, "PauseReplay", "ui/button_orange",
                           std::move(replay), "PauseMenu", "MENU", std::move(menu)});
  return panel;
}

void AddReplayAndLeave(GameObject* card, ReplayAndLeave b) {
  AddCardButton(card, b.replayName, b.topY, b.replayLook, "REPLAY", std::move(b.replay),
                "icon/replay");
  AddCardButton(card, b.leaveName, b.topY - CardButtonStep, "ui/button_blue", b.leaveLabel,
                std::move(b.leave), "icon/home");
}

void ScaleScreen::Apply() {
  if (double(Screen::width) / double(Screen::height) > 0.7)
    if (auto* scaler = gameObject()->GetComponent<CanvasScaler>())
      scaler->matchWidthOrHeight = scaleValue;
}
