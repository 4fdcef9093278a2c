// Builds the game scene ("main", index 1): the court, the hoops, the ball, the pickup, the
// heads-up display and the panels. Every tuning value of a game lives here, named, with units.
#include "shooting/game_scene.h"

#include "content/registry.h"
#include "content/sounds.h"
#include "core/global_variable.h"
#include "court/ball.h"
#include "court/court_fit.h"
#include "court/court_pieces.h"
#include "court/hoop.h"
#include "engine/animator.h"
#include "engine/audio.h"
#include "engine/device.h"
#include "engine/follower.h"
#include "engine/particles.h"
#include "engine/physics.h"
#include "engine/render.h"
#include "engine/time.h"
#include "engine/tween_targets.h"
#include "engine/ui_build.h"
#include "engine/ui_effects.h"
#include "hud/loading.h"
#include "hud/panels.h"
#include "hud/scene_common.h"
#include "hud/tips.h"
#include "hud/toasts.h"
#include "shooting/ball_marker.h"
#include "shooting/battle_scene.h"
#include "shooting/bola.h"
#include "shooting/gm.h"
#include "shooting/tap_hint.h"

#include <array>

using namespace engine;
using namespace engine::ui;

namespace {

// ---- tuning
constexpr float CameraHalfHeight = 1.0f; // world units; the court is 2 units tall
constexpr float GravityY = -8.0f;        // world units / s²
constexpr float HopPower = 17.5f;        // force units; a tap gives vy ≈ 0.16·power − 0.2
constexpr float BallMass = 1.0f;         // kg
constexpr float BallRadius = 0.062f;     // world units
constexpr float BallBounciness = 0.45f;
constexpr float BallAngularDrag = 2.0f; // lets a rolling ball settle so the game can end
// Slower contacts with the floor do not bounce. At 1 m/s a ball on the floor could keep a tiny
// bounce of four physics steps going for ever (each step's gravity carried it past the limit),
// never fell asleep, and the game never ended.
constexpr float FloorBounceThreshold = 0.6f; // world units / s
// posBatas lies this far past the visible side edge: the ball is out of sight before it wraps.
constexpr float WrapPastEdge = 0.0775f;   // world units; 0.64 on a 9:16 screen
constexpr float SideMargin = 0.015f;      // world units kept between a board and the screen edge
constexpr float WallThickness = 0.4f;     // world units
constexpr float WallHeight = 12.0f;       // world units, far above any hop
constexpr float HoopYRange = 0.35f;       // hoops hang from -0.35 to +0.35
constexpr float ClockSeconds = 8.0f;      // maxTime, seconds
constexpr float ShrinkEveryScore = 10.0f; // timeReducePerScore
constexpr float ShrinkSeconds = 1.0f;     // timeReduceAmount, seconds
constexpr float GroundTop = -0.74f;       // the floor line the ball rests on, clear of a banner

// ---- the court's looks, world units
constexpr FloorLook GameFloor{.top = GroundTop,
                              .overlap = 0.03f,
                              .overhang = 0.05f,
                              .minSize = {1.6f, 0.36f},
                              .centreBelow = 0.15f};
constexpr float GroundDepth = 0.6f; // the floor's body, under the floor line
constexpr Vec2 BallShadowSize{0.15f, 0.045f};
constexpr float ShadowMaxMag = 2.2f;    // how far up the shadow still shows the ball
constexpr Vec3 BallStart{0, -0.45f, 0}; // where the ball waits for the first tap
constexpr float PickupRadius = 0.05f;   // the whistle pickup's trigger
constexpr float PickupIconSize = 0.1f;
constexpr float PickupBob = 0.02f; // how far it bobs up, in 0.8 s

// ---- the display, canvas units of the 1080 x 1920 canvas, y from its top edge. It keeps to
// the top of the screen: the score row, the clock row, then one band of feedback (the perfect
// count, the cheer badge, the cheer line and the "+N" toast side by side), all in the top fifth
// of a single game and just under the battle's taller display.
constexpr Layout TopBarAt{{0.5f, 1}, {0, -120}, {1080, 240}};
constexpr Layout ScoreAt{{0.5f, 1}, {0, -100}, {400, 160}};
constexpr float ScoreFont = 130;
// The points of the last basket sit left of the score, clear of it however long it grows.
constexpr Layout LastPointsAt{{0.5f, 1}, {-310, -100}, {200, 90}};
constexpr float LastPointsFont = 60;
constexpr Color32 LastPointsColour{120, 255, 140, 255};
constexpr Layout WhistleIconAt{{1, 1}, {-190, -80}, {84, 84}};
constexpr Layout WhistleCountAt{{1, 1}, {-80, -80}, {140, 90}};
constexpr float WhistleCountFont = 64;

// The clock row: a bar with its fill, the clock icon left of it and the seconds.
struct ClockRow {
  float y, barX, barWidth, iconX, timeX, font;
};
constexpr ClockRow SingleClock{-205, 0, 640, -370, 400, 56};
// In a battle the player's clock shares its row with the rival's, which stands on the right.
constexpr ClockRow BattleClock{-300, -255, 420, -500, 0, 44};
constexpr float ClockBarHeight = 40;
constexpr float ClockFillInset = 12; // the fill is this much narrower than the bar
constexpr float ClockFillHeight = 30;
constexpr float ClockIconSize = 60;
constexpr Vec2 ClockTextSize{120, 70};
constexpr Color32 ClockCalm{255, 196, 60, 255}; // the fill while time is plenty
constexpr Color32 ClockAlert{255, 70, 60, 255}; // and in its last third

// The feedback band's height, and what stands in it from left to right.
constexpr float SingleBandY = -300;
constexpr float BattleBandY = -400;
constexpr Vec2 PerfectCountAt{-376, 0}; // x, and y from the band
constexpr Vec2 PerfectCountSize{320, 80};
constexpr float PerfectCountFont = 38;
constexpr Color32 PerfectGold{255, 214, 70, 255};
// The cheer badge grows to its own size inside a slot that shows it at this scale.
constexpr Vec2 TipsSlotAt{88, 0};
constexpr Vec2 TipsSize{640, 220};
constexpr float TipsSlotScale = 0.4f;
constexpr Vec2 CheerLineAt{381, 0};
constexpr Vec2 CheerLineSize{310, 100};
constexpr float CheerLineFont = 32;
// The score toast floats up "+N" through the band: its slot sits so that the toast's own
// heights (200 to 300) carry it from just under the band's middle to above it.
constexpr Vec2 ScoreToastAt{-128, -250};
constexpr Vec2 ScoreToastSize{160, 80};
constexpr float ScoreToastFont = 56;

// The first game's only instruction, over the court until the first tap.
constexpr Layout TapHintAt{{0.5f, 0.5f}, {0, -120}, {700, 320}};
constexpr Layout TapHintMarkAt{{0.5f, 0.5f}, {0, 70}, {180, 180}};
constexpr Layout TapHintTextAt{{0.5f, 0.5f}, {0, -90}, {700, 110}};
constexpr float TapHintFont = 80;
constexpr Layout BallMarkerAt{{0, 0}, {}, {96, 104}};

// ---- the game-over card: the score large, the best under it, then play again or leave
constexpr Layout OverScoreLabelAt{{0.5f, 0.5f}, {0, 260}, {600, 80}};
constexpr Layout OverScoreAt{{0.5f, 0.5f}, {0, 150}, {600, 160}};
constexpr float OverScoreFont = 150;
constexpr Layout OverBestAt{{0.5f, 0.5f}, {0, 20}, {700, 120}};
constexpr Layout OverTrophyAt{{0.5f, 0.5f}, {-170, 0}, {90, 90}};
constexpr Layout OverBestTextAt{{0.5f, 0.5f}, {40, 0}, {300, 110}};
constexpr float OverBestFont = 80;
constexpr float OverButtonsY = -160;

// The canvas's named effects: a score pop, the perfect banner, the flashing clock.
void WireCanvasEffects(Animator* anim, GM* gm, Text* perfectTxt, Text* goalPerfectTxt,
                       UIImage* barFill) {
  anim->OnTrigger("TambahScore", [gm] {
    if (gm->scoreTxt) DOPunchScale(gm->scoreTxt->transform(), {0.25f, 0.25f, 0}, 0.35f, 6, 0.6f);
    if (gm->tambahScoretxt) {
      GameObject* o = gm->tambahScoretxt->gameObject();
      o->SetActive(true);
      gm->tambahScoretxt->color.a = 255;
      DOFade(gm->tambahScoretxt, 0, 0.6f)->SetDelay(0.4f);
    }
  });
  anim->OnTrigger("PerfectStart", [perfectTxt, goalPerfectTxt] {
    for (Text* t : {perfectTxt, goalPerfectTxt}) {
      Tweens::KillTweensOf(t->gameObject());
      t->gameObject()->SetActive(true);
      t->color.a = 255;
      t->transform().SetLocalScale({0.4f, 0.4f, 1});
      DOScale(t->transform(), 1.0f, 0.3f)->SetEase(Ease::OutBack);
      DOFade(t, 0, 0.4f)->SetDelay(1.1f);
    }
  });
  anim->OnBool("timeAlert", [barFill](bool on) {
    Tweens::KillTweensOf(barFill->gameObject());
    barFill->color = on ? ClockAlert : ClockCalm;
    barFill->transform().SetLocalScale({1, 1, 1});
    if (on)
      DOScale(barFill->transform(), Vec3{1.0f, 1.25f, 1}, 0.25f)->SetLoops(-1, LoopType::Yoyo);
  });
}

// The game court: hoops placed by the screen shape, the view wide enough for their boards.
CourtFit FitGameCourt(int screenWidth, int screenHeight) {
  const float aspect = float(screenWidth) / float(screenHeight);
  // The shape table puts the hoops of wide screens close to the sides; the view widens until
  // both backboards are whole.
  const float neededHalfWidth = ShapeOfScreen(aspect).hoopX + BoardOuterEdge + SideMargin;
  return FitCourt({CameraHalfHeight, neededHalfWidth, WrapPastEdge}, screenWidth, screenHeight);
}

// Walls just outside the wrap limits: a ball that leaves on the side it is not heading for (a
// bounce off a backboard) comes back into play instead of rolling off the court for good.
void MakeSideWalls(float wrapLimit) {
  for (float side : {-1.0f, 1.0f}) {
    GameObject* wall = GameObject::Create(side < 0 ? "WallLeft" : "WallRight");
    wall->tag = "Wall";
    const float inner = wrapLimit + 2 * BallRadius;
    wall->transform().SetPosition({side * (inner + WallThickness / 2), WallHeight / 2 - 2, 0});
    auto* box = wall->AddComponent<BoxCollider2D>();
    box->size = {WallThickness, WallHeight};
    box->material = {0.2f, 0.4f};
  }
}

// The camera, the background the manager scales to the screen shape (its parent adds the
// camera's zoom), the floor and its body, and the side walls. Returns the background.
GameObject* MakeGameCourt(const CourtFit& fit) {
  MakeCourtCamera(fit, 0);
  GameObject* bg = MakeCourtBackdrop(fit, CameraHalfHeight, content::BackgroundSprite());
  MakeCourtFloor(GameFloor, fit, -fit.halfHeight, {2 * (fit.wrapLimit + 1.0f), GroundDepth},
                 {0.6f, 0.5f, FloorBounceThreshold});
  MakeSideWalls(fit.wrapLimit);
  return bg;
}

// The player's two hoops, hidden until the manager places the first; the two balls and each
// side's hoops pass through each other.
std::array<GameObject*, 2> MakePlayerHoops() {
  Physics2D::IgnoreLayerCollision(PlayerLayer, RivalLayer);
  const HoopStyle playerHoops{GlobalVariable::isBattle ? "green" : "red", "Ring", "Metal",
                              PlayerLayer, false};
  GameObject* hoop0 = MakeHoop(nullptr, "Hoop0", playerHoops, 1);
  GameObject* hoop1 = MakeHoop(nullptr, "Hoop1", playerHoops, -1);
  hoop0->SetActive(false);
  hoop1->SetActive(false);
  return {hoop0, hoop1};
}

// The player's ball and the shadow that follows it along the floor.
Bola* MakePlayerBall(const CourtFit& fit) {
  GameObject* ball = MakeSprite(nullptr, "Ball", "ball/0", {BallRadius * 2.1f, BallRadius * 2.1f},
                                CourtOrder::Ball, BallStart);
  ball->tag = "Player";
  ball->layer = PlayerLayer;
  auto* rb = ball->AddComponent<Rigidbody2D>();
  rb->mass = BallMass;
  rb->angularDrag = BallAngularDrag;
  auto* circle = ball->AddComponent<CircleCollider2D>();
  circle->radius = BallRadius;
  circle->material = {0.4f, BallBounciness, FloorBounceThreshold};
  auto* bola = ball->AddComponent<Bola>();
  bola->power = HopPower;
  bola->posBatas = fit.wrapLimit;
  bola->kanan = false; // the first hoop hangs at -x

  MakeBallShadow(ball, BallShadowSize, GroundTop + 0.004f, ShadowMaxMag);
  return bola;
}

// The whistle pickup, hidden until the manager places it, bobbing gently.
GameObject* MakeWhistlePickup() {
  GameObject* whistle = MakePickup(nullptr, PickupRadius, PickupIconSize, PickupBob);
  whistle->SetActive(false);
  return whistle;
}

// What the display hands the manager and the ball.
struct GameHud {
  GameObject* canvas;
  Animator* anim;
  GameObject* normalMode;
  GameObject* battleMode;
  Text *score, *lastPoints, *time, *whistles, *perfect, *cheerLine;
  UIImage *clockFill, *tips, *tap;
};

// The score row and the whistle count of a single game.
void MakeScoreRow(GameObject* hud, GameHud& out) {
  UIImage* topBar = MakeImage(hud, "TopBar", TopBarAt, Sprites::Get("ui/top_bar"));
  topBar->raycastTarget = false;
  SpanWidth(topBar->rectTransform());
  out.score = MakeText(hud, "scoreTxt", ScoreAt, "0", ScoreFont);
  out.lastPoints = MakeText(hud, "TambahScore", LastPointsAt, "", LastPointsFont, LastPointsColour);
  out.lastPoints->color.a = 0;
}

void MakeWhistleCount(GameObject* hud, GameHud& out) {
  MakeImage(hud, "WhistleIcon", WhistleIconAt, Sprites::Get("icon/whistle"))->raycastTarget = false;
  out.whistles = MakeText(hud, "whistleText", WhistleCountAt, "0", WhistleCountFont,
                          {255, 255, 255, 255}, TextAnchor::MiddleLeft);
}

// The clock row, on the canvas itself: a battle shows it too.
void MakeClockRow(GameObject* c, const ClockRow& row, GameHud& out) {
  MakeImage(c, "ClockBar", {{0.5f, 1}, {row.barX, row.y}, {row.barWidth, ClockBarHeight}},
            Sprites::Get("ui/bar_bg"))
      ->raycastTarget = false;
  UIImage* fill =
      MakeImage(c, "ClockFill",
                {{0.5f, 1}, {row.barX, row.y}, {row.barWidth - ClockFillInset, ClockFillHeight}},
                Sprites::Get("ui/bar_fill"), ClockCalm);
  fill->type = UIImage::Type::Filled;
  fill->raycastTarget = false;
  out.clockFill = fill;
  MakeImage(c, "ClockIcon", {{0.5f, 1}, {row.iconX, row.y}, {ClockIconSize, ClockIconSize}},
            Sprites::Get("icon/clock"))
      ->raycastTarget = false;
  out.time = MakeText(c, "timeTxt", {{0.5f, 1}, {row.timeX, row.y}, ClockTextSize}, "10", row.font);
}

// The feedback band: the perfect count, the cheer badge and the cheer line.
void MakeFeedbackBand(GameObject* c, float bandY, GameHud& out) {
  const auto at = [bandY](Vec2 offset, Vec2 size) {
    return Layout{{0.5f, 1}, {offset.x, bandY + offset.y}, size};
  };
  out.perfect = MakeText(c, "PerfectText", at(PerfectCountAt, PerfectCountSize), "",
                         PerfectCountFont, PerfectGold);
  out.cheerLine = MakeText(c, "GoalPerfectText", at(CheerLineAt, CheerLineSize), "", CheerLineFont);
  out.perfect->gameObject()->SetActive(false);
  out.cheerLine->gameObject()->SetActive(false);

  RectTransform* tipsSlot = MakeRect(c, "TipsSlot", at(TipsSlotAt, TipsSize));
  tipsSlot->transform().SetLocalScale({TipsSlotScale, TipsSlotScale, 1});
  UIImage* tipsImg =
      MakeImage(tipsSlot->gameObject(), "Tips", {{0.5f, 0.5f}, {0, 0}, TipsSize}, nullptr);
  tipsImg->raycastTarget = false;
  tipsImg->transform().SetLocalScale({0, 0, 0});
  tipsImg->gameObject()->SetActive(false);
  out.tips = tipsImg;
}

// The first game's only instruction, over the court until the first tap.
void MakeTapHint(GameObject* c) {
  GameObject* hintSlot = MakeRect(c, "TapHintSlot", Stretched())->gameObject();
  GameObject* hint = MakeRect(hintSlot, "TapHint", TapHintAt)->gameObject();
  UIImage* hintMark = MakeImage(hint, "Mark", TapHintMarkAt, Sprites::Get("ui/tap_mark"));
  hintMark->raycastTarget = false;
  DOScale(hintMark->transform(), 1.2f, 0.6f)->SetEase(Ease::InOutQuad).SetLoops(-1, LoopType::Yoyo);
  Text* hintText = MakeText(hint, "Text", TapHintTextAt, "Tap to hop", TapHintFont);
  hintText->outline = 5;
  hintText->raycastTarget = false;
  hint->SetActive(false);
  auto* tapHint = hintSlot->AddComponent<TapHint>();
  tapHint->hint = hint;
  tapHint->text = hintText;
}

// Where the ball is while it flies above the screen, drawn over the display.
void MakeBallMarker(GameObject* c, GameObject* ball) {
  GameObject* markerSlot = MakeRect(c, "BallMarkerSlot", Stretched())->gameObject();
  UIImage* markerImg =
      MakeImage(markerSlot, "BallMarker", BallMarkerAt, Sprites::Get("ui/ball_marker"));
  markerImg->raycastTarget = false;
  markerImg->gameObject()->SetActive(false);
  auto* marker = markerSlot->AddComponent<BallMarker>();
  marker->ball = &ball->transform();
  marker->ballRadius = BallRadius;
  marker->marker = markerImg->gameObject();
  marker->canvas = c->GetComponent<RectTransform>();
}

// The heads-up display of a single game and the battle's frame for its own.
GameHud MakeGameHud(GameObject* ball) {
  GameHud out{};
  Canvas* canvas = MakeCanvas("Canvas", 0);
  GameObject* c = canvas->gameObject();
  out.canvas = c;
  c->AddComponent<ScaleScreen>()->scaleValue = 1.0f;
  out.anim = c->AddComponent<Animator>();
  out.normalMode = MakeRect(c, "NormalMode", Stretched())->gameObject();
  out.battleMode = MakeRect(c, "BattleMode", Stretched())->gameObject();
  const bool battle = GlobalVariable::isBattle;
  MakeScoreRow(out.normalMode, out);
  MakeClockRow(c, battle ? BattleClock : SingleClock, out);
  MakeWhistleCount(out.normalMode, out);
  const float bandY = battle ? BattleBandY : SingleBandY;
  MakeFeedbackBand(c, bandY, out);
  out.tap = MakeTapMark(c, "ClickLight");
  MakeTapHint(c);
  MakeBallMarker(c, ball);
  MakeToasts(c,
             {{0.5f, 1}, {ScoreToastAt.x, bandY + ScoreToastAt.y}, ScoreToastSize, ScoreToastFont});
  return out;
}

// The manager, with the scene's tuning and everything it shows.
GM* MakeManager(const GameHud& hud, const std::array<GameObject*, 2>& hoops, GameObject* whistle,
                GameObject* bg) {
  GameObject* managerObj = GameObject::Create("GameManager");
  auto* gm = managerObj->AddComponent<GM>();
  gm->goalObj = hoops;
  gm->yRange = HoopYRange;
  gm->maxTime = ClockSeconds;
  gm->timeReducePerScore = ShrinkEveryScore;
  gm->timeReduceAmount = ShrinkSeconds;
  gm->timeTxt = hud.time;
  gm->timeImg = hud.clockFill;
  gm->scoreTxt = hud.score;
  gm->tambahScoretxt = hud.lastPoints;
  gm->whistleText = hud.whistles;
  gm->canvasAnim = hud.anim;
  gm->clickLight = hud.tap->gameObject();
  gm->parentCanvas = hud.canvas->GetComponent<RectTransform>();
  for (int i = 0; i < 10; ++i)
    gm->tipsSprite[size_t(i)] = Sprites::Get("cheer/" + std::to_string(i));
  gm->tips = hud.tips;
  for (int i = 0; i < 8; ++i)
    gm->txs.push_back(Sprites::Get("avatar/" + std::to_string(i)));
  gm->whistle = whistle;
  gm->normalMode = hud.normalMode;
  gm->battleMode = hud.battleMode;
  gm->gameBg = bg;
  WireCanvasEffects(hud.anim, gm, hud.perfect, hud.cheerLine, hud.clockFill);
  return gm;
}

// The game-over card: the score, the best score and the way on.
GameObject* MakeGameOverPanel(GameObject* c, GM* gm) {
  GameObject* over = MakePanel(c, "gameOverPanel", "GAME OVER");
  GameObject* overCard = over->Find("Card");
  MakeText(overCard, "ScoreLabel", OverScoreLabelAt, "SCORE", 56, {200, 200, 255, 255});
  Text* overScore = MakeText(overCard, "ScoreValue", OverScoreAt, "0", OverScoreFont);
  overScore->gameObject()->name = "Score";
  overScore->gameObject()->transform().SetParent(&over->transform());
  GameObject* high = MakeRect(over, "High Score", OverBestAt)->gameObject();
  MakeImage(high, "Trophy", OverTrophyAt, Sprites::Get("icon/trophy"))->raycastTarget = false;
  MakeText(high, "HighScore", OverBestTextAt, "0", OverBestFont, {255, 214, 90, 255});
  AddReplayAndLeave(overCard, {OverButtonsY, "GameOverReplay", "ui/button_green",
                               [gm] { gm->GameOverReplay(); }, "GameOverMenu", "MENU",
                               [gm] { gm->GameOverMenu(); }});
  return over;
}

} // namespace

void BuildGameScene() {
  scenes::BeginCourtScene("game", GravityY);
  if (GlobalVariable::isBattle) Clips::MakeAhead(content::SceneEffects(content::SceneKind::Battle));
  const CourtFit fit = FitGameCourt(Screen::width, Screen::height);

  GameObject* bg = MakeGameCourt(fit);
  const std::array<GameObject*, 2> hoops = MakePlayerHoops();
  Bola* bola = MakePlayerBall(fit);
  GameObject* whistle = MakeWhistlePickup();
  bola->perfectObj = MakePerfectBurst(1.0f, CourtOrder::Burst);
  const GameHud hud = MakeGameHud(bola->gameObject());
  bola->perfectTxt = hud.perfect;
  bola->goalPerfectTxt = hud.cheerLine;
  GM* gm = MakeManager(hud, hoops, whistle, bg);

  // ---- pause, save-me, game over, loading
  GameObject* c = hud.canvas;
  MakePauseButton(hud.normalMode, [gm] { gm->PauseGame(); });
  gm->pausePanel = MakePausePanel(
      c, {}, [gm] { gm->PauseResume(); }, [gm] { gm->PauseReplay(); }, [gm] { gm->PauseMenu(); });
  gm->saveMePanel = MakeSaveMePanel(
      c, {}, "Watch a video to keep playing", "WatchVideo", [gm] { gm->WatchVideo(); },
      "CancelSaveMe", [gm] { gm->CancelSaveMe(); });
  gm->gameOverPanel = MakeGameOverPanel(c, gm);
  gm->loading = scenes::MakeLoadingPanel(c);

  BuildBattleParts(gm, c, hud.battleMode, fit);
}
