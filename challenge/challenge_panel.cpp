/*
 * Builds the panel where a challenge level is chosen and handles its buttons. BuildChallengePanel
 * creates the objects and hands the Challenge component those it later shows or hides. Pressing a
 * level button stores the level in GlobalVariable::challengeCurrentIndex and finds the Challenge
 * component up the tree to show the level's description. PLAY then opens the loading of scene 2,
 * where the stored index picks the catalogue row, so the level must be stored before PLAY is
 * pressed.
 */
#include "challenge/challenge_panel.h"

#include "core/global_variable.h"
#include "core/product_config.h"
#include "core/sound_manage.h"
#include "engine/tween_targets.h"
#include "engine/ui_build.h"
#include "engine/ui_effects.h"
#include "host/function_interface.h"
#include "hud/loading.h"
#include "hud/panels.h"
#include "persistence/game_data.h"

using namespace engine;
using namespace engine::ui;

namespace {

SoundManage* Sound() { return SoundManage::Instance; }

} // namespace

// ---------------------------------------------------------------- the panel

void Challenge::OnEnable() {
  // The whistles replace the ball only when both conditions hold: ball 1 is owned, meaning a saved
  // model with a status other than 0, and more than 7 login days are counted. On day 7 an owner
  // still sees the ball, on day 8 the whistles.
  const auto ball1 = GameData::Get("BALL_1", std::shared_ptr<BallModel>());
  const bool ownsBall1 = ball1 && ball1->status != 0;
  const int loginDays = GlobalVariable::gameInfo ? GlobalVariable::gameInfo->totalLoginDay : 0;
  if (ownsBall1 && loginDays > 7) {
    SetActiveIfAny(icon, false);
    SetActiveIfAny(whistle, true);
  }
  SetActiveIfAny(geted, GameData::GetBool("ChallengeRewardStatus", false));
}

// Takes the index counted from 0, so index 4 is titled "LEVEL 5". An index outside the catalogue
// shows an empty description.
void Challenge::ShowChallengeInfo(int levelIndex) {
  if (Sound()) Sound()->BtnClick();
  if (!challengeInfo) return;
  challengeInfo->SetActive(true);
  // A punch from Close may still be running, and its OnComplete would hide the panel that is being
  // opened. Killing it can leave the scale halfway, so the scale is reset before the new punch.
  Tweens::KillTweensOf(challengeInfo);
  challengeInfo->transform().SetLocalScale({1, 1, 1});
  DOPunchScale(challengeInfo->transform(), {1, 1, 1}, 0.2f, 10, 1)->SetEase(Ease::OutQuad);
  if (GameObject* title = challengeInfo->Find("Title"))
    if (auto* t = title->GetComponent<Text>()) t->text = "LEVEL " + std::to_string(levelIndex + 1);
  const auto& rows = ProductConfig::Challenges();
  if (GameObject* d = challengeInfo->Find("Desc"))
    if (auto* t = d->GetComponent<Text>())
      t->text = levelIndex >= 0 && levelIndex < int(rows.size()) ? rows[size_t(levelIndex)].desc
                                                                 : std::string();
}

// Passes no level: the scene reads challengeCurrentIndex, which ChallengeLevelItem::StartChallenge
// has set.
void Challenge::PlayChallenge() { StartChallenge(2); }

void Challenge::StartChallenge(int sceneIndex) {
  Loading::Open(loading, sceneIndex);
  FunctionInterface::TrackEvent(TrackEventID::GameMode, {{"GameMode", "Challenge"}});
}

void Challenge::Close() {
  if (Sound()) Sound()->BtnBack();
  if (!challengeInfo) return;
  Tweens::KillTweensOf(challengeInfo);
  challengeInfo->transform().SetLocalScale({1, 1, 1});
  // The panel is hidden only when the punch ends. The Ref covers the case that the panel is
  // destroyed before then.
  Ref<GameObject> info(challengeInfo);
  DOPunchScale(challengeInfo->transform(), {1, 1, 1}, 0.2f, 10, 1)
      ->SetEase(Ease::InQuad)
      .OnComplete([info] {
        if (info) info->SetActive(false);
      });
}

// ---------------------------------------------------------------- a level button

void ChallengeLevelItem::Awake() {
  challengeStart = gameObject()->GetComponent<Button>();
  if (GameObject* num = gameObject()->Find("LevelNum")) levelText = num->GetComponent<Text>();
  if (challengeStart) challengeStart->AddListener([this] { StartChallenge(); });
}

// The level is read here and not in Awake, because MakeLevelButtons assigns it only after
// AddComponent. With playerChallengeIndex at 6, levels 1 to 6 can be pressed and level 7 shows its
// lock.
void ChallengeLevelItem::Start() {
  if (levelText) levelText->text = std::to_string(level);
  const bool open = GlobalVariable::playerChallengeIndex >= level;
  if (challengeStart) challengeStart->interactable = open;
  if (auto* img = gameObject()->GetComponent<UIImage>()) img->sprite = open ? actvie : unActive;
  if (GameObject* lock = gameObject()->Find("Lock")) lock->SetActive(!open);
}

void ChallengeLevelItem::StartChallenge() {
  GlobalVariable::challengeCurrentIndex = level;
  // Climbs exactly four parents: the button's row, Levels, Card, then the panel that holds
  // Challenge. A change of nesting in MakeLevelButtons needs the same change here, or no
  // information is shown.
  Transform* t = &transform();
  for (int up = 0; up < 4 && t; ++up)
    t = t->parent();
  if (Challenge* panel = t ? t->gameObject()->GetComponent<Challenge>() : nullptr)
    panel->ShowChallengeInfo(level - 1);
  FunctionInterface::StartLevel(GlobalVariable::challengeCurrentIndex);
}

// ---------------------------------------------------------------- building it

namespace {

// Shows and hides another object with its own: a panel's dimmed layer.
class ShownTogether : public Component {
public:
  // Not owned, and may be null. It follows this component's object in both directions, so code
  // that shows or hides that object need not know about it.
  GameObject* other = nullptr;
  void OnEnable() override {
    if (other) other->SetActive(true);
  }
  void OnDisable() override {
    if (other) other->SetActive(false);
  }
};

// ---- the panel's layout, canvas units: a card with its title, the cycle's reward, the level
// buttons in a grid under it, and the level information over them
constexpr int Columns = 5, Rows = 4;
// With the gap, buttons stand 180 apart. Five columns take 5 * 150 + 4 * 30 = 870 units and four
// rows take 690, which fits the 900 by 800 of LevelsAt; a larger grid needs a new layout.
constexpr float ButtonSize = 150, ButtonGap = 30;
constexpr Vec2 CardSize{980, 1460};
constexpr Layout RewardAt{{0.5f, 1}, {0, -300}, {800, 180}};
constexpr Layout LevelsAt{{0.5f, 0.5f}, {0, -130}, {900, 800}};
constexpr Layout InfoAt{{0.5f, 0.5f}, {0, -60}, {860, 760}};

// The cycle's reward: ball 1 until it is owned, then whistles; a check once it is taken.
void MakeRewardRow(GameObject* c, Challenge* challenge) {
  GameObject* reward = MakeRect(c, "Reward", RewardAt)->gameObject();
  MakeText(reward, "Label", {{0, 0.5f}, {170, 0}, {340, 100}}, "REWARD", 60, {200, 200, 255, 255});
  const auto& balls = ProductConfig::Balls();
  // Ball 1 is the second catalogue entry. A shorter catalogue falls back to the sprite loaded by
  // name.
  UIImage* icon = MakeImage(reward, "Icon", {{0.5f, 0.5f}, {120, 0}, {150, 150}},
                            balls.size() > 1 ? balls[1].ballIcon : Sprites::Get("ball/1"));
  icon->raycastTarget = false;
  GameObject* whistle =
      MakeRect(reward, "Whistle", {{0.5f, 0.5f}, {120, 0}, {300, 150}})->gameObject();
  MakeImage(whistle, "Icon", {{0.5f, 0.5f}, {-60, 0}, {110, 110}}, Sprites::Get("icon/whistle"))
      ->raycastTarget = false;
  MakeText(whistle, "Amount", {{0.5f, 0.5f}, {70, 0}, {160, 100}}, "300", 64);
  // The whistles share the ball icon's place, so they start hidden; Challenge::OnEnable swaps the
  // two when its conditions are met.
  whistle->SetActive(false);
  UIImage* geted = MakeImage(reward, "Geted", {{0.5f, 0.5f}, {260, 0}, {110, 110}},
                             Sprites::Get("icon/check"), {90, 230, 120, 255});
  geted->raycastTarget = false;
  geted->gameObject()->SetActive(false);
  challenge->icon = icon->gameObject();
  challenge->whistle = whistle;
  challenge->geted = geted->gameObject();
}

// The level buttons, four levels below the panel: panel / Card / Levels / RowN / LevelN.
void MakeLevelButtons(GameObject* c) {
  GameObject* levels = MakeRect(c, "Levels", LevelsAt)->gameObject();
  const SpritePtr open = Sprites::Get("ui/button_orange"), locked = Sprites::Get("ui/button_grey");
  for (int r = 0; r < Rows; ++r) {
    // Centres the rows on the grid: the first lies at 1.5 * 180 = 270 and the last at -270.
    const float y = (float(Rows - 1) * 0.5f - float(r)) * (ButtonSize + ButtonGap);
    GameObject* row =
        MakeRect(levels, "Row" + std::to_string(r + 1), {{0.5f, 0.5f}, {0, y}, {900, ButtonSize}})
            ->gameObject();
    for (int col = 0; col < Columns; ++col) {
      // Numbers run along the rows from 1: row 2, column 3, both counted from 0, is level 2 * 5 +
      // 3 + 1 = 14.
      const int level = r * Columns + col + 1;
      const float x = (float(col) - float(Columns - 1) * 0.5f) * (ButtonSize + ButtonGap);
      Button* b = MakeButton(row, "Level" + std::to_string(level),
                             {{0.5f, 0.5f}, {x, 0}, {ButtonSize, ButtonSize}}, open, "", nullptr);
      // ChallengeLevelItem looks up "LevelNum" and "Lock" by name, so these names must match the
      // ones used there.
      MakeText(b->gameObject(), "LevelNum", Stretched(), std::to_string(level), 64);
      MakeImage(b->gameObject(), "Lock", {{1, 0}, {-30, 30}, {56, 56}}, Sprites::Get("icon/lock"),
                {230, 230, 240, 255})
          ->raycastTarget = false;
      auto* item = b->gameObject()->AddComponent<ChallengeLevelItem>();
      item->level = level;
      item->actvie = open;
      item->unActive = locked;
    }
  }
}

// The information panel over the levels, on a dimmed layer of its own: the levels under it
// cannot be pressed while it shows, so they must not look as if they could.
void MakeLevelInfo(GameObject* panel, Challenge* challenge) {
  // Made before the information panel, so it is drawn over the card but under that panel.
  GameObject* infoDim =
      MakeImage(panel, "challengeInfoDim", Stretched(), Sprites::White(), {8, 6, 24, 150})
          ->gameObject();
  UIImage* info = MakeImage(panel, "challengeInfo", InfoAt, Sprites::Get("ui/panel"));
  GameObject* i = info->gameObject();
  MakeText(i, "Title", {{0.5f, 1}, {0, -100}, {700, 110}}, "CHALLENGE", 72, {255, 214, 90, 255});
  Text* desc = MakeText(i, "Desc", {{0.5f, 0.5f}, {0, 90}, {800, 260}}, "", 44);
  desc->lineSpacing = 1.1f;
  MakeButton(
      i, "PlayChallenge", {{0.5f, 0}, {0, 300}, {520, 170}}, Sprites::Get("ui/button_green"),
      "PLAY", [challenge] { challenge->PlayChallenge(); }, Sprites::Get("icon/play"));
  MakeButton(i, "Close", {{0.5f, 0}, {0, 120}, {400, 130}}, Sprites::Get("ui/button_grey"), "CLOSE",
             [challenge] { challenge->Close(); });
  challenge->challengeInfo = i;
  // Ties the dimmed layer to the panel, so ShowChallengeInfo and Close switch only the panel and
  // the layer follows.
  i->AddComponent<ShownTogether>()->other = infoDim;
  i->SetActive(false);
  infoDim->SetActive(false);
}

} // namespace

// Returns the panel hidden, for the caller to show. The loading object is kept for StartChallenge,
// which opens it when PLAY is pressed.
GameObject* BuildChallengePanel(GameObject* canvas, GameObject* loading) {
  GameObject* panel =
      MakeImage(canvas, "challengePanel", Stretched(), Sprites::White(), {8, 6, 24, 190})
          ->gameObject();
  auto* challenge = panel->AddComponent<Challenge>();
  challenge->loading = loading;

  UIImage* card =
      MakeImage(panel, "Card", {{0.5f, 0.5f}, {0, 0}, CardSize}, Sprites::Get("ui/panel"));
  GameObject* c = card->gameObject();
  c->AddComponent<PopIn>();
  MakeText(c, "Title", {{0.5f, 1}, {0, -110}, {800, 130}}, "CHALLENGE", 92, {255, 214, 90, 255});
  // The button sits inside the panel that its handler captures, so the plain pointer lasts as long
  // as the button does.
  MakeButton(
      c, "Close", {{1, 1}, {-90, -90}, {140, 140}}, Sprites::Get("ui/round_button"), "",
      [panel] {
        if (Sound()) Sound()->BtnBack();
        panel->SetActive(false);
      },
      Sprites::Get("icon/close"))
      ->targetGraphic->color = CloseTint;

  MakeRewardRow(c, challenge);
  MakeLevelButtons(c);
  // Built last and as a child of the panel, not of the card, so that it lies over the level
  // buttons.
  MakeLevelInfo(panel, challenge);
  panel->SetActive(false);
  return panel;
}
