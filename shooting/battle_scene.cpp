// The battle's side of the game scene: the rival's ball and blue hoops, both players' names,
// avatars, wins and scores, both clocks, the out-badges and the battle panels.
#include "shooting/battle_scene.h"

#include "core/global_variable.h"
#include "engine/physics.h"
#include "engine/render.h"
#include "engine/ui_build.h"
#include "shooting/bola_ai.h"
#include "shooting/gm.h"

using namespace engine;
using namespace engine::ui;

namespace {

constexpr float RivalPower = 17.5f;
constexpr float RivalClockSeconds = 8.0f;
constexpr float RivalShrinkEveryScore = 10.0f;
constexpr float RivalShrinkSeconds = 1.0f;

// The rival's clock, shown as a bar of its own under its name.
class RivalClock : public Component {
public:
  BolaAI* rival = nullptr;
  UIImage* fill = nullptr;
  void Update() override {
    if (rival && fill)
      fill->fillAmount = rival->maxTime > 0 ? std::max(0.0f, rival->gameTime / rival->maxTime) : 0;
  }
};

struct Side {
  Text *name, *whistles, *score, *wins;
  UIImage* icon;
};

Side MakeSide(GameObject* parent, const char* prefix, float x, TextAnchor align) {
  GameObject* root = MakeRect(parent, prefix, {{0.5f, 1}, {x, -120}, {460, 200}})->gameObject();
  Side s{};
  s.icon = MakeImage(root, "Icon", {{0.5f, 0.5f}, {x < 0 ? -150.0f : 150.0f, 0}, {150, 150}},
                     Sprites::Get("avatar/0"));
  s.icon->raycastTarget = false;
  const float tx = x < 0 ? 70.0f : -70.0f;
  s.name = MakeText(root, "Name", {{0.5f, 0.5f}, {tx, 50}, {300, 70}}, "", 40, {255, 255, 255, 255},
                    align);
  s.name->richText = false; // a name from the network shows exactly as it came
  s.wins = MakeText(root, "Wins", {{0.5f, 0.5f}, {tx, 0}, {300, 56}}, "", 38, {220, 220, 255, 255},
                    align);
  s.whistles = MakeText(root, "Whistles", {{0.5f, 0.5f}, {tx, -45}, {300, 50}}, "", 36,
                        {255, 230, 150, 255}, align);
  s.score = MakeText(parent, std::string(prefix) + "Score",
                     {{0.5f, 1}, {x * 0.45f, -260}, {220, 130}}, "0", 110);
  return s;
}

GameObject* MakeBadge(GameObject* parent, const char* name, float x) {
  UIImage* badge =
      MakeImage(parent, name, {{0.5f, 1}, {x, -260}, {220, 100}}, Sprites::Get("ui/badge_out"));
  badge->raycastTarget = false;
  badge->transform().SetLocalScale({0, 0, 0});
  badge->gameObject()->SetActive(false);
  return badge->gameObject();
}

} // namespace

void BuildBattleParts(GM* gm, GameObject* canvas, GameObject* battleMode, const CourtFit& fit) {
  // ---- the rival's hoops and ball
  const HoopStyle rivalHoops{"blue", "AiRing", "AiMetal", RivalLayer, true};
  GameObject* ai0 = MakeHoop(nullptr, "AiHoop0", rivalHoops, 1);
  GameObject* ai1 = MakeHoop(nullptr, "AiHoop1", rivalHoops, -1);
  ai0->SetActive(false);
  ai1->SetActive(false);
  gm->aiGoalObj = {ai0, ai1};

  GameObject* rival =
      MakeSprite(nullptr, "RivalBall", "ball/1", {0.13f, 0.13f}, 6, {0.1f, -0.45f, 0});
  rival->layer = RivalLayer;
  auto* rb = rival->AddComponent<Rigidbody2D>();
  rb->angularDrag = 2.0f;
  auto* circle = rival->AddComponent<CircleCollider2D>();
  circle->radius = 0.062f;
  circle->material = {0.4f, 0.45f, 0.6f};
  auto* ai = rival->AddComponent<BolaAI>();
  ai->power = RivalPower;
  ai->posBatas = fit.wrapLimit;
  ai->kanan = false;
  ai->maxTime = RivalClockSeconds;
  ai->timeReducePerScore = RivalShrinkEveryScore;
  ai->timeReduceAmount = RivalShrinkSeconds;
  gm->aiBall = rival->GetComponent<SpriteRenderer>();

  // ---- the display
  UIImage* topBar = MakeImage(battleMode, "TopBar", {{0.5f, 1}, {0, -150}, {1080, 300}},
                              Sprites::Get("ui/top_bar"));
  topBar->raycastTarget = false;
  SpanWidth(topBar->rectTransform());
  Side me = MakeSide(battleMode, "Player1", -270, TextAnchor::MiddleLeft);
  Side them = MakeSide(battleMode, "Player2", 270, TextAnchor::MiddleRight);
  MakeImage(battleMode, "VS", {{0.5f, 1}, {0, -262}, {120, 120}}, Sprites::Get("ui/vs"))
      ->raycastTarget = false;
  gm->battlePlayer1Name = me.name;
  gm->battlePlayer1Whistle = me.whistles;
  gm->battlePlayer1Score = me.score;
  gm->battlePlayer1Wins = me.wins;
  gm->battlePlayer1Icon = me.icon;
  gm->battlePlayer2Name = them.name;
  gm->battlePlayer2Whistle = them.whistles;
  gm->battlePlayer2Score = them.score;
  gm->battlePlayer2Wins = them.wins;
  gm->battlePlayer2Icon = them.icon;
  MakeImage(battleMode, "RivalClockBar", {{0.5f, 1}, {270, -395}, {300, 24}},
            Sprites::Get("ui/bar_bg"))
      ->raycastTarget = false;
  UIImage* rivalFill = MakeImage(battleMode, "RivalClockFill", {{0.5f, 1}, {270, -395}, {292, 18}},
                                 Sprites::Get("ui/bar_fill"), {90, 150, 255, 255});
  rivalFill->type = UIImage::Type::Filled;
  rivalFill->raycastTarget = false;
  auto* clock = battleMode->AddComponent<RivalClock>();
  clock->rival = ai;
  clock->fill = rivalFill;
  gm->player1Out = MakeBadge(battleMode, "Player1Out", -120);
  gm->player2Out = MakeBadge(battleMode, "Player2Out", 120);

  // ---- the panels
  GameObject* result = MakePanel(canvas, "BattleResultPanel", "BATTLE");
  GameObject* card = result->Find("Card");
  Text* desc = MakeText(card, "ResultDescText", {{0.5f, 0.5f}, {0, 230}, {800, 160}}, "", 120,
                        {255, 214, 90, 255});
  desc->gameObject()->name = "ResultDesc";
  desc->gameObject()->transform().SetParent(&result->transform());
  GameObject* icon =
      MakeImage(result, "Icon", {{0.5f, 0.5f}, {0, 80}, {90, 90}}, Sprites::Get("icon/whistle"))
          ->gameObject();
  MakeText(icon, "Text", {{0.5f, 0.5f}, {230, 0}, {420, 90}}, "", 60);
  GameObject* p = MakeRect(result, "P", {{0.5f, 0.5f}, {0, -30}, {400, 100}})->gameObject();
  MakeText(p, "Text", {{0.5f, 0.5f}, {0, 0}, {400, 100}}, "", 70, {255, 180, 80, 255});
  icon->SetActive(false);
  p->SetActive(false);
  MakeButton(
      card, "Menu", {{0.5f, 0.5f}, {0, -330}, {560, 170}}, Sprites::Get("ui/button_blue"), "MENU",
      [gm] { gm->GameOverMenu(); }, Sprites::Get("icon/home"));
  gm->battleResultPanel = result;

  UIImage* wait =
      MakeImage(canvas, "BattleWait", {{0.5f, 0.5f}, {0, 0}, {860, 200}}, Sprites::Get("ui/panel"));
  wait->raycastTarget = false;
  MakeText(wait->gameObject(), "Text", {{0.5f, 0.5f}, {0, 0}, {800, 120}},
           "You lead! Waiting for your rival...", 52);
  wait->gameObject()->SetActive(false);
  gm->battleWait = wait->gameObject();

  GameObject* warning = MakePanel(canvas, "BattleWarning", "LEAVE?");
  GameObject* wcard = warning->Find("Card");
  MakeText(wcard, "Hint", {{0.5f, 0.5f}, {0, 170}, {800, 140}},
           "The battle goes on while you decide", 50);
  MakeButton(
      wcard, "Resume", {{0.5f, 0.5f}, {0, -20}, {560, 170}}, Sprites::Get("ui/button_green"),
      "KEEP PLAYING", [gm] { gm->BattleWarningResume(); }, Sprites::Get("icon/play"));
  MakeButton(
      wcard, "Menu", {{0.5f, 0.5f}, {0, -230}, {560, 170}}, Sprites::Get("ui/button_red"), "LEAVE",
      [gm] { gm->BattleMenu(); }, Sprites::Get("icon/home"));
  gm->battleWarning = warning;

  GameObject* offline = MakePanel(canvas, "BattleNoNetwork", "NO NETWORK");
  GameObject* ocard = offline->Find("Card");
  MakeText(ocard, "Hint", {{0.5f, 0.5f}, {0, 150}, {800, 140}},
           "The connection to your rival was lost", 50);
  MakeButton(
      ocard, "Menu", {{0.5f, 0.5f}, {0, -150}, {560, 170}}, Sprites::Get("ui/button_blue"), "MENU",
      [gm] { gm->BattleMenu(); }, Sprites::Get("icon/home"));
  gm->battleNoNetwork = offline;
}
