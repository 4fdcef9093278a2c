// Builds the challenge scene (index 2): the court, the two hoops, the ball, the obstacle, the
// swinging line, the templates of line balls and pickups, the display and the panels. Every
// tuning value of a challenge lives here, named, with units.
#include "challenge/challenge_scene.h"

#include "challenge/bola_challenge.h"
#include "challenge/challenge_manage.h"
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
#include "engine/tween_targets.h"
#include "engine/ui_build.h"
#include "hud/panels.h"
#include "hud/scene_common.h"
#include "hud/tips.h"
#include "hud/toasts.h"

#include <array>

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

// ---- the court's looks, world units
constexpr FloorLook ChallengeFloor{.top = GroundTop,
                                   .overlap = 0.08f,
                                   .overhang = 0.1f,
                                   .minSize = {4.0f, 0.9f},
                                   .centreBelow = 0.37f};
constexpr Vec2 GroundSize{12.0f, 1.0f}; // the floor's body, its top on the floor line
constexpr float ObstacleGlowHeight = 0.25f;
constexpr Vec2 BallShadowSize{0.33f, 0.1f};
constexpr float ShadowMaxMag = 4.8f; // how far up the shadow still shows the ball
constexpr float RopeWidth = 0.025f;
constexpr float PinSize = 0.12f;
constexpr float PinMargin = 0.04f; // kept between the pin and the edge of the view
constexpr float PickupIconSize = 0.26f;
constexpr float PickupBob = 0.05f; // how far a pickup bobs up

// ---- the display, canvas units of the 1080 x 1920 canvas, y from its top edge unless the
// anchor says the middle
constexpr Layout TopBarAt{{0.5f, 1}, {0, -130}, {1080, 260}};
constexpr Layout LevelTitleAt{{0.5f, 1}, {0, -60}, {600, 80}};
constexpr float LevelTitleFont = 48;
// The clock's row under the counters: the bar, its fill, the icon left and the seconds right.
constexpr Layout ClockAt{{0.5f, 1}, {0, -275}, {900, 90}};
constexpr Layout ClockBarAt{{0.5f, 0.5f}, {-20, 0}, {640, 44}};
constexpr Layout ClockFillAt{{0.5f, 0.5f}, {-20, 0}, {628, 34}};
constexpr Color32 ClockColour{255, 196, 60, 255};
constexpr Layout ClockIconAt{{0.5f, 0.5f}, {-390, 0}, {76, 76}};
constexpr Layout ClockTextAt{{0.5f, 0.5f}, {380, 0}, {140, 80}};
constexpr float ClockFont = 60;
// The counters share one place under the title; the lives stand to the right.
constexpr Vec2 CounterAt{0, -160};
constexpr Vec2 CounterSize{700, 130};
constexpr Layout CounterIconAt{{0.5f, 0.5f}, {-150, 0}, {100, 100}};
constexpr float CounterTextBesideIcon = 60; // the text's x when the counter has an icon
constexpr Vec2 CounterTextSize{560, 130};
constexpr float CounterFont = 80;
constexpr float ScoreFont = 130;
// In a line level the baskets and the lives share the row, each text in a box of its own that
// ends where the next thing starts, so the largest counts shrink rather than run under the ball:
// baskets from -380 (clear of the pause button) to 110, the ball 140 to 240, the lives from 250
// to 510, written from the ball outwards.
constexpr Vec2 ShotsBesideLives{-135, -160};
constexpr Vec2 ShotsTextBesideLives{490, 130};
constexpr Vec2 LivesAt{330, -160};
constexpr Vec2 LivesIconAt{-140, 0};
constexpr Vec2 LivesTextAt{50, 0};
constexpr Vec2 LivesTextSize{260, 130};
// Over the court: the perfect line high up, the cheer picture above the middle.
constexpr Layout PerfectLineAt{{0.5f, 0.5f}, {0, 560}, {900, 120}};
constexpr float PerfectLineFont = 84;
constexpr Layout TipsAt{{0.5f, 0.5f}, {0, 150}, {640, 220}};

// ---- the start overlay and the cards
constexpr Layout StartTapAt{{0.5f, 0.5f}, {0, 0}, {1080, 1920}};
constexpr Layout StartGoalAt{{0.5f, 0.5f}, {0, 180}, {1040, 260}};
constexpr float StartGoalFont = 52;
constexpr Layout StartHintAt{{0.5f, 0.5f}, {0, -60}, {900, 120}};
constexpr float StartHintFont = 84;
constexpr Vec2 PanelCardSize{900, 1000}; // the pause and save-me cards
constexpr Vec2 ResultCardSize{900, 900};
constexpr Layout ResultDescAt{{0.5f, 0.5f}, {0, 200}, {800, 140}};
constexpr float ResultDescFont = 80;
constexpr float ResultButtonsY = -60;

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
      MakeSprite(parent, name, "ball/0", {BallRadius * 2.1f, BallRadius * 2.1f}, CourtOrder::Ball);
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
  GameObject* g = MakeRect(canvas, group, {{0.5f, 1}, at, CounterSize})->gameObject();
  if (iconName) MakeImage(g, "Icon", CounterIconAt, Sprites::Get(iconName))->raycastTarget = false;
  Text* t = MakeText(g, textName,
                     {{0.5f, 0.5f}, {iconName ? CounterTextBesideIcon : 0.0f, 0}, CounterTextSize},
                     "", CounterFont);
  t->outline = 4;
  g->SetActive(false);
  out = g;
  return t;
}

// The catalogue row of the level being built; none when the index names no level.
const ProductConfig::ChallengeLevelProperty* LevelRow() {
  const auto& rows = ProductConfig::Challenges();
  const int index = GlobalVariable::challengeCurrentIndex;
  return index >= 1 && size_t(index) <= rows.size() ? &rows[size_t(index - 1)] : nullptr;
}

// Upside down, the floor shows at the top: the camera moves down so the floor line stays below
// the counters' band, whose height the canvas's scale gives.
float CameraYFor(bool overturn, const Canvas* canvas, const CourtFit& fit) {
  if (!overturn) return 0;
  const float band = CounterBandHeight * canvas->scaleFactor() / float(Screen::height) + 0.01f;
  return std::min(0.0f, fit.halfHeight * (1 - 2 * band) + GroundTop);
}

// The camera, the background the manager scales to the screen shape (its parent adds the
// camera's zoom), and the floor, which reaches the bottom of the view. Returns the background.
GameObject* MakeChallengeCourt(const CourtFit& fit, float cameraY) {
  MakeCourtCamera(fit, cameraY);
  GameObject* bg = MakeCourtBackdrop(fit, CameraHalfHeight, CourtBackground());
  MakeCourtFloor(ChallengeFloor, fit, cameraY - fit.halfHeight, GroundSize, {0.6f, 0.5f});
  return bg;
}

// The obstacle: a glowing bar across the top of the court, hidden until a level asks for it.
GameObject* MakeObstacle() {
  GameObject* obstacle = MakeSprite(nullptr, "ObstacleLight", "ui/white", ObstacleSize,
                                    CourtOrder::Obstacle, {0, ObstacleY, 0});
  obstacle->tag = "ChallengeObstacle";
  obstacle->GetComponent<SpriteRenderer>()->color = {255, 70, 90, 255};
  obstacle->AddComponent<BoxCollider2D>()->size = ObstacleSize;
  GameObject* glow =
      MakeSprite(obstacle, "Glow", "effect/glow", {ObstacleSize.x * 1.3f, ObstacleGlowHeight},
                 CourtOrder::Obstacle - 1);
  glow->GetComponent<SpriteRenderer>()->color = {255, 60, 90, 150};
  DOScale(glow->transform(), Vec3{1.0f, 1.4f, 1}, 0.6f)
      ->SetEase(Ease::InOutQuad)
      .SetLoops(-1, LoopType::Yoyo);
  obstacle->SetActive(false);
  return obstacle;
}

// The player's ball on the floor line, and the shadow that follows it.
BolaChallenge* MakePlayerBall(const CourtFit& fit) {
  GameObject* ball = MakeBall(nullptr, "Ball", BodyType::Dynamic);
  ball->tag = "Player";
  ball->transform().SetPosition({0, GroundTop + BallRadius, 0});
  auto* bola = ball->AddComponent<BolaChallenge>();
  bola->power = HopPower;
  bola->posBatas = fit.wrapLimit;
  MakeBallShadow(ball, BallShadowSize, GroundTop + 0.01f, ShadowMaxMag);
  return bola;
}

// Where the line hangs from. Upside down the camera moves down to keep the floor clear of the
// counters, and on a wide screen that can take the top of the court out of view: the pivot then
// comes down with it, so the pin and the whole rope stay on screen.
float LinePivotFor(const CourtFit& fit, float cameraY) {
  return std::min(LinePivotY, cameraY + fit.halfHeight - PinSize * 0.5f - PinMargin);
}

// The swinging line, hidden until a line level; its pivot is the top of the rope.
GameObject* MakeLine(float pivotY) {
  GameObject* lineObj = GameObject::Create("Line");
  lineObj->transform().SetPosition({0, pivotY, 0});
  MakeSprite(lineObj, "Rope", "ui/white", {RopeWidth, LineLength}, CourtOrder::Line,
             {0, -LineLength * 0.5f, 0})
      ->GetComponent<SpriteRenderer>()
      ->color = {240, 230, 200, 255};
  MakeSprite(lineObj, "Pin", "effect/glow", {PinSize, PinSize}, CourtOrder::Line + 1);
  lineObj->SetActive(false);
  return lineObj;
}

// What the display hands the manager and the ball.
struct ChallengeHud {
  GameObject *timeObject, *scoreObject, *perfectGroup, *shootGroup, *whistleGroup, *lifeGroup;
  UIImage *clockFill, *tips, *tap;
  Text *time, *score, *perfects, *shots, *whistles, *lives, *perfectLine;
};

// The band that keeps the counters clear of an upside-down court's floor.
void MakeCounterBand(GameObject* c) {
  UIImage* band =
      MakeImage(c, "CounterBand", {{0.5f, 1}, {0, -CounterBandHeight / 2}, {0, CounterBandHeight}},
                Sprites::White(), {24, 30, 72, 255});
  band->raycastTarget = false;
  RectTransform* rt = band->rectTransform();
  rt->anchorMin = {0, 1};
  rt->anchorMax = {1, 1};
}

// The clock: a bar with its fill between the clock icon and the seconds, hidden until a level
// with a clock shows it.
void MakeClock(GameObject* c, ChallengeHud& out) {
  GameObject* clock = MakeRect(c, "timeObject", ClockAt)->gameObject();
  MakeImage(clock, "Bar", ClockBarAt, Sprites::Get("ui/bar_bg"))->raycastTarget = false;
  UIImage* fill =
      MakeImage(clock, "timeProgress", ClockFillAt, Sprites::Get("ui/bar_fill"), ClockColour);
  fill->type = UIImage::Type::Filled;
  fill->raycastTarget = false;
  MakeImage(clock, "Icon", ClockIconAt, Sprites::Get("icon/clock"))->raycastTarget = false;
  out.time = MakeText(clock, "timeText", ClockTextAt, "0", ClockFont);
  clock->SetActive(false);
  out.timeObject = clock;
  out.clockFill = fill;
}

// The counters, one row under the level's title; each level shows the ones it counts.
void MakeCounters(GameObject* c, bool lineLevel, ChallengeHud& out) {
  out.score = MakeCounter(c, "scoreObject", "scoreTxt", CounterAt, nullptr, out.scoreObject);
  out.score->fontSize = ScoreFont;
  out.perfects =
      MakeCounter(c, "perfectTimes", "prefectText", CounterAt, nullptr, out.perfectGroup);
  out.shots = MakeCounter(c, "shootTimes", "shootText", CounterAt, nullptr, out.shootGroup);
  out.whistles =
      MakeCounter(c, "whistleTimes", "whistleText", CounterAt, "icon/whistle", out.whistleGroup);
  out.lives = MakeCounter(c, "ballLife", "ballLifeText", LivesAt, "ball/0", out.lifeGroup);
  out.lives->gameObject()->GetComponent<RectTransform>()->sizeDelta = LivesTextSize;
  out.lives->gameObject()->GetComponent<RectTransform>()->anchoredPosition = LivesTextAt;
  out.lives->alignment = TextAnchor::MiddleLeft;
  out.lifeGroup->Find("Icon")->GetComponent<RectTransform>()->anchoredPosition = LivesIconAt;
  // The basket counter moves aside for the lives in a line level.
  if (lineLevel) {
    out.shootGroup->GetComponent<RectTransform>()->anchoredPosition = ShotsBesideLives;
    out.shots->gameObject()->GetComponent<RectTransform>()->sizeDelta = ShotsTextBesideLives;
  }
}

// The display over the court: the level's title, the clock, the counters, the perfect line,
// the cheer picture, the tap mark and the toasts.
ChallengeHud MakeChallengeHud(GameObject* c, const ProductConfig::ChallengeLevelProperty* row) {
  ChallengeHud out{};
  if (row && row->isOverturn) MakeCounterBand(c);
  MakeImage(c, "TopBar", TopBarAt, Sprites::Get("ui/top_bar"))->raycastTarget = false;
  MakeText(c, "levelTitle", LevelTitleAt,
           "LEVEL " + std::to_string(GlobalVariable::challengeCurrentIndex), LevelTitleFont,
           {200, 200, 255, 255});
  MakeClock(c, out);
  MakeCounters(c, row && row->challengeType == ChallengeLevelType::LINE, out);
  out.perfectLine =
      MakeText(c, "perfectTxt", PerfectLineAt, "", PerfectLineFont, {255, 214, 70, 255});
  out.perfectLine->outline = 4;
  UIImage* tipsImg = MakeImage(c, "tips", TipsAt, nullptr);
  tipsImg->raycastTarget = false;
  tipsImg->transform().SetLocalScale({0, 0, 0});
  tipsImg->gameObject()->SetActive(false);
  out.tips = tipsImg;
  out.tap = MakeTapMark(c, "clickLight");
  MakeToasts(c);
  return out;
}

// What makes the balls a line level hangs from the line: each looks like the player's own and
// fires the player ball's burst and perfect line.
Resources::Factory LineBallMaker(const BolaChallenge* player, float wrapLimit) {
  return
      [burst = player->perfectObj, perfectTxt = player->perfectTxt, wrapLimit](GameObject* parent) {
        GameObject* lineBall = MakeBall(parent, "LineBall", BodyType::Kinematic);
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
}

// The manager, with everything it shows and the templates it makes line balls and pickups
// from.
ChallengeManage* MakeManager(GameObject* c, const ChallengeHud& hud, BolaChallenge* bola,
                             std::array<GameObject*, 2> goals, GameObject* bg, GameObject* obstacle,
                             GameObject* line, const CourtFit& fit) {
  GameObject* managerObj = GameObject::Create("ChallengeManage");
  auto* gm = managerObj->AddComponent<ChallengeManage>();
  gm->clickLight = hud.tap->gameObject();
  gm->parentCanvas = c->GetComponent<RectTransform>();
  gm->gameBg = bg;
  gm->bola = bola->gameObject();
  gm->goalObj = goals;
  for (int i = 0; i < 10; ++i)
    gm->tipsSprite[size_t(i)] = Sprites::Get("cheer/" + std::to_string(i));
  gm->tips = hud.tips;
  gm->timeProgress = hud.clockFill;
  gm->timeObject = hud.timeObject;
  gm->scoreObject = hud.scoreObject;
  gm->perfectTimes = hud.perfectGroup;
  gm->shootTimes = hud.shootGroup;
  gm->whistleTimes = hud.whistleGroup;
  gm->ballLife = hud.lifeGroup;
  gm->timeText = hud.time;
  gm->scoreTxt = hud.score;
  gm->prefectText = hud.perfects;
  gm->shootText = hud.shots;
  gm->whistleText = hud.whistles;
  gm->ballLifeText = hud.lives;
  gm->ObstacleLight = obstacle;
  gm->line = line;
  gm->bolaChallenge = LineBallMaker(bola, fit.wrapLimit);
  gm->whistle = [](GameObject* parent) {
    return MakePickup(parent, PickupRadius, PickupIconSize, PickupBob);
  };
  return gm;
}

// The start overlay: the level's goal and a tap anywhere to begin.
GameObject* MakeStartOverlay(GameObject* c, ChallengeManage* gm) {
  GameObject* touch =
      MakeImage(c, "touchScreen", Stretched(), Sprites::White(), {8, 6, 24, 110})->gameObject();
  MakeButton(touch, "PlayGame", StartTapAt, Sprites::White(), "", [gm] {
    gm->PlayGame();
  })->targetGraphic->color = {0, 0, 0, 0};
  Text* goal = MakeText(touch, "Goal", StartGoalAt, "", StartGoalFont);
  goal->outline = 4;
  {
    const auto& rows = ProductConfig::Challenges();
    const size_t i = size_t(std::max(GlobalVariable::challengeCurrentIndex - 1, 0));
    if (i < rows.size()) goal->text = rows[i].desc;
  }
  Text* startHint =
      MakeText(touch, "Hint", StartHintAt, "TAP TO START", StartHintFont, {255, 214, 90, 255});
  startHint->outline = 5;
  DOScale(startHint->transform(), 1.08f, 0.6f)
      ->SetEase(Ease::InOutQuad)
      .SetLoops(-1, LoopType::Yoyo)
      .SetRealtime(true);
  touch->SetActive(false);
  return touch;
}

// The result card: what the attempt came to, and play again or back to the levels.
GameObject* MakeResultPanel(GameObject* c, ChallengeManage* gm) {
  GameObject* result = MakePanel(c, "challengeTips", "CHALLENGE", CardLook(ResultCardSize));
  Text* desc = MakeText(result, "Desc", ResultDescAt, "", ResultDescFont);
  desc->outline = 4;
  AddReplayAndLeave(result->Find("Card"),
                    {ResultButtonsY, "PauseReplay", "ui/button_orange", [gm] { gm->PauseReplay(); },
                     "ExitChallenge", "LEVELS", [gm] { gm->ExitChallenge(); }});
  return result;
}

} // namespace

void BuildChallengeScene() {
  scenes::BeginCourtScene("challenge", GravityY);
  Clips::MakeAhead(content::SceneEffects(content::SceneKind::Challenge));
  const ProductConfig::ChallengeLevelProperty* row = LevelRow();

  GameObject* left = MakeGoal("Goal0", true);
  GameObject* right = MakeGoal("Goal1", false);
  // The view widens until both boards are whole wherever a hoop comes in, tilted or not.
  const float boardReach = BoardReach(right, row && row->isLean ? MaxLean : 0.0f);
  const CourtFit fit =
      FitCourt({CameraHalfHeight, HoopMaxX + boardReach + SideMargin, WrapPastEdge}, Screen::width,
               Screen::height);

  // The display's canvas comes first: its scale says how tall the counters' band is.
  Canvas* canvas = MakeCanvas("Canvas", 0);
  GameObject* c = canvas->gameObject();
  auto* screenScale = c->AddComponent<ScaleScreen>();
  screenScale->scaleValue = 1.0f;
  screenScale->Apply();
  const float cameraY = CameraYFor(row && row->isOverturn, canvas, fit);

  GameObject* bg = MakeChallengeCourt(fit, cameraY);
  GameObject* obstacle = MakeObstacle();
  GameObject* burst = MakePerfectBurst(Scale, CourtOrder::Burst);
  BolaChallenge* bola = MakePlayerBall(fit);
  GameObject* line = MakeLine(LinePivotFor(fit, cameraY));
  const ChallengeHud hud = MakeChallengeHud(c, row);
  bola->perfectObj = burst;
  bola->perfectTxt = hud.perfectLine;
  ChallengeManage* gm = MakeManager(c, hud, bola, {left, right}, bg, obstacle, line, fit);

  // ---- pause, start overlay, save-me, result, loading
  MakePauseButton(c, [gm] { gm->PauseGame(); });
  gm->touchScreen = MakeStartOverlay(c, gm);
  gm->saveMePanel = MakeSaveMePanel(
      c, CardLook(PanelCardSize), "Watch a video to try again", "ChallengeSaveMeOk",
      [gm] { gm->ChallengeSaveMeOk(); }, "ChallengeSaveMeClose",
      [gm] { gm->ChallengeSaveMeClose(); });
  // The pause comes after the save-me offer, so Back during the offer shows it on top.
  gm->pausePanel = MakePausePanel(
      c, CardLook(PanelCardSize), [gm] { gm->PauseResume(); }, [gm] { gm->PauseReplay(); },
      [gm] { gm->PauseMenu(); });
  gm->challengeTips = MakeResultPanel(c, gm);
  gm->loading = scenes::MakeLoadingPanel(c);
}
