// Builds the game scene ("main", index 1): the court, the hoops, the ball, the pickup, the
// heads-up display and the panels. Every tuning value of a game lives here, named, with units.
#include "shooting/game_scene.h"

#include "content/registry.h"
#include "core/global_variable.h"
#include "court/ball.h"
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

// Draw order of world sprites.
enum Order {
  Background = -100,
  Floor = -90,
  Shadow = 3,
  Glow = 4,
  Ball = 6,
  Fire = 5,
  Pickup = 7,
  Burst = 14
};

} // namespace

namespace {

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
    barFill->color = on ? Color32{255, 70, 60, 255} : Color32{255, 196, 60, 255};
    barFill->transform().SetLocalScale({1, 1, 1});
    if (on)
      DOScale(barFill->transform(), Vec3{1.0f, 1.25f, 1}, 0.25f)->SetLoops(-1, LoopType::Yoyo);
  });
}

} // namespace

namespace {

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

} // namespace

void BuildGameScene() {
  scenes::EnsureServices();
  // The music this scene starts with is made on a worker while the scene builds.
  Clips::MakeAhead({"game"});
  Physics2D::SetGravity({0, GravityY});
  const CourtFit fit = FitGameCourt(Screen::width, Screen::height);

  GameObject* camObj = GameObject::Create("Main Camera");
  camObj->transform().SetPosition({0, 0, -10});
  auto* cam = camObj->AddComponent<Camera>();
  cam->orthographicSize = fit.halfHeight;
  cam->backgroundColor = {30, 42, 90, 255};

  // ---- the court
  // The manager scales the background to the screen shape; its parent adds the camera's zoom.
  const float zoom = fit.halfHeight / CameraHalfHeight;
  GameObject* court = GameObject::Create("Court");
  court->transform().SetLocalScale({zoom, zoom, 1});
  GameObject* bg = MakeSprite(court, "GameBg", "court/background", {}, Background);
  bg->GetComponent<SpriteRenderer>()->sprite = content::BackgroundSprite();
  const float floorTop = GroundTop + 0.03f, floorBottom = -fit.halfHeight - 0.02f;
  MakeSprite(nullptr, "Floor", "court/floor",
             {std::max(1.6f, 2 * fit.halfWidth + 0.05f), std::max(0.36f, floorTop - floorBottom)},
             Floor, {0, std::min(GroundTop - 0.15f, (floorTop + floorBottom) / 2), 0});
  GameObject* ground = GameObject::Create("Ground");
  ground->tag = "Ground";
  ground->transform().SetPosition({0, GroundTop - 0.3f, 0});
  auto* groundBox = ground->AddComponent<BoxCollider2D>();
  groundBox->size = {2 * (fit.wrapLimit + 1.0f), 0.6f};
  groundBox->material = {0.6f, 0.5f, FloorBounceThreshold};
  MakeSideWalls(fit.wrapLimit);

  // The two balls and each side's hoops pass through each other.
  Physics2D::IgnoreLayerCollision(PlayerLayer, RivalLayer);
  const HoopStyle playerHoops{GlobalVariable::isBattle ? "green" : "red", "Ring", "Metal",
                              PlayerLayer, false};
  GameObject* hoop0 = MakeHoop(nullptr, "Hoop0", playerHoops, 1);
  GameObject* hoop1 = MakeHoop(nullptr, "Hoop1", playerHoops, -1);
  hoop0->SetActive(false);
  hoop1->SetActive(false);

  // ---- the ball
  GameObject* ball = MakeSprite(nullptr, "Ball", "ball/0", {BallRadius * 2.1f, BallRadius * 2.1f},
                                Ball, {0, -0.45f, 0});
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

  GameObject* shadow = MakeSprite(nullptr, "BallShadow", "ui/shadow", {0.15f, 0.045f}, Shadow,
                                  {0, GroundTop + 0.004f, 0});
  auto* follow = shadow->AddComponent<Follower>();
  follow->target = ball;
  follow->isBallShadow = true;
  follow->maxMag = 2.2f;

  // ---- the whistle pickup, bobbing gently
  GameObject* whistle = GameObject::Create("Whistle");
  whistle->tag = "Whistle";
  auto* pickup = whistle->AddComponent<CircleCollider2D>();
  pickup->isTrigger = true;
  pickup->radius = 0.05f;
  GameObject* whistleIcon = MakeSprite(whistle, "Icon", "whistle", {0.1f, 0.1f}, Pickup);
  DOLocalMove(whistleIcon->transform(), {0, 0.02f, 0}, 0.8f)
      ->SetEase(Ease::InOutQuad)
      .SetLoops(-1, LoopType::Yoyo);
  whistle->SetActive(false);

  // ---- the perfect burst
  GameObject* burst = MakePerfectBurst(1.0f, Burst);

  // ---- the heads-up display
  Canvas* canvas = MakeCanvas("Canvas", 0);
  GameObject* c = canvas->gameObject();
  c->AddComponent<ScaleScreen>()->scaleValue = 1.0f;
  auto* canvasAnim = c->AddComponent<Animator>();
  Layout full;
  full.stretch = true;
  RectTransform* normalMode = MakeRect(c, "NormalMode", full);
  RectTransform* battleMode = MakeRect(c, "BattleMode", full);
  GameObject* hud = normalMode->gameObject();
  // The display keeps to the top of the screen: the score row, the clock row, then one band of
  // feedback (the perfect count, the cheer badge, the cheer line and the "+N" toast side by
  // side), all in the top fifth of a single game and just under the battle's taller display.
  const bool battle = GlobalVariable::isBattle;
  UIImage* topBar =
      MakeImage(hud, "TopBar", {{0.5f, 1}, {0, -120}, {1080, 240}}, Sprites::Get("ui/top_bar"));
  topBar->raycastTarget = false;
  SpanWidth(topBar->rectTransform());

  // The points of the last basket sit left of the score, clear of it however long it grows.
  Text* scoreTxt = MakeText(hud, "scoreTxt", {{0.5f, 1}, {0, -100}, {400, 160}}, "0", 130);
  Text* tambah = MakeText(hud, "TambahScore", {{0.5f, 1}, {-310, -100}, {200, 90}}, "", 60,
                          {120, 255, 140, 255});
  tambah->color.a = 0;

  struct ClockRow {
    float y, barX, barWidth, iconX, timeX;
  };
  // In a battle the player's clock shares its row with the rival's, which stands on the right.
  const ClockRow clock =
      battle ? ClockRow{-300, -255, 420, -500, 0} : ClockRow{-205, 0, 640, -370, 400};
  MakeImage(c, "ClockBar", {{0.5f, 1}, {clock.barX, clock.y}, {clock.barWidth, 40}},
            Sprites::Get("ui/bar_bg"))
      ->raycastTarget = false;
  UIImage* fill =
      MakeImage(c, "ClockFill", {{0.5f, 1}, {clock.barX, clock.y}, {clock.barWidth - 12, 30}},
                Sprites::Get("ui/bar_fill"), {255, 196, 60, 255});
  fill->type = UIImage::Type::Filled;
  fill->raycastTarget = false;
  MakeImage(c, "ClockIcon", {{0.5f, 1}, {clock.iconX, clock.y}, {60, 60}},
            Sprites::Get("icon/clock"))
      ->raycastTarget = false;
  Text* timeTxt = MakeText(c, "timeTxt", {{0.5f, 1}, {clock.timeX, clock.y}, {120, 70}}, "10",
                           battle ? 44 : 56);

  MakeImage(hud, "WhistleIcon", {{1, 1}, {-190, -80}, {84, 84}}, Sprites::Get("icon/whistle"))
      ->raycastTarget = false;
  Text* whistleTxt = MakeText(hud, "whistleText", {{1, 1}, {-80, -80}, {140, 90}}, "0", 64,
                              {255, 255, 255, 255}, TextAnchor::MiddleLeft);

  const float bandY = battle ? -400.0f : -300.0f; // canvas units from the top
  Text* perfectTxt = MakeText(c, "PerfectText", {{0.5f, 1}, {-376, bandY}, {320, 80}}, "", 38,
                              {255, 214, 70, 255});
  Text* goalPerfectTxt =
      MakeText(c, "GoalPerfectText", {{0.5f, 1}, {381, bandY}, {310, 100}}, "", 32);
  perfectTxt->gameObject()->SetActive(false);
  goalPerfectTxt->gameObject()->SetActive(false);

  // The cheer badge grows to its own size inside a slot that shows it at half that.
  RectTransform* tipsSlot = MakeRect(c, "TipsSlot", {{0.5f, 1}, {88, bandY}, {640, 220}});
  tipsSlot->transform().SetLocalScale({0.4f, 0.4f, 1});
  UIImage* tipsImg =
      MakeImage(tipsSlot->gameObject(), "Tips", {{0.5f, 0.5f}, {0, 0}, {640, 220}}, nullptr);
  tipsImg->raycastTarget = false;
  tipsImg->transform().SetLocalScale({0, 0, 0});
  tipsImg->gameObject()->SetActive(false);

  UIImage* tap = MakeTapMark(c, "ClickLight");

  // The first game's only instruction, over the court until the first tap.
  GameObject* hintSlot = MakeRect(c, "TapHintSlot", full)->gameObject();
  GameObject* hint =
      MakeRect(hintSlot, "TapHint", {{0.5f, 0.5f}, {0, -120}, {700, 320}})->gameObject();
  UIImage* hintMark =
      MakeImage(hint, "Mark", {{0.5f, 0.5f}, {0, 70}, {180, 180}}, Sprites::Get("ui/tap_mark"));
  hintMark->raycastTarget = false;
  DOScale(hintMark->transform(), 1.2f, 0.6f)->SetEase(Ease::InOutQuad).SetLoops(-1, LoopType::Yoyo);
  Text* hintText = MakeText(hint, "Text", {{0.5f, 0.5f}, {0, -90}, {700, 110}}, "Tap to hop", 80);
  hintText->outline = 5;
  hintText->raycastTarget = false;
  hint->SetActive(false);
  auto* tapHint = hintSlot->AddComponent<TapHint>();
  tapHint->hint = hint;
  tapHint->text = hintText;

  // Where the ball is while it flies above the screen, drawn over the display.
  GameObject* markerSlot = MakeRect(c, "BallMarkerSlot", full)->gameObject();
  UIImage* markerImg =
      MakeImage(markerSlot, "BallMarker", {{0, 0}, {}, {96, 104}}, Sprites::Get("ui/ball_marker"));
  markerImg->raycastTarget = false;
  markerImg->gameObject()->SetActive(false);
  auto* marker = markerSlot->AddComponent<BallMarker>();
  marker->ball = &ball->transform();
  marker->ballRadius = BallRadius;
  marker->marker = markerImg->gameObject();
  marker->canvas = c->GetComponent<RectTransform>();

  // The score toast floats up "+N" through the band: its slot sits so that the toast's own
  // heights (200 to 300) carry it from just under the band's middle to above it.
  MakeToasts(c, {{0.5f, 1}, {-128, bandY - 250}, {160, 80}, 56});

  // ---- the manager
  GameObject* managerObj = GameObject::Create("GameManager");
  auto* gm = managerObj->AddComponent<GM>();
  gm->goalObj = {hoop0, hoop1};
  gm->yRange = HoopYRange;
  gm->maxTime = ClockSeconds;
  gm->timeReducePerScore = ShrinkEveryScore;
  gm->timeReduceAmount = ShrinkSeconds;
  gm->timeTxt = timeTxt;
  gm->timeImg = fill;
  gm->scoreTxt = scoreTxt;
  gm->tambahScoretxt = tambah;
  gm->whistleText = whistleTxt;
  gm->canvasAnim = canvasAnim;
  gm->clickLight = tap->gameObject();
  gm->parentCanvas = c->GetComponent<RectTransform>();
  for (int i = 0; i < 10; ++i)
    gm->tipsSprite[size_t(i)] = Sprites::Get("cheer/" + std::to_string(i));
  gm->tips = tipsImg;
  for (int i = 0; i < 8; ++i)
    gm->txs.push_back(Sprites::Get("avatar/" + std::to_string(i)));
  gm->whistle = whistle;
  gm->normalMode = hud;
  gm->battleMode = battleMode->gameObject();
  gm->gameBg = bg;
  bola->perfectObj = burst;
  bola->perfectTxt = perfectTxt;
  bola->goalPerfectTxt = goalPerfectTxt;
  WireCanvasEffects(canvasAnim, gm, perfectTxt, goalPerfectTxt, fill);

  // ---- pause, save-me, game over, loading
  Button* pauseBtn = MakeButton(
      hud, "PauseGame", {{0, 1}, {100, -90}, {140, 140}}, Sprites::Get("ui/round_button"), "",
      [gm] { gm->PauseGame(); }, Sprites::Get("icon/pause"));
  pauseBtn->targetGraphic->color = {120, 110, 230, 255};

  GameObject* pause = MakePanel(c, "pausePanel", "PAUSED");
  GameObject* pauseCard = pause->Find("Card");
  AddPauseButtons(
      pauseCard, [gm] { gm->PauseResume(); }, [gm] { gm->PauseReplay(); },
      [gm] { gm->PauseMenu(); });

  GameObject* saveMe = MakePanel(c, "saveMePanel", "CONTINUE?");
  GameObject* saveCard = saveMe->Find("Card");
  AddSaveMeButtons(
      saveCard, "Watch a video to keep playing", "WatchVideo", [gm] { gm->WatchVideo(); },
      "CancelSaveMe", [gm] { gm->CancelSaveMe(); });

  GameObject* over = MakePanel(c, "gameOverPanel", "GAME OVER");
  GameObject* overCard = over->Find("Card");
  MakeText(overCard, "ScoreLabel", {{0.5f, 0.5f}, {0, 260}, {600, 80}}, "SCORE", 56,
           {200, 200, 255, 255});
  Text* overScore =
      MakeText(overCard, "ScoreValue", {{0.5f, 0.5f}, {0, 150}, {600, 160}}, "0", 150);
  overScore->gameObject()->name = "Score";
  overScore->gameObject()->transform().SetParent(&over->transform());
  GameObject* high =
      MakeRect(over, "High Score", {{0.5f, 0.5f}, {0, 20}, {700, 120}})->gameObject();
  MakeImage(high, "Trophy", {{0.5f, 0.5f}, {-170, 0}, {90, 90}}, Sprites::Get("icon/trophy"))
      ->raycastTarget = false;
  MakeText(high, "HighScore", {{0.5f, 0.5f}, {40, 0}, {300, 110}}, "0", 80, {255, 214, 90, 255});
  MakeButton(
      overCard, "GameOverReplay", {{0.5f, 0.5f}, {0, -160}, {560, 170}},
      Sprites::Get("ui/button_green"), "REPLAY", [gm] { gm->GameOverReplay(); },
      Sprites::Get("icon/replay"));
  MakeButton(
      overCard, "GameOverMenu", {{0.5f, 0.5f}, {0, -370}, {560, 170}},
      Sprites::Get("ui/button_blue"), "MENU", [gm] { gm->GameOverMenu(); },
      Sprites::Get("icon/home"));

  GameObject* loading = scenes::MakeLoadingPanel(c);

  BuildBattleParts(gm, c, battleMode->gameObject(), fit);

  gm->pausePanel = pause;
  gm->saveMePanel = saveMe;
  gm->gameOverPanel = over;
  gm->loading = loading;
}
