// Short helpers for building user interfaces in code, with safe defaults: every call makes one
// object with a RectTransform under a parent and returns its main component.
#pragma once

#include "engine/ui.h"

#include <functional>
#include <string>

namespace engine::ui {

struct Layout {
  Vec2 anchor{0.5f, 0.5f}; // anchorMin = anchorMax = this, unless stretch
  Vec2 position{};         // anchored position, canvas units
  Vec2 size{100, 100};
  Vec2 pivot{0.5f, 0.5f};
  bool stretch = false; // fill the parent instead
};

/// A layout that fills the parent.
inline Layout Stretched() {
  Layout l;
  l.stretch = true;
  return l;
}

/// A root canvas scaled from 1080 x 1920, matching width (0) or height (1).
Canvas* MakeCanvas(const std::string& name, int sortingOrder, float match = 0.0f);
RectTransform* MakeRect(GameObject* parent, const std::string& name, const Layout& layout);
UIImage* MakeImage(GameObject* parent, const std::string& name, const Layout& layout,
                   SpritePtr sprite, Color32 color = {255, 255, 255, 255});
/// A text that shrinks to fit its box (down to 40 % of its size), then ends in an ellipsis.
Text* MakeText(GameObject* parent, const std::string& name, const Layout& layout,
               const std::string& text, float fontSize, Color32 color = {255, 255, 255, 255},
               TextAnchor align = TextAnchor::MiddleCenter);
/// A button drawn with a picture, an optional label and an optional icon.
Button* MakeButton(GameObject* parent, const std::string& name, const Layout& layout,
                   SpritePtr sprite, const std::string& label, std::function<void()> onClick,
                   SpritePtr icon = nullptr);

} // namespace engine::ui
