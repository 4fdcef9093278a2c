#include "engine/ui_build.h"

#include <algorithm>

namespace engine::ui {

namespace {
constexpr float MinFitSize = 24; // canvas units: the smallest a fitted text is drawn
} // namespace

Canvas* MakeCanvas(const std::string& name, int sortingOrder, float match) {
  GameObject* o = GameObject::Create(name);
  auto* rt = o->AddComponent<RectTransform>();
  rt->Stretch();
  auto* c = o->AddComponent<Canvas>();
  c->sortingOrder = sortingOrder;
  auto* scaler = o->AddComponent<CanvasScaler>();
  scaler->matchWidthOrHeight = match;
  return c;
}

RectTransform* MakeRect(GameObject* parent, const std::string& name, const Layout& l) {
  GameObject* o = GameObject::Create(name, parent);
  auto* rt = o->AddComponent<RectTransform>();
  if (l.stretch) {
    rt->Stretch();
  } else {
    rt->anchorMin = rt->anchorMax = l.anchor;
    rt->anchoredPosition = l.position;
    rt->sizeDelta = l.size;
  }
  rt->pivot = l.pivot;
  return rt;
}

UIImage* MakeImage(GameObject* parent, const std::string& name, const Layout& l, SpritePtr sprite,
                   Color32 color) {
  auto* img = MakeRect(parent, name, l)->gameObject()->AddComponent<UIImage>();
  img->sprite = std::move(sprite);
  img->color = color;
  return img;
}

Text* MakeText(GameObject* parent, const std::string& name, const Layout& l,
               const std::string& text, float fontSize, Color32 color, TextAnchor align) {
  auto* t = MakeRect(parent, name, l)->gameObject()->AddComponent<Text>();
  t->text = text;
  t->fontSize = fontSize;
  t->color = color;
  t->alignment = align;
  t->outline = fontSize * 0.06f;
  t->raycastTarget = false;
  // Names, numbers and descriptions change; whatever they hold stays inside the box.
  t->bestFit = true;
  t->minFontSize = std::min(fontSize, std::max(MinFitSize, fontSize * 0.4f));
  return t;
}

Button* MakeButton(GameObject* parent, const std::string& name, const Layout& l, SpritePtr sprite,
                   const std::string& label, std::function<void()> onClick, SpritePtr icon) {
  UIImage* bg = MakeImage(parent, name, l, std::move(sprite));
  bg->preserveAspect = false;
  GameObject* o = bg->gameObject();
  auto* b = o->AddComponent<Button>();
  b->targetGraphic = bg;
  if (onClick) b->AddListener(std::move(onClick));
  const float h = l.size.y;
  const bool hasIcon = icon != nullptr; // the icon itself is moved into its image below
  if (hasIcon) {
    Layout il;
    il.size = {h * 0.5f, h * 0.5f};
    il.position =
        label.empty() ? Vec2{0, h * 0.04f} : Vec2{-l.size.x * 0.5f + h * 0.55f, h * 0.04f};
    MakeImage(o, "Icon", il, std::move(icon))->raycastTarget = false;
  }
  if (!label.empty()) {
    Layout tl;
    tl.stretch = true;
    Text* t = MakeText(o, "Text", tl, label, h * 0.36f);
    // The label's box runs from clear of the icon (or the rounded end) to the other rounded end,
    // so a long label shrinks there instead of covering the icon or leaving the button.
    const float left = hasIcon ? h * 0.85f : h * 0.25f, right = h * 0.25f;
    auto* rt = t->gameObject()->GetComponent<RectTransform>();
    rt->sizeDelta = {-(left + right), 0};
    rt->anchoredPosition = {(left - right) * 0.5f, h * 0.04f};
  }
  return b;
}

} // namespace engine::ui
