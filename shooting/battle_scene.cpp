// The battle's side of the game scene: the rival's ball and blue hoops, both players' names,
// avatars, wins and scores, both clocks, the out-badges and the battle panels.
#include "shooting/battle_scene.h"

#include "core/global_variable.h"
#include "engine/physics.h"
#include "engine/render.h"
#include "engine/ui_build.h"
#include "hud/panels.h"
#include "shooting/bola_ai.h"
#include "shooting/gm.h"

using namespace engine;
using namespace engine::ui;

namespace {

constexpr float RivalPower = 17.5f;
constexpr float RivalClockSeconds = 8.0f;
// With these values the rival's clock starts at 8 seconds; the first basket that takes its score
// above 10 cuts it to 7, the first above 20 to 6.
constexpr float RivalShrinkEveryScore = 10.0f;
constexpr float RivalShrinkSeconds = 1.0f;
// Canvas units from the top of the screen and from its middle.
constexpr float ScoreRowY = -235;
// Scores are 200 wide, so each covers 75 to 275 from the centre, clear of the emblem, which ends
// at 50.
constexpr float ScoreX = 175; // each score stands this far from the VS emblem's centre
// Badges are 170 wide and so begin at 300, 25 units beyond the outer edge of a score. Changing
// either width or position means checking this gap again.
constexpr float BadgeX = 385; // the out-badges stand outside the scores, never over them
constexpr float ClockRowY = -300;

// The rival's clock, shown as a bar of its own under its name.
class RivalClock : public Component {
public:
  // Both pointers are set by BuildBattleParts after the component is added; until then Update does
  // nothing.
  BolaAI* rival = nullptr;
  UIImage* fill = nullptr;
  void Update() override {
    // The bar shows the share of the current maxTime, not of the first one: 6 of 8 seconds gives
    // 0.75, and 7 of 7 after a cut is full again. Repeated cuts can bring maxTime down to zero,
    // hence the test before dividing, and gameTime can end a little below zero, hence the lower
    // limit.
    if (rival && fill)
      fill->fillAmount = rival->maxTime > 0 ? std::max(0.0f, rival->gameTime / rival->maxTime) : 0;
  }
};

// Carries one player's widgets from MakeSide to BuildBattleParts, which copies the pointers into
// GM. It owns nothing.
struct Side {
  Text *name, *whistles, *score, *wins;
  UIImage* icon;
};

// The sign of x mirrors the layout. At x = -270 the avatar lands at -420 and the texts centre on
// -200; at x = 270 they land at 420 and 200, so the avatar is on the outer side for both players.
Side MakeSide(GameObject* parent, const char* prefix, float x, TextAnchor align) {
  // Two rows: the avatar with name, wins and whistles; below it the score, beside the VS
  // emblem on one side and the out-badge on the other.
  const float outward = x < 0 ? -1.0f : 1.0f;
  GameObject* root = MakeRect(parent, prefix, {{0.5f, 1}, {x, -100}, {460, 180}})->gameObject();
  Side s{};
  s.icon = MakeImage(root, "Icon", {{0.5f, 0.5f}, {150 * outward, 0}, {120, 120}},
                     Sprites::Get("avatar/0"));
  s.icon->raycastTarget = false;
  const float tx = -70 * outward;
  s.name = MakeText(root, "Name", {{0.5f, 0.5f}, {tx, 45}, {300, 56}}, "", 38, {255, 255, 255, 255},
                    align);
  s.name->richText = false; // a name from the network shows exactly as it came
  s.wins = MakeText(root, "Wins", {{0.5f, 0.5f}, {tx, 0}, {300, 50}}, "", 34, {220, 220, 255, 255},
                    align);
  s.wins->outlineColor = {0, 0, 0, 255}; // the wins may be red: a black edge keeps them readable
  s.whistles = MakeText(root, "Whistles", {{0.5f, 0.5f}, {tx, -42}, {300, 46}}, "", 32,
                        {255, 230, 150, 255}, align);
  // Parented to the display and not to this side's root, so its position counts from the top
  // centre of the screen, like those of the emblem and the badges.
  s.score = MakeText(parent, std::string(prefix) + "Score",
                     {{0.5f, 1}, {ScoreX * outward, ScoreRowY}, {200, 120}}, "0", 92);
  return s;
}

// The badge must start inactive, because GM reads an active badge as "this clock is out". The zero
// scale gives PopIn something to grow from.
GameObject* MakeBadge(GameObject* parent, const char* name, float x) {
  UIImage* badge =
      MakeImage(parent, name, {{0.5f, 1}, {x, ScoreRowY}, {170, 76}}, Sprites::Get("ui/badge_out"));
  badge->raycastTarget = false;
  badge->transform().SetLocalScale({0, 0, 0});
  badge->gameObject()->SetActive(false);
  return badge->gameObject();
}

} // namespace

// Builds everything once and hands GM the pointers it works with. GM finds the texts inside the
// result panel by name, so renaming or moving "ResultDesc", "Icon", "P" or "Card/FinalScores"
// leaves them unfilled without any error.
void BuildBattleParts(GM* gm, GameObject* canvas, GameObject* battleMode, const CourtFit& fit) {
  // ---- the rival's hoops and ball
  const HoopStyle rivalHoops{"blue", "AiRing", "AiMetal", RivalLayer, true};
  // The hoops carry the tags "AiRing" and "AiMetal", which BolaAI tests for, while Bola looks for
  // "Ring" and "Metal". That keeps each ball from scoring in the other's hoops.
  GameObject* ai0 = MakeHoop(nullptr, "AiHoop0", rivalHoops, 1);
  GameObject* ai1 = MakeHoop(nullptr, "AiHoop1", rivalHoops, -1);
  ai0->SetActive(false);
  ai1->SetActive(false);
  gm->aiGoalObj = {ai0, ai1};

  GameObject* rival =
      MakeSprite(nullptr, "RivalBall", "ball/1", {0.13f, 0.13f}, 6, {0.1f, -0.45f, 0});
  rival->layer = RivalLayer;
  // Added before BolaAI, whose Awake looks the body up; without one its Update returns early and
  // the rival never hops.
  auto* rb = rival->AddComponent<Rigidbody2D>();
  rb->angularDrag = 2.0f;
  auto* circle = rival->AddComponent<CircleCollider2D>();
  circle->radius = 0.062f;
  circle->material = {0.4f, 0.45f, 0.6f};
  auto* ai = rival->AddComponent<BolaAI>();
  ai->power = RivalPower;
  ai->posBatas = fit.wrapLimit;
  ai->kanan = false;
  // The clock values must be in place before BolaAI::Start, which fills gameTime from maxTime and
  // keeps timeReducePerScore as the step between cuts.
  ai->maxTime = RivalClockSeconds;
  ai->timeReducePerScore = RivalShrinkEveryScore;
  ai->timeReduceAmount = RivalShrinkSeconds;
  // GM keeps the sprite renderer, and KeepClocksFull reaches the BolaAI through its object, so
  // both must stay on the same one.
  gm->aiBall = rival->GetComponent<SpriteRenderer>();

  // ---- the display
  UIImage* topBar = MakeImage(battleMode, "TopBar", {{0.5f, 1}, {0, -165}, {1080, 330}},
                              Sprites::Get("ui/top_bar"));
  topBar->raycastTarget = false;
  SpanWidth(topBar->rectTransform());
  Side me = MakeSide(battleMode, "Player1", -270, TextAnchor::MiddleLeft);
  Side them = MakeSide(battleMode, "Player2", 270, TextAnchor::MiddleRight);
  MakeImage(battleMode, "VS", {{0.5f, 1}, {0, ScoreRowY}, {100, 100}}, Sprites::Get("ui/vs"))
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
  MakeImage(battleMode, "RivalClockBar", {{0.5f, 1}, {255, ClockRowY}, {420, 40}},
            Sprites::Get("ui/bar_bg"))
      ->raycastTarget = false;
  // Drawn after its background and slightly smaller, 408 by 30 inside 420 by 40, which leaves a
  // rim of 6 units at the ends and 5 above and below.
  UIImage* rivalFill =
      MakeImage(battleMode, "RivalClockFill", {{0.5f, 1}, {255, ClockRowY}, {408, 30}},
                Sprites::Get("ui/bar_fill"), {90, 150, 255, 255});
  // fillAmount, which RivalClock writes, has an effect only on an image of the filled type.
  rivalFill->type = UIImage::Type::Filled;
  rivalFill->raycastTarget = false;
  auto* clock = battleMode->AddComponent<RivalClock>();
  clock->rival = ai;
  clock->fill = rivalFill;
  gm->player1Out = MakeBadge(battleMode, "Player1Out", -BadgeX);
  gm->player2Out = MakeBadge(battleMode, "Player2Out", BadgeX);

  // ---- the panels
  // The waiting banner comes first, so the result panel, when it follows, is drawn over it.
  UIImage* wait =
      MakeImage(canvas, "battleWait", {{0.5f, 0.5f}, {0, 0}, {860, 200}}, Sprites::Get("ui/panel"));
  wait->raycastTarget = false;
  MakeText(wait->gameObject(), "Text", {{0.5f, 0.5f}, {0, 0}, {800, 160}},
           "You lead!\nWaiting for your rival...", 48);
  wait->gameObject()->SetActive(false);
  gm->battleWait = wait->gameObject();
  GameObject* result = MakePanel(canvas, "battleResultPanel", "BATTLE");
  GameObject* card = result->Find("Card");
  Text* desc = MakeText(card, "ResultDescText", {{0.5f, 0.5f}, {0, 230}, {800, 160}}, "", 120,
                        {255, 214, 90, 255});
  // GM looks for "ResultDesc" directly under the panel, so the text made on the card is renamed
  // and moved up one level. Left on the card, the headline would stay empty.
  desc->gameObject()->name = "ResultDesc";
  desc->gameObject()->transform().SetParent(&result->transform());
  GameObject* icon =
      MakeImage(result, "Icon", {{0.5f, 0.5f}, {0, 80}, {90, 90}}, Sprites::Get("icon/whistle"))
          ->gameObject();
  MakeText(icon, "Text", {{0.5f, 0.5f}, {230, 0}, {420, 90}}, "", 60);
  GameObject* p = MakeRect(result, "P", {{0.5f, 0.5f}, {0, -30}, {400, 100}})->gameObject();
  MakeText(p, "Text", {{0.5f, 0.5f}, {0, 0}, {400, 100}}, "", 70, {255, 180, 80, 255});
  // The whistle reward and the chain factor start hidden. BattleWin alone switches them on, so a
  // loss or a draw shows neither.
  icon->SetActive(false);
  p->SetActive(false);
  // Stays on the card, unlike the headline, because ShowFinalScores looks it up as
  // "Card/FinalScores".
  MakeText(card, "FinalScores", {{0.5f, 0.5f}, {0, -190}, {700, 110}}, "", 80);
  MakeButton(
      card, "GameOverMenu", {{0.5f, 0.5f}, {0, -330}, {560, 170}}, Sprites::Get("ui/button_blue"),
      "MENU", [gm] { gm->GameOverMenu(); }, Sprites::Get("icon/home"));
  gm->battleResultPanel = result;

  // Opening this panel does not stop the clocks, so the battle may be decided behind it. One
  // button only hides the panel, the other goes through GM::BattleMenu.
  GameObject* warning = MakePanel(canvas, "battleWarning", "LEAVE?");
  GameObject* wcard = warning->Find("Card");
  MakeText(wcard, "Hint", {{0.5f, 0.5f}, {0, 170}, {800, 140}},
           "The battle goes on\nwhile you decide", 50);
  MakeButton(
      wcard, "BattleWarningResume", {{0.5f, 0.5f}, {0, -20}, {560, 170}},
      Sprites::Get("ui/button_green"), "KEEP PLAYING", [gm] { gm->BattleWarningResume(); },
      Sprites::Get("icon/play"));
  MakeButton(
      wcard, "BattleMenu", {{0.5f, 0.5f}, {0, -230}, {560, 170}}, Sprites::Get("ui/button_red"),
      "LEAVE", [gm] { gm->BattleMenu(); }, Sprites::Get("icon/home"));
  gm->battleWarning = warning;

  // Offers no way back into the battle, since CheckNetWork has already marked it as over when it
  // opens this panel.
  GameObject* offline = MakePanel(canvas, "battleNoNetwork", "NO NETWORK");
  GameObject* ocard = offline->Find("Card");
  MakeText(ocard, "Hint", {{0.5f, 0.5f}, {0, 150}, {800, 140}},
           "The connection to\nyour rival was lost", 50);
  MakeButton(
      ocard, "BattleMenu", {{0.5f, 0.5f}, {0, -150}, {560, 170}}, Sprites::Get("ui/button_blue"),
      "MENU", [gm] { gm->BattleMenu(); }, Sprites::Get("icon/home"));
  gm->battleNoNetwork = offline;
}
