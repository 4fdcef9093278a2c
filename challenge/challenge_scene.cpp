// Builds the challenge scene (index 2): the court, the two hoops, the ball, the obstacle, the
// swinging line, the templates of line balls and pickups, the display and the panels. Every
// tuning value of a challenge lives here, named, with units.
#include "challenge/challenge_scene.h"

#include "challenge/bola_challenge.h"
#include "challenge/challenge_manage.h"
#include "core/global_variable.h"
#include "court/ball.h"
#include "court/court_fit.h"
#include "court/hoop.h"
#include "engine/animator.h"
#include "engine/audio.h"
#include "engine/device.h"
#include "engine/follower.h"
#include "engine/particles.h"
#include "engine/physics.h"
#include "engine/render.h"
#include "engine/tween_targets.h"
#include "engine/ui_build.h"
#include "hud/panels.h"
#include "hud/scene_common.h"
#include "hud/tips.h"
#include "hud/toasts.h"

using namespace engine;
using namespace engine::ui;

namespace {

// ---- tuning. The challenge court is drawn 2.5 units from the centre to the top: the hoops,
// pickups and the line hang at the places the challenge rules name.
constexpr float CameraHalfHeight = 2.5f;  // world units
constexpr float Scale = 2.2f;             // sizes here against the game scene's court
constexpr float GravityY = -8.0f * Scale; // world units / s²
constexpr float HopPower = 37.0f;         // force units; a tap gives vy ≈ 0.16·power − 0.2
constexpr float LinePower = 42.0f;        // a released line ball leaves at ≈ 0.03·power sideways
constexpr float BallMass = 1.0f;          // kg
constexpr float BallRadius = 0.062f * Scale;
constexpr float BallBounciness = 0.45f;
constexpr float BallAngularDrag = 2.0f;
// posBatas lies this far past the visible side edge: the ball is out of sight before it wraps.
constexpr float WrapPastEdge = BallRadius * 1.25f;
constexpr float HoopMaxX = 1.32f;   // the farthest from the centre a hoop comes in
constexpr float MaxLean = 25.0f;    // degrees a tilting hoop turns, either way
constexpr float SideMargin = 0.03f; // world units kept between a board and the screen edge
// Upside down, the floor shows at the top of the screen: the counters get a band of their own
// there, and the court moves down so the floor line stays below that band.
constexpr float CounterBandHeight = 340; // canvas units from the top, the clock included
constexpr float GroundTop = -1.85f;      // the floor line
constexpr float HoopScale = Scale;       // the game's hoop, drawn larger
constexpr float BoardFromRing = 0.145f;  // the hoop's own units: its origin sits at the board
constexpr float HoopStartX = 2.3f;       // where each hoop waits, off the court, before its entry
constexpr float HoopStartY = 0.6f;
constexpr float LinePivotY = 2.05f; // the top of the swinging line, under the counters
constexpr float LineLength = 0.9f;  // the ball hangs this far below the pivot
constexpr float ObstacleY = 1.5f;   // a bar across the top of the court
constexpr Vec2 ObstacleSize{1.1f, 0.07f};
constexpr float PickupRadius = 0.13f;

enum Order {
  Background = -100,
  Floor = -90,
  Line = -5,
  Obstacle = -4,
  Shadow = 3,
  Ball = 6,
  Pickup = 7,
  Burst = 14
};

SpritePtr CourtBackground() {
  static SpritePtr bg = [] {
    SpritePtr base = Sprites::Get("court/background");
    auto s = std::make_shared<Sprite>(*base);
    s->name = "court/background@challenge";
    s->pixelsPerUnit = float(s->height()) / (2.0f * CameraHalfHeight / 0.3f);
    return SpritePtr(s);
  }();
  return bg;
}

// A hoop whose origin is its board, so the ring reaches toward the centre from where it hangs.
GameObject* MakeGoal(const std::string& name, bool left) {
  const HoopStyle style{"red", "Ring", "Metal", 0, false};
  const float mirror = left ? -1.0f : 1.0f;
  GameObject* hoop = MakeHoop(nullptr, name, style, mirror);
  hoop->transform().SetLocalScale({mirror * HoopScale, HoopScale, 1});
  for (const auto& child : hoop->children()) {
    Vec3 p = child->transform().localPosition();
    p.x -= BoardFromRing;
    child->transform().SetLocalPosition(p);
  }
  // The boom: flames that burn on the hoop from the third perfect basket in a row.
  GameObject* boom = MakeFlames(hoop, "ExplosionMobile", {-BoardFromRing, 0.02f, 0},
                                {.rate = 45,
                                 .speedMin = 0.5f,
                                 .speedMax = 1.0f,
                                 .spawnRadius = 0.16f,
                                 .startSize = 0.2f,
                                 .endSize = 0.04f},
                                true)
                         ->gameObject();
  boom->SetActive(false);
  // No basket counts until the hoop has come in.
  hoop->Find("Ring")->GetComponent<Collider2D>()->SetEnabled(false);
  hoop->transform().SetPosition({left ? -HoopStartX : HoopStartX, HoopStartY, 0});
  hoop->SetActive(false);
  return hoop;
}

// How far out from a hoop's origin its board reaches, world units, turned by up to `lean`
// degrees either way.
float BoardReach(GameObject* hoop, float lean) {
  GameObject* board = hoop->Find("Board");
  auto* sr = board ? board->GetComponent<SpriteRenderer>() : nullptr;
  if (!sr) return 0;
  const Vec3 scale = hoop->transform().localScale();
  const Vec3 at = board->transform().localPosition();
  float reach = 0;
  for (float a = -lean; a <= lean + 0.5f; a += 1.0f) {
    const float r = a * 3.14159265f / 180.0f;
    for (float cx : {-0.5f, 0.5f})
      for (float cy : {-0.5f, 0.5f}) {
        const float x = std::abs(scale.x) * (at.x + cx * sr->size.x);
        const float y = scale.y * (at.y + cy * sr->size.y);
        reach = std::max(reach, std::abs(x * std::cos(r) - y * std::sin(r)));
      }
  }
  return reach;
}

GameObject* MakeBall(GameObject* parent, const std::string& name, BodyType type) {
  GameObject* ball =
      MakeSprite(parent, name, "ball/0", {BallRadius * 2.1f, BallRadius * 2.1f}, Ball);
  auto* rb = ball->AddComponent<Rigidbody2D>();
  rb->mass = BallMass;
  rb->angularDrag = BallAngularDrag;
  rb->bodyType = type;
  auto* circle = ball->AddComponent<CircleCollider2D>();
  circle->radius = BallRadius;
  circle->material = {0.4f, BallBounciness};
  return ball;
}

// The challenge's cards are plainer than the game's: they neither pop in nor fade, and their
// titles sit a little higher and smaller. The card is what the manager's punches shake.
PanelLook CardLook(Vec2 cardSize) { return {cardSize, -110, {cardSize.x - 60, 130}, 88, false}; }

// One counter of the display: a group with an optional icon and its text.
Text* MakeCounter(GameObject* canvas, const std::string& group, const std::string& textName,
                  Vec2 at, const char* iconName, GameObject*& out) {
  GameObject* g = MakeRect(canvas, group, {{0.5f, 1}, at, {700, 130}})->gameObject();
  if (iconName)
    MakeImage(g, "Icon", {{0.5f, 0.5f}, {-150, 0}, {100, 100}}, Sprites::Get(iconName))
        ->raycastTarget = false;
  Text* t = MakeText(g, textName, {{0.5f, 0.5f}, {iconName ? 60.0f : 0.0f, 0}, {560, 130}}, "", 80);
  t->outline = 4;
  g->SetActive(false);
  out = g;
  return t;
}

} // namespace

void BuildChallengeScene() {
  scenes::EnsureServices();
  // The music this scene starts with is made on a worker while the scene builds.
  Clips::MakeAhead({"challenge"});
  Physics2D::SetGravity({0, GravityY});

  const ProductConfig::ChallengeLevelProperty* row = nullptr;
  if (const auto& rows = ProductConfig::Challenges();
      GlobalVariable::challengeCurrentIndex >= 1 &&
      size_t(GlobalVariable::challengeCurrentIndex) <= rows.size())
    row = &rows[size_t(GlobalVariable::challengeCurrentIndex - 1)];
  const bool overturn = row && row->isOverturn;

  GameObject* left = MakeGoal("Goal0", true);
  GameObject* right = MakeGoal("Goal1", false);
  // The view widens until both boards are whole wherever a hoop comes in, tilted or not.
  const float boardReach = BoardReach(right, row && row->isLean ? MaxLean : 0.0f);
  const CourtFit fit =
      FitCourt({CameraHalfHeight, HoopMaxX + boardReach + SideMargin, WrapPastEdge}, Screen::width,
               Screen::height);

  // ---- the heads-up display's canvas first: its scale says how tall the counters' band is
  Canvas* canvas = MakeCanvas("Canvas", 0);
  GameObject* c = canvas->gameObject();
  c->AddComponent<ScaleScreen>()->scaleValue = 1.0f;
  c->GetComponent<ScaleScreen>()->Apply();
  float cameraY = 0;
  if (overturn) {
    const float band = CounterBandHeight * canvas->scaleFactor() / float(Screen::height) + 0.01f;
    cameraY = std::min(0.0f, fit.halfHeight * (1 - 2 * band) + GroundTop);
  }

  GameObject* camObj = GameObject::Create("Main Camera");
  camObj->transform().SetPosition({0, cameraY, -10});
  auto* cam = camObj->AddComponent<Camera>();
  cam->orthographicSize = fit.halfHeight;
  cam->backgroundColor = {30, 42, 90, 255};

  // ---- the court. The manager scales the background to the screen shape; its parent adds the
  // camera's zoom. The floor reaches the bottom of the view.
  GameObject* court = GameObject::Create("Court");
  const float zoom = fit.halfHeight / CameraHalfHeight;
  court->transform().SetLocalScale({zoom, zoom, 1});
  GameObject* bg = MakeSprite(court, "GameBg", "court/background", {}, Background);
  bg->GetComponent<SpriteRenderer>()->sprite = CourtBackground();
  const float floorTop = GroundTop + 0.08f, floorBottom = cameraY - fit.halfHeight - 0.02f;
  MakeSprite(nullptr, "Floor", "court/floor",
             {std::max(4.0f, 2 * fit.halfWidth + 0.1f), std::max(0.9f, floorTop - floorBottom)},
             Floor, {0, std::min(GroundTop - 0.37f, (floorTop + floorBottom) / 2), 0});
  GameObject* ground = GameObject::Create("Ground");
  ground->tag = "Ground";
  ground->transform().SetPosition({0, GroundTop - 0.5f, 0});
  auto* groundBox = ground->AddComponent<BoxCollider2D>();
  groundBox->size = {12.0f, 1.0f};
  groundBox->material = {0.6f, 0.5f};

  // ---- the obstacle: a glowing bar across the top of the court
  GameObject* obstacle =
      MakeSprite(nullptr, "ObstacleLight", "ui/white", ObstacleSize, Obstacle, {0, ObstacleY, 0});
  obstacle->tag = "ChallengeObstacle";
  obstacle->GetComponent<SpriteRenderer>()->color = {255, 70, 90, 255};
  obstacle->AddComponent<BoxCollider2D>()->size = ObstacleSize;
  GameObject* glow =
      MakeSprite(obstacle, "Glow", "effect/glow", {ObstacleSize.x * 1.3f, 0.25f}, Obstacle - 1);
  glow->GetComponent<SpriteRenderer>()->color = {255, 60, 90, 150};
  DOScale(glow->transform(), Vec3{1.0f, 1.4f, 1}, 0.6f)
      ->SetEase(Ease::InOutQuad)
      .SetLoops(-1, LoopType::Yoyo);
  obstacle->SetActive(false);

  // ---- the perfect burst and the texts the ball writes
  GameObject* burst = MakePerfectBurst(Scale, Burst);

  // ---- the ball
  GameObject* ball = MakeBall(nullptr, "Ball", BodyType::Dynamic);
  ball->tag = "Player";
  ball->transform().SetPosition({0, GroundTop + BallRadius, 0});
  auto* bola = ball->AddComponent<BolaChallenge>();
  bola->power = HopPower;
  bola->posBatas = fit.wrapLimit;
  GameObject* shadow = MakeSprite(nullptr, "BallShadow", "ui/shadow", {0.33f, 0.1f}, Shadow,
                                  {0, GroundTop + 0.01f, 0});
  auto* follow = shadow->AddComponent<Follower>();
  follow->target = ball;
  follow->isBallShadow = true;
  follow->maxMag = 4.8f;

  // ---- the swinging line; its pivot is the top of the rope
  GameObject* lineObj = GameObject::Create("Line");
  lineObj->transform().SetPosition({0, LinePivotY, 0});
  MakeSprite(lineObj, "Rope", "ui/white", {0.025f, LineLength}, Line, {0, -LineLength * 0.5f, 0})
      ->GetComponent<SpriteRenderer>()
      ->color = {240, 230, 200, 255};
  MakeSprite(lineObj, "Pin", "effect/glow", {0.12f, 0.12f}, Line + 1);
  lineObj->SetActive(false);

  // ---- the heads-up display
  if (overturn) {
    UIImage* band = MakeImage(c, "CounterBand",
                              {{0.5f, 1}, {0, -CounterBandHeight / 2}, {0, CounterBandHeight}},
                              Sprites::White(), {24, 30, 72, 255});
    band->raycastTarget = false;
    RectTransform* rt = band->rectTransform();
    rt->anchorMin = {0, 1};
    rt->anchorMax = {1, 1};
  }
  MakeImage(c, "TopBar", {{0.5f, 1}, {0, -130}, {1080, 260}}, Sprites::Get("ui/top_bar"))
      ->raycastTarget = false;
  MakeText(c, "levelTitle", {{0.5f, 1}, {0, -60}, {600, 80}},
           "LEVEL " + std::to_string(GlobalVariable::challengeCurrentIndex), 48,
           {200, 200, 255, 255});

  GameObject *timeObject, *scoreObject, *perfectGroup, *shootGroup, *whistleGroup, *lifeGroup;
  GameObject* clock = MakeRect(c, "timeObject", {{0.5f, 1}, {0, -275}, {900, 90}})->gameObject();
  MakeImage(clock, "Bar", {{0.5f, 0.5f}, {-20, 0}, {640, 44}}, Sprites::Get("ui/bar_bg"))
      ->raycastTarget = false;
  UIImage* fill = MakeImage(clock, "timeProgress", {{0.5f, 0.5f}, {-20, 0}, {628, 34}},
                            Sprites::Get("ui/bar_fill"), {255, 196, 60, 255});
  fill->type = UIImage::Type::Filled;
  fill->raycastTarget = false;
  MakeImage(clock, "Icon", {{0.5f, 0.5f}, {-390, 0}, {76, 76}}, Sprites::Get("icon/clock"))
      ->raycastTarget = false;
  Text* timeTxt = MakeText(clock, "timeText", {{0.5f, 0.5f}, {380, 0}, {140, 80}}, "0", 60);
  clock->SetActive(false);
  timeObject = clock;
  Text* scoreTxt = MakeCounter(c, "scoreObject", "scoreTxt", {0, -160}, nullptr, scoreObject);
  scoreTxt->fontSize = 130;
  Text* prefect = MakeCounter(c, "perfectTimes", "prefectText", {0, -160}, nullptr, perfectGroup);
  Text* shoot = MakeCounter(c, "shootTimes", "shootText", {0, -160}, nullptr, shootGroup);
  Text* whistles =
      MakeCounter(c, "whistleTimes", "whistleText", {0, -160}, "icon/whistle", whistleGroup);
  Text* lives = MakeCounter(c, "ballLife", "ballLifeText", {330, -160}, "ball/0", lifeGroup);
  lives->gameObject()->GetComponent<RectTransform>()->sizeDelta = {200, 130};
  lives->gameObject()->GetComponent<RectTransform>()->anchoredPosition = {-30, 0};
  // The basket counter moves aside for the lives in a line level.
  if (row && row->challengeType == ChallengeLevelType::LINE)
    shootGroup->GetComponent<RectTransform>()->anchoredPosition = {-120, -160};

  Text* perfectTxt =
      MakeText(c, "perfectTxt", {{0.5f, 0.5f}, {0, 560}, {900, 120}}, "", 84, {255, 214, 70, 255});
  perfectTxt->outline = 4;
  UIImage* tipsImg = MakeImage(c, "tips", {{0.5f, 0.5f}, {0, 150}, {640, 220}}, nullptr);
  tipsImg->raycastTarget = false;
  tipsImg->transform().SetLocalScale({0, 0, 0});
  tipsImg->gameObject()->SetActive(false);
  UIImage* tap = MakeTapMark(c, "clickLight");
  MakeToasts(c);

  // ---- the manager
  GameObject* managerObj = GameObject::Create("ChallengeManage");
  auto* gm = managerObj->AddComponent<ChallengeManage>();
  gm->clickLight = tap->gameObject();
  gm->parentCanvas = c->GetComponent<RectTransform>();
  gm->gameBg = bg;
  gm->bola = ball;
  gm->goalObj = {left, right};
  for (int i = 0; i < 10; ++i)
    gm->tipsSprite[size_t(i)] = Sprites::Get("cheer/" + std::to_string(i));
  gm->tips = tipsImg;
  gm->timeProgress = fill;
  gm->timeObject = timeObject;
  gm->scoreObject = scoreObject;
  gm->perfectTimes = perfectGroup;
  gm->shootTimes = shootGroup;
  gm->whistleTimes = whistleGroup;
  gm->ballLife = lifeGroup;
  gm->timeText = timeTxt;
  gm->scoreTxt = scoreTxt;
  gm->prefectText = prefect;
  gm->shootText = shoot;
  gm->whistleText = whistles;
  gm->ballLifeText = lives;
  gm->ObstacleLight = obstacle;
  gm->line = lineObj;
  bola->perfectObj = burst;
  bola->perfectTxt = perfectTxt;
  gm->bolaChallenge = [burst, perfectTxt, wrapLimit = fit.wrapLimit](GameObject* parent) {
    GameObject* lineBall = MakeBall(parent, "LineBall", BodyType::Kinematic);
    // Every ball on the line looks like the player's own.
    const auto& balls = ProductConfig::Balls();
    const int own =
        GlobalVariable::currentPlayer ? GlobalVariable::currentPlayer->playerBallIndex : 0;
    if (own >= 0 && own < int(balls.size()))
      lineBall->GetComponent<SpriteRenderer>()->sprite = balls[size_t(own)].ballIcon;
    auto* b = lineBall->AddComponent<BolaChallenge>();
    b->power = LinePower;
    b->posBatas = wrapLimit;
    b->perfectObj = burst;
    b->perfectTxt = perfectTxt;
    return lineBall;
  };
  gm->whistle = [](GameObject* parent) {
    GameObject* pickup = GameObject::Create("Whistle", parent);
    pickup->tag = "Whistle";
    auto* trigger = pickup->AddComponent<CircleCollider2D>();
    trigger->isTrigger = true;
    trigger->radius = PickupRadius;
    GameObject* icon = MakeSprite(pickup, "Icon", "whistle", {0.26f, 0.26f}, Pickup);
    DOLocalMove(icon->transform(), {0, 0.05f, 0}, 0.8f)
        ->SetEase(Ease::InOutQuad)
        .SetLoops(-1, LoopType::Yoyo);
    return pickup;
  };

  // ---- pause, start overlay, save-me, result, loading
  MakeButton(
      c, "PauseGame", {{0, 1}, {100, -90}, {140, 140}}, Sprites::Get("ui/round_button"), "",
      [gm] { gm->PauseGame(); }, Sprites::Get("icon/pause"))
      ->targetGraphic->color = {120, 110, 230, 255};

  Layout full;
  full.stretch = true;
  GameObject* touch =
      MakeImage(c, "touchScreen", full, Sprites::White(), {8, 6, 24, 110})->gameObject();
  MakeButton(touch, "PlayGame", {{0.5f, 0.5f}, {0, 0}, {1080, 1920}}, Sprites::White(), "", [gm] {
    gm->PlayGame();
  })->targetGraphic->color = {0, 0, 0, 0};
  Text* goal = MakeText(touch, "Goal", {{0.5f, 0.5f}, {0, 180}, {1040, 260}}, "", 52);
  goal->outline = 4;
  {
    const auto& rows = ProductConfig::Challenges();
    const size_t i = size_t(std::max(GlobalVariable::challengeCurrentIndex - 1, 0));
    if (i < rows.size()) goal->text = rows[i].desc;
  }
  Text* startHint = MakeText(touch, "Hint", {{0.5f, 0.5f}, {0, -60}, {900, 120}}, "TAP TO START",
                             84, {255, 214, 90, 255});
  startHint->outline = 5;
  DOScale(startHint->transform(), 1.08f, 0.6f)
      ->SetEase(Ease::InOutQuad)
      .SetLoops(-1, LoopType::Yoyo)
      .SetRealtime(true);
  touch->SetActive(false);

  GameObject* saveMe = MakePanel(c, "saveMePanel", "CONTINUE?", CardLook({900, 1000}));
  GameObject* saveCard = saveMe->Find("Card");
  AddSaveMeButtons(
      saveCard, "Watch a video to try again", "ChallengeSaveMeOk",
      [gm] { gm->ChallengeSaveMeOk(); }, "ChallengeSaveMeClose",
      [gm] { gm->ChallengeSaveMeClose(); });

  // The pause comes after the save-me offer, so Back during the offer shows it on top.
  GameObject* pause = MakePanel(c, "pausePanel", "PAUSED", CardLook({900, 1000}));
  GameObject* pauseCard = pause->Find("Card");
  AddPauseButtons(
      pauseCard, [gm] { gm->PauseResume(); }, [gm] { gm->PauseReplay(); },
      [gm] { gm->PauseMenu(); });

  GameObject* result = MakePanel(c, "challengeTips", "CHALLENGE", CardLook({900, 900}));
  Text* desc = MakeText(result, "Desc", {{0.5f, 0.5f}, {0, 200}, {800, 140}}, "", 80);
  desc->outline = 4;
  GameObject* resultCard = result->Find("Card");
  MakeButton(
      resultCard, "PauseReplay", {{0.5f, 0.5f}, {0, -60}, {560, 170}},
      Sprites::Get("ui/button_orange"), "REPLAY", [gm] { gm->PauseReplay(); },
      Sprites::Get("icon/replay"));
  MakeButton(
      resultCard, "ExitChallenge", {{0.5f, 0.5f}, {0, -270}, {560, 170}},
      Sprites::Get("ui/button_blue"), "LEVELS", [gm] { gm->ExitChallenge(); },
      Sprites::Get("icon/home"));

  GameObject* loading = scenes::MakeLoadingPanel(c);

  gm->pausePanel = pause;
  gm->saveMePanel = saveMe;
  gm->challengeTips = result;
  gm->touchScreen = touch;
  gm->loading = loading;
}
