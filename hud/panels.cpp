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

void AddPauseButtons(GameObject* card, std::function<void()> resume, std::function<void()> replay,
                     std::function<void()> menu) {
  MakeButton(card, "PauseResume", {{0.5f, 0.5f}, {0, 130}, {560, 170}},
             Sprites::Get("ui/button_green"), "RESUME", std::move(resume),
             Sprites::Get("icon/play"));
  MakeButton(card, "PauseReplay", {{0.5f, 0.5f}, {0, -80}, {560, 170}},
             Sprites::Get("ui/button_orange"), "REPLAY", std::move(replay),
             Sprites::Get("icon/replay"));
  MakeButton(card, "PauseMenu", {{0.5f, 0.5f}, {0, -290}, {560, 170}},
             Sprites::Get("ui/button_blue"), "MENU", std::move(menu), Sprites::Get("icon/home"));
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

void AddSaveMeButtons(GameObject* card, const std::string& hint, const std::string& watchName,
                      std::function<void()> watch, const std::string& closeName,
                      std::function<void()> close) {
  MakeText(card, "Hint", {{0.5f, 0.5f}, {0, 170}, {800, 120}}, hint, 46);
  MakeButton(card, watchName, {{0.5f, 0.5f}, {0, -40}, {600, 180}}, Sprites::Get("ui/button_green"),
             "WATCH", std::move(watch), Sprites::Get("icon/video"));
  MakeButton(card, closeName, {{0.5f, 0.5f}, {0, -260}, {480, 150}}, Sprites::Get("ui/button_grey"),
             "NO THANKS", std::move(close));
}

void ScaleScreen::Apply() {
  if (double(Screen::width) / double(Screen::height) > 0.7)
    if (auto* scaler = gameObject()->GetComponent<CanvasScaler>())
      scaler->matchWidthOrHeight = scaleValue;
}
