/*
 * Builds one shop card as a tree of named children and registers the builder under "UI/BallItem".
 * The condition, progress and price texts start empty, the ball's picture has no sprite and the
 * buttons get no click handler, so a new card is a blank form. The ShopItem on the root receives
 * just the two sprites for the trial button.
 */
#include "lobby/ball_item_template.h"

#include "engine/resources.h"
#include "engine/ui_build.h"
#include "lobby/economy_look.h"
#include "lobby/shop_item.h"

using namespace engine;
using namespace engine::ui;
using namespace economy_look;

namespace ball_item_template {
namespace {

GameObject* MakeBallItem(GameObject* parent) {
  // Canvas units, from the card's centre.
  static constexpr float IconSize = 340, IconY = 220;
  static constexpr float ConditionY = -80;
  // On a card reaching from -490 to 490, the main button spans -355 to -225 and the trial button
  // -480 to -360. That leaves 5 units between them and 10 below, so a taller button needs the
  // others moved.
  static constexpr float MainButtonY = -290, TrialButtonY = -420;
  static constexpr Vec2 MainButtonSize{440, 130}, TrialButtonSize{440, 120};

  UIImage* card = MakeImage(parent, "BallItem", {{0.5f, 0.5f}, {0, 0}, {CardWidth, CardHeight}},
                            Sprites::Get("ui/panel"));
  card->type = UIImage::Type::Sliced;
  GameObject* root = card->gameObject();
  root->AddComponent<CanvasGroup>(); // the list leaves entries off the screen undrawn
  UIImage* glow =
      MakeImage(root, "Glow", {{0.5f, 0.5f}, {0, IconY}, {IconSize + 120, IconSize + 120}},
                Sprites::Get("effect/glow"), {255, 220, 120, 150});
  glow->raycastTarget = false;
  MakeImage(root, "Icon", {{0.5f, 0.5f}, {0, IconY}, {IconSize, IconSize}}, nullptr)
      ->raycastTarget = false;

  GameObject* condition =
      MakeRect(root, "Condition", {{0.5f, 0.5f}, {0, ConditionY}, {540, 220}})->gameObject();
  MakeText(condition, "ConditionDesc", {{0.5f, 1}, {0, -45}, {540, 90}}, "", 42, Soft);
  UIImage* bar =
      MakeImage(condition, "Progress", {{0.5f, 0}, {0, 55}, {440, 90}}, Sprites::Get("ui/bar_bg"));
  bar->type = UIImage::Type::Sliced;
  bar->raycastTarget = false;
  MakeText(bar->gameObject(), "ProgressText", Stretched(), "", 46, Gold);

  GameObject* buttons = MakeRect(root, "Button", Stretched())->gameObject();
  // Get, Use and Choose share one rectangle, so a card reads properly with just one of them
  // showing.
  Button* get =
      MakeButton(buttons, "Get", {{0.5f, 0.5f}, {0, MainButtonY}, MainButtonSize},
                 Sprites::Get("ui/button_orange"), "", nullptr, Sprites::Get("icon/whistle"));
  // Relies on MakeButton naming the picture's child "Icon"; it moves left to leave room for the
  // price.
  get->gameObject()->Find("Icon")->GetComponent<RectTransform>()->anchoredPosition = {-110, 4};
  MakeText(get->gameObject(), "Price", {{0.5f, 0.5f}, {40, 4}, {260, 110}}, "", 60);
  MakeButton(buttons, "Use", {{0.5f, 0.5f}, {0, MainButtonY}, MainButtonSize},
             Sprites::Get("ui/button_green"), "USE", nullptr, Sprites::Get("icon/check"));
  UIImage* choose = MakeImage(buttons, "Choose", {{0.5f, 0.5f}, {0, MainButtonY}, MainButtonSize},
                              Sprites::Get("ui/bar_bg"));
  choose->type = UIImage::Type::Sliced;
  choose->raycastTarget = false;
  MakeText(choose->gameObject(), "Text", Stretched(), "IN USE", 52, {120, 240, 150, 255});
  MakeButton(buttons, "Trial", {{0.5f, 0.5f}, {0, TrialButtonY}, TrialButtonSize},
             Sprites::Get("ui/button_blue"), "TRY", nullptr, Sprites::Get("icon/video"));

  // Added after the children, so a lookup by name finds them all.
  auto* item = root->AddComponent<ShopItem>();
  item->trialOk = Sprites::Get("ui/button_green");
  item->trialLock = Sprites::Get("ui/button_grey");
  return root;
}

} // namespace

void Register() { Resources::Register("UI/BallItem", MakeBallItem); }

} // namespace ball_item_template
