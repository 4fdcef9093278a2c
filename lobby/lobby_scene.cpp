// The lobby: the title, the player's whistles and the play button.
#include "lobby/lobby_scene.h"

#include "challenge/challenge_panel.h"
#include "content/scene_common.h"
#include "core/global_variable.h"
#include "core/sound_manage.h"
#include "engine/render.h"
#include "engine/tween_targets.h"
#include "engine/ui_build.h"
#include "lobby/loading.h"
#include "lobby/saved_state.h"

using namespace engine;
using namespace engine::ui;

namespace {

class LobbyMenu : public Component {
public:
  GameObject* loading = nullptr;
  GameObject* challengePanel = nullptr;
  Text* whistleCount = nullptr;
  void Start() override {
    SavedState::LoadIntoGlobals();
    GlobalVariable::trialBallIndex = 0;
    if (whistleCount)
      whistleCount->text = std::to_string(GlobalVariable::currentPlayer->playerWhistle);
    if (GlobalVariable::musicStatus && SoundManage::Instance) SoundManage::Instance->PlayLobbyBGM();
    if (GlobalVariable::callBackForChallenge && challengePanel) challengePanel->SetActive(true);
  }
  void Play() {
    if (SoundManage::Instance) SoundManage::Instance->BtnClick();
    GlobalVariable::isBattle = false;
    if (auto* l = loading->GetComponent<Loading>()) l->scene = 1;
    loading->SetActive(true);
  }
};

} // namespace

void BuildLobbyScene() {
  content::EnsureServices();
  GameObject* camObj = GameObject::Create("Main Camera");
  camObj->transform().SetPosition({0, 0, -10});
  camObj->AddComponent<Camera>()->orthographicSize = 1.0f;
  GameObject* bg = GameObject::Create("LobbyBg");
  auto* sr = bg->AddComponent<SpriteRenderer>();
  sr->sprite = content::BackgroundSprite();
  sr->sortingOrder = -100;
  bg->transform().SetLocalScale({0.4f, 0.3f, 1});

  Canvas* canvas = MakeCanvas("Canvas", 0);
  GameObject* c = canvas->gameObject();
  GameObject* menuObj = GameObject::Create("MenuManager");
  auto* menu = menuObj->AddComponent<LobbyMenu>();

  MakeText(c, "Title", {{0.5f, 0.5f}, {0, 520}, {1000, 220}}, "HOOP HOP", 150, {255, 196, 60, 255});
  UIImage* ball =
      MakeImage(c, "Ball", {{0.5f, 0.5f}, {0, 150}, {300, 300}}, Sprites::Get("ball/0"));
  ball->raycastTarget = false;
  DOLocalMove(ball->transform(), {0, 40, 0}, 0.6f)
      ->SetEase(Ease::OutQuad)
      .SetLoops(-1, LoopType::Yoyo);
  MakeImage(c, "WhistleIcon", {{1, 1}, {-200, -90}, {84, 84}}, Sprites::Get("icon/whistle"))
      ->raycastTarget = false;
  menu->whistleCount = MakeText(c, "Whistles", {{1, 1}, {-90, -90}, {140, 90}}, "0", 64,
                                {255, 255, 255, 255}, TextAnchor::MiddleLeft);
  MakeButton(
      c, "Play", {{0.5f, 0.5f}, {0, -300}, {600, 200}}, Sprites::Get("ui/button_green"), "PLAY",
      [menu] { menu->Play(); }, Sprites::Get("icon/play"));
  menu->loading = content::MakeLoadingPanel(c);
  MakeButton(
      c, "OpenChallengePanel", {{0.5f, 0.5f}, {0, -540}, {600, 180}},
      Sprites::Get("ui/button_orange"), "CHALLENGE",
      [menu] {
        if (SoundManage::Instance) SoundManage::Instance->BtnClick();
        menu->challengePanel->SetActive(true);
      },
      Sprites::Get("icon/star"));
  menu->challengePanel = BuildChallengePanel(c, menu->loading);
  menu->loading->transform().SetAsLastSibling();
}
