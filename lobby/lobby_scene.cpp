// Builds the lobby scene (index 0): the court behind, the title, the balance, the Play and
// Battle buttons, the leaderboards and settings, and the lobby's panels (profile editor,
// matching, countdown, settings, loading).
#include "lobby/lobby_scene.h"

#include "challenge/challenge_panel.h"
#include "content/registry.h"
#include "content/sounds.h"
#include "core/global_variable.h"
#include "core/sound_manage.h"
#include "engine/audio.h"
#include "engine/device.h"
#include "engine/render.h"
#include "engine/tween_targets.h"
#include "engine/ui_build.h"
#include "engine/ui_effects.h"
#include "engine/ui_input.h"
#include "hud/panels.h"
#include "hud/scene_common.h"
#include "hud/toasts.h"
#include "lobby/economy_panels.h"
#include "lobby/lobby_facts.h"
#include "lobby/menu_manager.h"
#include "lobby/name_service.h"
#include "lobby/save_mark.h"
#include "lobby/setting.h"

using namespace engine;
using namespace engine::ui;

namespace {

constexpr Color32 Gold{255, 214, 90, 255};
constexpr Color32 Soft{220, 226, 255, 255};
// Behind a panel: dark enough that the lobby's big title does not compete with the panel's own.
constexpr Color32 Dim{8, 6, 24, 232};

Layout Full() {
  Layout l;
  l.stretch = true;
  return l;
}

// A hidden panel: a dimmed screen with a card that grows in when shown.
GameObject* MakeLobbyPanel(GameObject* canvas, const std::string& name, const std::string& title,
                           Vec2 cardSize) {
  GameObject* panel = MakeImage(canvas, name, Full(), Sprites::White(), Dim)->gameObject();
  UIImage* card =
      MakeImage(panel, "Card", {{0.5f, 0.5f}, {0, 0}, cardSize}, Sprites::Get("ui/panel"));
  card->type = UIImage::Type::Sliced;
  card->gameObject()->AddComponent<CanvasGroup>();
  MakeText(card->gameObject(), "Title", {{0.5f, 1}, {0, -100}, {cardSize.x - 60, 130}}, title, 84,
           Gold);
  auto* anim = panel->AddComponent<ShowAnimation>();
  anim->card = card->gameObject();
  panel->SetActive(false);
  return panel;
}

GameObject* CardOf(GameObject* panel) { return panel->Find("Card"); }

// A round button whose white disc is tinted, so its white icon stands out.
Button* MakeRoundButton(GameObject* parent, const std::string& name, const Layout& layout,
                        const char* icon, Color32 tint, std::function<void()> onClick) {
  Button* b = MakeButton(parent, name, layout, Sprites::Get("ui/round_button"), "",
                         std::move(onClick), Sprites::Get(icon));
  b->gameObject()->GetComponent<UIImage>()->color = tint;
  return b;
}

Button* MakeCloseButton(GameObject* card, const std::string& name, std::function<void()> onClick) {
  return MakeRoundButton(card, name, {{1, 1}, {-30, -30}, {140, 140}}, "icon/close", CloseTint,
                         std::move(onClick));
}

// The profile editor: the name field, six avatar slots and the confirm button.
void BuildSelectPlayer(GameObject* c, MenuManager* menu) {
  static constexpr Vec2 CardSize{940, 1320};
  static constexpr float SlotSize = 220;    // canvas units
  static constexpr float SlotSpacing = 270; // canvas units, centre to centre
  GameObject* panel = MakeLobbyPanel(c, "selectPlayer", "YOUR PROFILE", CardSize);
  GameObject* card = CardOf(panel);
  menu->selectPlayer = panel;
  MakeText(card, "NameLabel", {{0.5f, 1}, {0, -220}, {800, 70}}, "Name", 48, Soft);
  UIImage* fieldBg =
      MakeImage(card, "playerName", {{0.5f, 1}, {0, -320}, {780, 130}}, Sprites::Get("ui/bar_bg"));
  fieldBg->type = UIImage::Type::Sliced;
  auto* field = fieldBg->gameObject()->AddComponent<InputField>();
  field->characterLimit = NameService::NameMaxChars;
  Text* typed = MakeText(fieldBg->gameObject(), "Text", {{0.5f, 0.5f}, {0, 0}, {720, 110}}, "", 60,
                         {255, 255, 255, 255}, TextAnchor::MiddleLeft);
  field->textComponent = typed;
  field->placeholder =
      MakeText(fieldBg->gameObject(), "Placeholder", {{0.5f, 0.5f}, {0, 0}, {720, 110}},
               "Tap to type your name", 50, {170, 176, 210, 255}, TextAnchor::MiddleLeft);
  field->AddEndEditListener([menu](const std::string&) { menu->NameEditComplted(); });
  menu->playerName = field;

  MakeText(card, "AvatarLabel", {{0.5f, 1}, {0, -450}, {800, 70}}, "Avatar", 48, Soft);
  for (int i = 0; i < 6; ++i) {
    const float x = float(i % 3 - 1) * SlotSpacing;
    const float y = -640 - float(i / 3) * SlotSpacing;
    const std::string slotName = "Icon" + std::to_string(i + 1);
    Button* slot = MakeButton(card, slotName, {{0.5f, 1}, {x, y}, {SlotSize, SlotSize}},
                              menu->playerIconImages[size_t(i)], "", nullptr);
    GameObject* slotObj = slot->gameObject();
    slot->AddListener([menu, slotObj] { menu->ChooseIcon(slotObj); });
    menu->playerIcons.push_back(slotObj);
  }
  // The marker is a badge at the chosen slot's top-right corner (its anchor), nudged by the
  // editor's fixed offset.
  UIImage* marker = MakeImage(card, "iconChoose", {{1, 1}, {0, 0}, {84, 84}},
                              Sprites::Get("ui/round_button"), {30, 154, 76, 255});
  marker->raycastTarget = false;
  MakeImage(marker->gameObject(), "Check", {{0.5f, 0.5f}, {0, 0}, {56, 56}},
            Sprites::Get("icon/check"))
      ->raycastTarget = false;
  menu->iconChoose = marker->rectTransform();

  MakeButton(
      card, "SelectPlayerCompleted", {{0.5f, 0}, {0, 130}, {560, 160}},
      Sprites::Get("ui/button_green"), "OK", [menu] { menu->SelectPlayerCompleted(); },
      Sprites::Get("icon/check"));
  MakeCloseButton(card, "CloseSelectPlayer", [menu, panel] {
    menu->CloseUI();
    HidePanel(panel);
  });
}

// The matching panel: the player against the opponent still to be found, and its buttons.
void BuildMatchPlayer(GameObject* c, MenuManager* menu) {
  static constexpr Vec2 CardSize{940, 1100};
  GameObject* panel = MakeLobbyPanel(c, "matchPlayer", "PvP ONLINE", CardSize);
  GameObject* card = CardOf(panel);
  menu->matchPlayer = panel;
  for (int side = 0; side < 2; ++side) {
    const float x = side == 0 ? -230.0f : 230.0f;
    UIImage* avatar = MakeImage(card, side == 0 ? "Playe1" : "Playe2",
                                {{0.5f, 1}, {x, -430}, {260, 260}}, menu->defaultIcon);
    avatar->raycastTarget = false;
    Text* name = MakeText(avatar->gameObject(), "Text", {{0.5f, 0}, {0, -70}, {420, 90}}, "", 52);
    name->richText = false; // names are shown exactly as they came
  }
  MakeImage(card, "Versus", {{0.5f, 1}, {0, -430}, {170, 170}}, Sprites::Get("ui/vs"))
      ->raycastTarget = false;
  MakeImage(card, "FeeIcon", {{0.5f, 0}, {-120, 390}, {70, 70}}, Sprites::Get("icon/whistle"))
      ->raycastTarget = false;
  MakeText(card, "Fee", {{0.5f, 0}, {40, 390}, {260, 80}},
           "x " + std::to_string(MenuManager::BattleFee), 56, Gold, TextAnchor::MiddleLeft);
  menu->matchPlay = MakeButton(
      card, "StartMatch", {{0.5f, 0}, {0, 250}, {600, 170}}, Sprites::Get("ui/button_orange"),
      "START", [menu] { menu->StartMatch(); }, Sprites::Get("icon/play"));
  menu->changeInfo = MakeButton(card, "ChangePlayerInfo", {{0.5f, 0}, {0, 90}, {420, 120}},
                                Sprites::Get("ui/button_blue"), "EDIT PROFILE",
                                [menu] { menu->ChangePlayerInfo(); });
  MakeCloseButton(card, "MatchClose", [menu, panel] {
    menu->MatchClose();
    HidePanel(panel);
  });
}

// The settings panel: three switches with sliding knobs.
void BuildSettings(GameObject* c, MenuManager* menu) {
  static constexpr Vec2 CardSize{900, 860};
  GameObject* panel = MakeLobbyPanel(c, "settingPanel", "SETTINGS", CardSize);
  GameObject* card = CardOf(panel);
  auto* setting = panel->AddComponent<Setting>();
  setting->on = Sprites::Get("ui/knob_on");
  setting->off = Sprites::Get("ui/button_grey");
  struct Row {
    const char* label;
    const char* icon;
    const char* button;
    float trackX; // centre of the track between the knob's two positions
    RectTransform** block;
    void (Setting::*flip)();
  };
  const Row rows[] = {
      {"Music", "icon/music", "TurnOnOrOffMusic", 180, &setting->musicBlock,
       &Setting::TurnOnOrOffMusic},
      {"Sound", "icon/sound", "TurnOnOrOffSound", 180, &setting->soundBlock,
       &Setting::TurnOnOrOffSound},
      {"Vibration", "icon/vibrate", "TurnOnOrOffVibrate", 220, &setting->vibrateBlock,
       &Setting::TurnOnOrOffVibrate},
  };
  for (int i = 0; i < 3; ++i) {
    const Row& r = rows[i];
    const float y = -290 - float(i) * 190;
    MakeImage(card, std::string(r.label) + "Icon", {{0.5f, 1}, {-340, y}, {90, 90}},
              Sprites::Get(r.icon))
        ->raycastTarget = false;
    MakeText(card, std::string(r.label) + "Label", {{0.5f, 1}, {-120, y}, {300, 90}}, r.label, 54,
             {255, 255, 255, 255}, TextAnchor::MiddleLeft);
    // The switch is one button; its knob sits at the positions the settings give.
    Button* sw = MakeButton(card, r.button, {{0.5f, 1}, {220, y}, {400, 140}}, nullptr, "",
                            [setting, flip = r.flip] { (setting->*flip)(); });
    sw->gameObject()->GetComponent<UIImage>()->color = {0, 0, 0, 0};
    UIImage* track = MakeImage(sw->gameObject(), "Track", {{0, 0}, {r.trackX, 70}, {250, 80}},
                               Sprites::Get("ui/bar_bg"));
    track->type = UIImage::Type::Sliced;
    track->raycastTarget = false;
    Layout knob{{0, 0}, {}, {120, 100}, {0.5f, 0}};
    UIImage* k = MakeImage(sw->gameObject(), "Knob", knob, setting->off);
    k->raycastTarget = false;
    *r.block = k->rectTransform();
  }
  MakeCloseButton(card, "Close", [menu, setting, panel] {
    setting->Close();
    (void)menu;
    HidePanel(panel);
  });
}

// ---- the lobby's layout, canvas units on a 1080-wide canvas (taller screens get more room in
// the middle)
constexpr float TopBarY = -110;    // from the top edge
constexpr float TitleY = 560;      // from the centre
constexpr float BallY = 170;       // from the centre
constexpr float BallBob = 40;      // up and down
constexpr float PlayY = -190;      // from the centre
constexpr float BattleY = -385;    // from the centre
constexpr float ChallengeY = -560; // from the centre
constexpr float BottomRowY = 170;  // from the bottom edge
constexpr float MainButtonW = 640, MainButtonH = 175;
constexpr float ChallengeButtonH = 150;
constexpr float ToastY = -100; // from the centre, between the captions and Play

// The camera and the court behind the lobby.
void MakeLobbyBackdrop() {
  GameObject* camObj = GameObject::Create("Main Camera");
  camObj->transform().SetPosition({0, 0, -10});
  camObj->AddComponent<Camera>()->orthographicSize = 1.0f;
  GameObject* bg = GameObject::Create("LobbyBg");
  auto* sr = bg->AddComponent<SpriteRenderer>();
  sr->sprite = content::BackgroundSprite();
  sr->sortingOrder = -100;
  bg->transform().SetLocalScale({0.4f, 0.3f, 1});
}

// The menu manager with the avatars it offers.
MenuManager* MakeMenu() {
  GameObject* menuObj = GameObject::Create("MenuManager");
  auto* menu = menuObj->AddComponent<MenuManager>();
  for (int i = 0; i < 6; ++i)
    menu->playerIconImages[size_t(i)] = Sprites::Get("avatar/" + std::to_string(i));
  menu->defaultIcon = Sprites::Get("avatar/" + std::to_string(6));
  return menu;
}

// The top bar: settings on the left (it opens the panel made later), the whistle balance on
// the right. Returns the settings button.
Button* MakeTopBar(GameObject* c, MenuManager* menu) {
  UIImage* topBar = MakeImage(c, "TopBar", {{0.5f, 1}, {0, TopBarY - 20}, {1080, 260}},
                              Sprites::Get("ui/top_bar"));
  topBar->raycastTarget = false;
  SpanWidth(topBar->rectTransform());
  Button* openSettings = MakeRoundButton(c, "OpenSettings", {{0, 1}, {100, TopBarY}, {140, 140}},
                                         "icon/settings", {58, 123, 232, 255}, nullptr);
  // Wide enough for the largest balance there is (2147483647) at a readable size.
  UIImage* balanceBg =
      MakeImage(c, "Balance", {{1, 1}, {-230, TopBarY}, {380, 110}}, Sprites::Get("ui/bar_bg"));
  balanceBg->type = UIImage::Type::Sliced;
  balanceBg->raycastTarget = false;
  MakeImage(balanceBg->gameObject(), "WhistleIcon", {{0, 0.5f}, {50, 0}, {84, 84}},
            Sprites::Get("icon/whistle"))
      ->raycastTarget = false;
  menu->whistleCount =
      MakeText(balanceBg->gameObject(), "whistleCount", {{0, 0.5f}, {230, 0}, {260, 90}}, "0", 64,
               {255, 255, 255, 255}, TextAnchor::MiddleLeft);
  return openSettings;
}

// Under the top bar, while progress cannot be saved.
void MakeSaveMark(GameObject* c) {
  GameObject* saveMark =
      MakeRect(c, "SaveMark", {{0.5f, 1}, {0, TopBarY - 150}, {900, 70}})->gameObject();
  Text* saveWords =
      MakeText(saveMark, "saveMark", Full(), SaveMark::Words, 44, {255, 150, 120, 255});
  saveWords->gameObject()->SetActive(false);
  saveMark->AddComponent<SaveMark>()->mark = saveWords->gameObject();
}

// The title (after 0.5 s) and the ball bouncing below it.
void MakeTitleAndBall(GameObject* c, MenuManager* menu) {
  GameObject* title = MakeRect(c, "title", {{0.5f, 0.5f}, {0, TitleY}, {1000, 300}})->gameObject();
  Text* titleText = MakeText(title, "Text", Full(), "HOOP HOP", 170, {255, 196, 60, 255});
  titleText->shadow = 10;
  title->AddComponent<PopIn>();
  title->AddComponent<CanvasGroup>();
  title->SetActive(false);
  menu->title = title;
  UIImage* ball =
      MakeImage(c, "Ball", {{0.5f, 0.5f}, {0, BallY}, {300, 300}}, Sprites::Get("ball/0"));
  ball->raycastTarget = false;
  DOLocalMove(ball->transform(), {0, BallY + BallBob, 0}, 0.6f)
      ->SetEase(Ease::OutQuad)
      .SetLoops(-1, LoopType::Yoyo);
}

// The modes, the shop and the gift beside the ball, the challenge's button and its time left.
void MakeModeButtons(GameObject* c, MenuManager* menu) {
  MakeButton(
      c, "SinglePlay", {{0.5f, 0.5f}, {0, PlayY}, {MainButtonW, MainButtonH}},
      Sprites::Get("ui/button_green"), "PLAY", [menu] { menu->SinglePlay(); },
      Sprites::Get("icon/play"));
  MakeButton(
      c, "PvP", {{0.5f, 0.5f}, {0, BattleY}, {MainButtonW, MainButtonH}},
      Sprites::Get("ui/button_orange"), "BATTLE", [menu] { menu->PvP(); },
      Sprites::Get("icon/trophy"));
  // The shop and the free gift sit either side of the ball.
  economy_panels::BuildButtons(c, menu);
  // The challenge panel itself is built with the other panels, above everything else.
  MakeButton(
      c, "OpenChallengePanel", {{0.5f, 0.5f}, {0, ChallengeY}, {MainButtonW, ChallengeButtonH}},
      Sprites::Get("ui/button_orange"), "CHALLENGE",
      [menu] {
        if (SoundManage::Instance) SoundManage::Instance->BtnClick();
        ShowPanel(menu->challengePanel);
      },
      Sprites::Get("icon/star"));
  menu->challengeTime =
      MakeText(c, "challengeTime", {{0.5f, 0}, {0, BottomRowY + 130}, {700, 70}}, "", 44, Soft);
}

// The bottom row: the leaderboards.
void MakeLeaderboardButtons(GameObject* c, MenuManager* menu) {
  MakeButton(
      c, "ShowRankScore", {{0.5f, 0}, {-200, BottomRowY}, {370, 150}},
      Sprites::Get("ui/button_blue"), "BEST", [menu] { menu->ShowRankScore(); },
      Sprites::Get("icon/star"));
  MakeButton(
      c, "ShowRankVs", {{0.5f, 0}, {200, BottomRowY}, {370, 150}}, Sprites::Get("ui/button_blue"),
      "WINS", [menu] { menu->ShowRankVs(); }, Sprites::Get("icon/trophy"));
}

// The countdown: a ribbon across the screen over a dimmed lobby.
void BuildCountdown(GameObject* c, MenuManager* menu) {
  GameObject* battleStart =
      MakeImage(c, "battleStart", Full(), Sprites::White(), Dim)->gameObject();
  UIImage* ribbon = MakeImage(battleStart, "Ribbon", {{0.5f, 0.5f}, {0, 0}, {1080, 230}},
                              Sprites::Get("ui/top_bar"));
  ribbon->raycastTarget = false;
  Text* countdown =
      MakeText(battleStart, "Text", {{0.5f, 0.5f}, {0, 0}, {1000, 200}}, "", 56, Gold);
  countdown->shadow = 5;
  battleStart->AddComponent<PopIn>();
  battleStart->SetActive(false);
  menu->battleStart = battleStart;
}

// The toasts ("The name can't be empty!", "No Network!", ...), clear of every button. Returns
// the toast's place, which stays above the panels.
RectTransform* MakeLobbyToasts(GameObject* c) {
  RectTransform* msgRect = MakeRect(c, "MessageToast", {{0.5f, 0.5f}, {0, ToastY}, {960, 100}});
  auto* msgGroup = msgRect->gameObject()->AddComponent<CanvasGroup>();
  msgGroup->alpha = 0;
  MakeImage(msgRect->gameObject(), "Bg", Full(), Sprites::Get("ui/bar_bg"))->raycastTarget = false;
  MakeText(msgRect->gameObject(), "Text", Full(), "", 56);
  msgRect->gameObject()->SetActive(false);
  auto* messages = c->AddComponent<GameMessage>();
  messages->messageObject = msgGroup;
  return msgRect;
}

} // namespace

void BuildLobbyScene() {
  // The music this scene starts with, and the effects only it plays, are made on a worker
  // while the scene builds.
  Clips::MakeAhead({"lobby"});
  Clips::MakeAhead(content::SceneEffects(content::SceneKind::Lobby));
  scenes::EnsureServices();
  PublishLobbyFacts();
  MakeLobbyBackdrop();

  // Screens shorter than 9:16 (2:3) would squeeze the layout's spacing until buttons met: they
  // match the height instead and get more room at the sides.
  const bool shortScreen = float(Screen::width) / float(Screen::height) > 1080.0f / 1920.0f + 1e-4f;
  Canvas* canvas = MakeCanvas("Canvas", 0, shortScreen ? 1.0f : 0.0f);
  GameObject* c = canvas->gameObject();
  // Wide screens (3:4) match the height, so nothing of the layout falls off the bottom.
  c->AddComponent<ScaleScreen>()->scaleValue = 1.0f;
  MenuManager* menu = MakeMenu();

  Button* openSettings = MakeTopBar(c, menu);
  MakeSaveMark(c);
  MakeTitleAndBall(c, menu);
  MakeModeButtons(c, menu);
  MakeLeaderboardButtons(c, menu);

  // ---- panels, above everything else
  BuildSelectPlayer(c, menu);
  BuildMatchPlayer(c, menu);
  BuildCountdown(c, menu);
  BuildSettings(c, menu);
  GameObject* settings = c->Find("settingPanel");
  openSettings->AddListener([menu, settings] {
    menu->ShowUI();
    ShowPanel(settings);
  });
  economy_panels::BuildPanels(c, menu);

  RectTransform* msgRect = MakeLobbyToasts(c);
  menu->loading = scenes::MakeLoadingPanel(c);
  // The challenge panel starts its levels through the loading panel, so it is made after it;
  // the toasts and the loading screen stay above it.
  menu->challengePanel = BuildChallengePanel(c, menu->loading);
  msgRect->transform().SetAsLastSibling();
  menu->loading->transform().SetAsLastSibling();
}
