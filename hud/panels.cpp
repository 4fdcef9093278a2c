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

GameObject* MakePanel(GameObject* canvas, const std::string& name, const std::string& title) {
  Layout full;
  full.stretch = true;
  UIImage* dim = MakeImage(canvas, name, full, Sprites::White(), {8, 6, 24, 170});
  GameObject* panel = dim->gameObject();
  Layout box;
  box.size = {900, 1000};
  box.position = {0, 40};
  UIImage* card = MakeImage(panel, "Card", box, Sprites::Get("ui/panel"));
  card->gameObject()->AddComponent<PopIn>();
  card->gameObject()->AddComponent<CanvasGroup>();
  Layout head;
  head.anchor = {0.5f, 1};
  head.position = {0, -120};
  head.size = {860, 140};
  MakeText(card->gameObject(), "Title", head, title, 96, {255, 214, 90, 255});
  panel->SetActive(false);
  return panel;
}

void ScaleScreen::Apply() {
  if (double(Screen::width) / double(Screen::height) > 0.7)
    if (auto* scaler = gameObject()->GetComponent<CanvasScaler>())
      scaler->matchWidthOrHeight = scaleValue;
}
