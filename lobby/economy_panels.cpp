#include "lobby/economy_panels.h"

#include "core/events_manage.h"
#include "core/global_variable.h"
#include "core/product_config.h"
#include "engine/ui_build.h"
#include "engine/ui_effects.h"
#include "engine/ui_scroll.h"
#include "hud/panels.h"
#include "lobby/ball_item_template.h"
#include "lobby/center_on_child.h"
#include "lobby/economy_look.h"
#include "lobby/menu_manager.h"

using namespace engine;
using namespace engine::ui;
using namespace economy_look;

namespace {

// The lobby's big ball shows the ball the player has chosen (bought, picked or just unlocked).
class PlayerBallPicture : public Component {
public:
  UIImage* image = nullptr;
  void LateUpdate() override {
    const auto& balls = ProductConfig::Balls();
    const int ball =
        GlobalVariable::currentPlayer ? GlobalVariable::currentPlayer->playerBallIndex : 0;
    if (!image || ball < 0 || ball >= int(balls.size())) return;
    if (image->sprite != balls[size_t(ball)].ballIcon) image->sprite = balls[size_t(ball)].ballIcon;
  }
};

// "3 / 16" under the shop's list: the page the list rests on, or heads for; and the arrows,
// disabled on the page past which they cannot move.
class PageLabel : public Component {
  // The disabled tint greys the disc; the arrow on it fades with it.
  static void SetArrow(Button* arrow, bool canMove) {
    if (!arrow || arrow->interactable == canMove) return;
    arrow->interactable = canMove;
    if (GameObject* icon = arrow->gameObject()->Find("Icon"))
      if (auto* img = icon->GetComponent<UIImage>()) img->color.a = canMove ? 255 : 90;
  }

public:
  UUICenterOnChild* paging = nullptr;
  Text* text = nullptr;
  Button* left = nullptr;
  Button* right = nullptr;
  void LateUpdate() override {
    if (!paging || !text) return;
    const int page = paging->GetCurrentPageIndex(), pages = paging->GetTotalPages();
    SetArrow(left, page > 0);
    SetArrow(right, page < pages - 1);
    const std::string shown = paging->GetTotalPages() == 0
                                  ? ""
                                  : std::to_string(paging->GetCurrentPageIndex() + 1) + " / " +
                                        std::to_string(paging->GetTotalPages());
    if (text->text != shown) text->text = shown;
  }
};

// A hidden full-screen panel with a card in the middle; returns the card.
GameObject* MakeCardPanel(GameObject* canvas, const std::string& name, const std::string& title,
                          Vec2 cardSize, GameObject** panelOut) {
  GameObject* panel = MakeImage(canvas, name, Stretched(), Sprites::White(), Dim)->gameObject();
  UIImage* card =
      MakeImage(panel, "Card", {{0.5f, 0.5f}, {0, 0}, cardSize}, Sprites::Get("ui/panel"));
  card->type = UIImage::Type::Sliced;
  MakeText(card->gameObject(), "Title", {{0.5f, 1}, {0, -100}, {cardSize.x - 60, 130}}, title, 80,
           Gold);
  panel->SetActive(false);
  *panelOut = panel;
  return card->gameObject();
}

// The picture of the ball a panel announces, "RewardBg" / "BallIcon" right under the panel
// (over its card's centre): a glow behind, the ball on it.
void MakeRewardBall(GameObject* panel, float y, float size) {
  UIImage* bg = MakeImage(panel, "RewardBg", {{0.5f, 0.5f}, {0, y}, {size + 160, size + 160}},
                          Sprites::Get("effect/glow"), {255, 220, 120, 190});
  bg->raycastTarget = false;
  MakeImage(bg->gameObject(), "BallIcon", {{0.5f, 0.5f}, {0, 0}, {size, size}}, nullptr)
      ->raycastTarget = false;
}

Button* MakeClose(GameObject* card, const std::string& name, std::function<void()> onClick) {
  Button* b =
      MakeButton(card, name, {{1, 1}, {-30, -30}, {130, 130}}, Sprites::Get("ui/round_button"), "",
                 std::move(onClick), Sprites::Get("icon/close"));
  b->targetGraphic->color = CloseTint;
  return b;
}

// The shop: the paged list of entries across the screen, the arrows and the close button.
GameObject* BuildShop(GameObject* c, MenuManager* menu) {
  static constexpr float TopBarHeight = 260; // canvas units kept clear for the balance
  static constexpr float ListY = -40;        // from the centre
  static constexpr float ViewWidth = 1080;   // one page centred, its neighbours peeking in
  static constexpr float CellWidth = ball_item_template::CardWidth + 40;
  static constexpr float ArrowX = 470;    // from the centre
  static constexpr float ScrollSpeed = 8; // 1/s

  static constexpr Color32 ShopDim{14, 12, 40, 255}; // a page of its own: nothing reads through
  UIImage* dim = MakeImage(c, "shopPanel", Stretched(), Sprites::White(), ShopDim);
  GameObject* panel = dim->gameObject();
  RectTransform* rt = dim->rectTransform();
  rt->sizeDelta.y = -TopBarHeight; // the balance stays in sight while shopping
  rt->anchoredPosition.y = -TopBarHeight * 0.5f;
  panel->AddComponent<ShowAnimation>();
  MakeText(panel, "Title", {{0.5f, 1}, {0, -90}, {900, 120}}, "BALL SHOP", 84, Gold)->shadow = 6;

  RectTransform* view = MakeRect(
      panel, "ShopScroll", {{0.5f, 0.5f}, {0, ListY}, {ViewWidth, ball_item_template::CardHeight}});
  // The view takes drags over its whole width, between the entries too.
  MakeImage(view->gameObject(), "DragArea", Stretched(), Sprites::White(), {0, 0, 0, 0});
  RectTransform* content =
      MakeRect(view->gameObject(), "shopContent",
               {{0, 0.5f}, {0, 0}, {ViewWidth, ball_item_template::CardHeight}, {0, 0.5f}});
  auto* layout = content->gameObject()->AddComponent<HorizontalLayout>();
  layout->cellWidth = CellWidth;
  layout->padding = (ViewWidth - CellWidth) * 0.5f; // so page i rests at i / (pages - 1)
  auto* scroll = view->gameObject()->AddComponent<ScrollRect>();
  scroll->content = content;
  scroll->cullOffscreen = true; // sixteen entries, two or three on the screen
  auto* paging = view->gameObject()->AddComponent<UUICenterOnChild>();
  paging->uUIGrid = content->gameObject();
  paging->scrollSpeed = ScrollSpeed;
  menu->shopContent = content->gameObject();

  static constexpr Color32 ArrowTint{70, 120, 230, 255};
  Button* left = MakeButton(
      panel, "ToLeft", {{0.5f, 0.5f}, {-ArrowX, ListY}, {140, 140}},
      Sprites::Get("ui/round_button"), "", [paging] { paging->ToLeft(); },
      Sprites::Get("icon/back"));
  Button* right = MakeButton(
      panel, "ToRight", {{0.5f, 0.5f}, {ArrowX, ListY}, {140, 140}},
      Sprites::Get("ui/round_button"), "", [paging] { paging->ToRight(); },
      Sprites::Get("icon/back"));
  right->gameObject()->Find("Icon")->transform().SetLocalRotation(180);
  // The round button is white, as is its arrow: tinted, the arrow stands out.
  for (Button* arrow : {left, right})
    arrow->targetGraphic->color = ArrowTint;
  auto* label = panel->AddComponent<PageLabel>();
  label->paging = paging;
  label->left = left;
  label->right = right;
  label->text =
      MakeText(panel, "ShopPage",
               {{0.5f, 0.5f}, {0, ListY - ball_item_template::CardHeight * 0.5f - 60}, {400, 70}},
               "", 46, Soft);
  MakeButton(
      panel, "CloseShop", {{0.5f, 0}, {0, 120}, {420, 140}}, Sprites::Get("ui/button_red"), "CLOSE",
      [menu, panel] {
        menu->CloseUI();
        HidePanel(panel);
      },
      Sprites::Get("icon/close"));
  panel->SetActive(false);
  return panel;
}

// The gift panel: one slot per daily gift, each with its amount, its video button and its mark.
void BuildGift(GameObject* c, MenuManager* menu) {
  static constexpr Vec2 CardSize{900, 1000};
  static constexpr int Slots = 3;
  static constexpr float FirstSlotY = -330, SlotStep = 230; // from the card's top
  GameObject* panel = nullptr;
  GameObject* card = MakeCardPanel(c, "freeGiftPanel", "FREE GIFT", CardSize, &panel);
  auto* anim = panel->AddComponent<ShowAnimation>();
  anim->card = card;
  card->AddComponent<CanvasGroup>();
  menu->freeGiftPanel = panel;
  MakeText(card, "Hint", {{0.5f, 1}, {0, -190}, {800, 70}}, "Watch a video, get whistles", 44,
           Soft);
  for (int i = 0; i < Slots; ++i) {
    const float y = FirstSlotY - float(i) * SlotStep;
    const std::string n = std::to_string(i + 1);
    UIImage* row =
        MakeImage(card, "Slot" + n, {{0.5f, 1}, {0, y}, {780, 190}}, Sprites::Get("ui/bar_bg"));
    row->type = UIImage::Type::Sliced;
    row->raycastTarget = false;
    GameObject* r = row->gameObject();
    MakeImage(r, "WhistleIcon", {{0, 0.5f}, {90, 0}, {100, 100}}, Sprites::Get("icon/whistle"))
        ->raycastTarget = false;
    MakeText(r, "Amount", {{0, 0.5f}, {250, 0}, {200, 100}}, "x " + std::to_string((i + 1) * 10),
             60, Gold, TextAnchor::MiddleLeft);
    Button* watch = MakeButton(
        r, "WatchVideo" + n, {{1, 0.5f}, {-200, 0}, {340, 140}}, Sprites::Get("ui/button_green"),
        "GET", [menu] { menu->WatchVideo(); }, Sprites::Get("icon/video"));
    menu->videoGets.push_back(watch);
    UIImage* done =
        MakeImage(r, "Done" + n, {{1, 0.5f}, {-170, 0}, {120, 120}}, Sprites::Get("icon/check"));
    done->raycastTarget = false;
    done->gameObject()->SetActive(false);
    menu->freeGiftDoneBtns.push_back(done->gameObject());
  }
  MakeClose(card, "CloseFreeGift", [menu] {
    menu->CloseUI();
    menu->CloseFreeGift();
  });
}

void BuildUnlock(GameObject* c, MenuManager* menu) {
  static constexpr Vec2 CardSize{860, 1000};
  GameObject* panel = nullptr;
  GameObject* card = MakeCardPanel(c, "unlockContent", "NEW BALL!", CardSize, &panel);
  MakeRewardBall(panel, 60, 360);
  MakeText(card, "Text", {{0.5f, 0}, {0, 300}, {780, 70}}, "Unlocked: it is yours", 46, Soft);
  MakeButton(
      card, "OK", {{0.5f, 0}, {-200, 150}, {340, 150}}, Sprites::Get("ui/button_blue"), "OK",
      [menu] { menu->OK(); }, Sprites::Get("icon/check"));
  MakeButton(
      card, "RewardBallUse", {{0.5f, 0}, {200, 150}, {340, 150}}, Sprites::Get("ui/button_green"),
      "USE", [menu] { menu->RewardBallUse(); }, Sprites::Get("icon/play"));
  menu->unlockContent = panel;
}

void BuildChallengeReward(GameObject* c, MenuManager* menu) {
  static constexpr Vec2 CardSize{860, 900};
  GameObject* panel = nullptr;
  GameObject* card = MakeCardPanel(c, "rewardWhistle", "CHALLENGE REWARD", CardSize, &panel);
  MakeImage(card, "WhistleIcon", {{0.5f, 0.5f}, {0, 60}, {260, 260}}, Sprites::Get("icon/whistle"))
      ->raycastTarget = false;
  MakeText(card, "Amount", {{0.5f, 0.5f}, {0, -130}, {600, 110}}, "+300", 96, Gold);
  MakeButton(
      card, "ChallengeRewardOK", {{0.5f, 0}, {0, 130}, {420, 150}}, Sprites::Get("ui/button_green"),
      "OK", [menu] { menu->ChallengeRewardOK(); }, Sprites::Get("icon/check"));
  menu->rewardWhistle = panel;
}

void BuildFreeTrial(GameObject* c, MenuManager* menu) {
  static constexpr Vec2 CardSize{860, 1060};
  GameObject* panel = nullptr;
  GameObject* card = MakeCardPanel(c, "freeTrialPanel", "FREE TRIAL", CardSize, &panel);
  MakeRewardBall(panel, 90, 340);
  MakeText(card, "Text", {{0.5f, 0}, {0, 330}, {780, 70}}, "Watch a video, play with this ball", 44,
           Soft);
  MakeButton(
      card, "FreeTrialOK", {{0.5f, 0}, {0, 170}, {520, 150}}, Sprites::Get("ui/button_green"),
      "TRY IT", [menu] { menu->FreeTrialOK(); }, Sprites::Get("icon/video"));
  MakeClose(card, "FreeTrialClose", [menu] { menu->FreeTrialClose(); });
  menu->freeTrialPanel = panel;
}

} // namespace

namespace economy_panels {

void BuildButtons(GameObject* c, MenuManager* menu) {
  static constexpr float SideX = 370; // from the centre
  static constexpr float SideY = 170; // from the centre, level with the ball
  static constexpr float Size = 190;  // canvas units
  static constexpr float CaptionY = -135;
  static constexpr Color32 ShopTint{217, 101, 15, 255}; // deep enough for the white bag
  static constexpr Color32 GiftTint{232, 70, 120, 255};
  if (GameObject* ball = c->Find("Ball"))
    ball->AddComponent<PlayerBallPicture>()->image = ball->GetComponent<UIImage>();

  Button* shop =
      MakeButton(c, "ShowShop", {{0.5f, 0.5f}, {-SideX, SideY}, {Size, Size}},
                 Sprites::Get("ui/round_button"), "", nullptr, Sprites::Get("icon/shop"));
  shop->targetGraphic->color = ShopTint;
  MakeText(shop->gameObject(), "Caption", {{0.5f, 0.5f}, {0, CaptionY}, {300, 70}}, "Shop", 48);

  GameObject* holder =
      MakeRect(c, "FreeGift", {{0.5f, 0.5f}, {SideX, SideY}, {Size, Size}})->gameObject();
  Button* gift = MakeButton(holder, "ShowGift", Stretched(), Sprites::Get("ui/round_button"), "",
                            nullptr, Sprites::Get("icon/gift"));
  gift->targetGraphic->color = GiftTint;
  gift->interactable = false; // until the countdown first says otherwise
  menu->freeGift = gift;
  menu->freeGiftTime =
      MakeText(holder, "freeGiftTime", {{0.5f, 0.5f}, {0, CaptionY}, {320, 70}}, "", 48);
}

void BuildPanels(GameObject* c, MenuManager* menu) {
  ball_item_template::Register();
  GameObject* shopPanel = BuildShop(c, menu);
  BuildGift(c, menu);
  BuildUnlock(c, menu);
  BuildChallengeReward(c, menu);
  BuildFreeTrial(c, menu);

  if (GameObject* shop = c->Find("ShowShop"))
    shop->GetComponent<Button>()->AddListener([menu, shopPanel] {
      menu->ShowShop(); // the entries first: the paging counts them when the panel shows
      ShowPanel(shopPanel);
    });
  if (menu->freeGift)
    menu->freeGift->AddListener([menu] {
      menu->ShowUI();
      menu->ShowGift();
      ShowPanel(menu->freeGiftPanel);
    });
}

} // namespace economy_panels
