// The court on every screen shape: boards whole on screen, the wrap just out of sight, a ball
// that can never leave the court, and a ring that counts one basket per placement.
#include "core/global_variable.h"
#include "engine/physics.h"
#include "engine/render.h"
#include "engine/scene.h"
#include "engine/time.h"
#include "engine/ui.h"
#include "shooting/bola.h"
#include "shooting/bola_ai.h"
#include "shooting/gm.h"
#include "tests/support/harness.h"

#include <gtest/gtest.h>

using namespace engine;
using testing_support::Harness;

namespace {

struct Shape {
  int w, h;
};
const Shape Shapes[] = {{823, 1920},  {1080, 1920}, {1080, 2160}, {768, 1024},
                        {1536, 2048}, {1200, 1920}, {960, 1600}};

// The screen rectangle (pixels, y from the bottom) a world sprite covers.
Rect ScreenRect(GameObject* o) {
  auto* sr = o->GetComponent<SpriteRenderer>();
  Camera* cam = Camera::main();
  const Vec3 p = o->transform().position();
  const Vec2 s = o->transform().lossyScale();
  const Vec2 half{std::abs(sr->size.x * s.x) / 2, std::abs(sr->size.y * s.y) / 2};
  const Vec2 a = cam->WorldToScreenPoint({p.x - half.x, p.y - half.y, 0});
  const Vec2 b = cam->WorldToScreenPoint({p.x + half.x, p.y + half.y, 0});
  return {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
}

TEST(Court, BoardsAreWholeOnScreenAndTheBallWrapsOutOfSightOnEveryShape) {
  for (const Shape& shape : Shapes) {
    Harness h(3, shape.w, shape.h);
    h.Load(1);
    GM* gm = GM::gm;
    Bola* ball = gm->playerBall->GetComponent<Bola>();
    const float radius = gm->playerBall->GetComponent<CircleCollider2D>()->radius;
    for (GameObject* hoop : gm->goalObj) {
      hoop->SetActive(true);
      for (float y : {-gm->yRange, gm->yRange}) {
        hoop->transform().SetPosition({hoop->transform().position().x, y, -10});
        const Rect board = ScreenRect(hoop->Find("Board"));
        EXPECT_GE(board.x, 0) << shape.w << "x" << shape.h;
        EXPECT_LE(board.x + board.width, float(shape.w)) << shape.w << "x" << shape.h;
        EXPECT_GE(board.y, 0) << shape.w << "x" << shape.h;
        EXPECT_LE(board.y + board.height, float(shape.h)) << shape.w << "x" << shape.h;
      }
    }
    // At the wrap limit the whole ball is already past the edge, and not much further.
    Camera* cam = Camera::main();
    const float inner = cam->WorldToScreenPoint({ball->posBatas - radius, 0, 0}).x;
    const float centre = cam->WorldToScreenPoint({ball->posBatas, 0, 0}).x;
    EXPECT_GE(inner, float(shape.w)) << shape.w << "x" << shape.h;
    EXPECT_LE(centre - float(shape.w), 0.1f * float(shape.w)) << shape.w << "x" << shape.h;
  }
}

// A ball that leaves on the side it is not heading for, fast, at any height.
TEST(Court, ABallLeavingTheWrongWayComesBackAndTheGameEnds) {
  struct Case {
    float x, y, vx;
    bool kanan;
  } cases[] = {
      {-0.5f, -0.5f, -3.0f, true}, // rolling out to the left while heading right
      {0.5f, -0.5f, 3.0f, false},  // and to the right while heading left
      {-0.5f, 0.6f, -6.0f, true},  // flung high and fast off a backboard
      {0.5f, 0.0f, 8.0f, false},
  };
  for (const Shape& shape : {Shape{1080, 1920}, Shape{768, 1024}}) {
    for (const Case& c : cases) {
      Harness h(5, shape.w, shape.h);
      h.Load(1);
      GM* gm = GM::gm;
      Bola* ball = gm->playerBall->GetComponent<Bola>();
      ball->kanan = c.kanan;
      gm->playerBall->transform().SetPosition({c.x, c.y, 0});
      ball->rb->SetVelocity({c.vx, 0});
      gm->time = 0.01f;
      float widest = 0;
      for (int i = 0; i < 60 * 20 && !GlobalVariable::isGameOver; ++i) {
        h.Step(1);
        widest = std::max(widest, std::abs(gm->playerBall->transform().position().x));
      }
      const Vec3 p = gm->playerBall->transform().position();
      const float halfWidth = Camera::main()->orthographicSize * float(shape.w) / float(shape.h);
      EXPECT_TRUE(GlobalVariable::isGameOver) << shape.w << " case x " << c.x << " vx " << c.vx;
      EXPECT_LT(widest, ball->posBatas + 0.3f) << "the ball stays on the court";
      EXPECT_GT(p.y, -1.0f) << "it rests on the floor";
      EXPECT_LT(std::abs(p.x), halfWidth + 0.3f);
    }
  }
}

TEST(Ring, CountsOneBasketPerPlacement) {
  Harness h(9);
  h.Load(1);
  h.Step(1);
  GM* gm = GM::gm;
  Bola* ball = gm->playerBall->GetComponent<Bola>();
  const bool kanan = ball->kanan;
  Collider2D* ring = gm->goalObj[size_t(gm->curGoal)]->Find("Ring")->GetComponent<Collider2D>();
  for (int pass = 0; pass < 3; ++pass) { // rattling on the rim: in and out three times
    ball->rb->SetVelocity({0, -1});
    ball->OnTriggerEnter2D(*ring);
    h.StepSeconds(0.1f);
  }
  EXPECT_EQ(gm->score, 2) << "one perfect basket";
  EXPECT_NE(ball->kanan, kanan) << "the direction flips once";
  h.StepSeconds(0.5f);
  const int side = gm->curGoal;
  ring = gm->goalObj[size_t(side)]->Find("Ring")->GetComponent<Collider2D>();
  ball->rb->SetVelocity({0, -1});
  ball->OnTriggerEnter2D(*ring);
  EXPECT_EQ(gm->score, 6) << "the next hoop counts again";
  h.StepSeconds(0.6f);
  EXPECT_NE(gm->curGoal, side) << "and it moves on once";
  // The first hoop, placed again later, opens again too.
  ball->rb->SetVelocity({0, -1});
  ball->OnTriggerEnter2D(
      *gm->goalObj[size_t(gm->curGoal)]->Find("Ring")->GetComponent<Collider2D>());
  EXPECT_EQ(gm->score, 12);
}

TEST(Ring, TheRivalsRingCountsOncePerPlacementToo) {
  Harness h(11);
  GlobalVariable::isBattle = true;
  GlobalVariable::battlePlayer = std::make_shared<Player>("Rival", 1, 100, 2, 3);
  h.Load(1);
  h.Step(1);
  GM* gm = GM::gm;
  auto* rival = GameObject::FindByName("RivalBall")->GetComponent<BolaAI>();
  Collider2D* ring = gm->aiGoalObj[size_t(gm->curAiGoal)]->Find("Ring")->GetComponent<Collider2D>();
  for (int pass = 0; pass < 2; ++pass) {
    rival->rb->SetVelocity({0, -1});
    rival->OnTriggerEnter2D(*ring);
  }
  EXPECT_EQ(gm->aiScore, 2);
  h.StepSeconds(0.6f);
  rival->rb->SetVelocity({0, -1});
  rival->OnTriggerEnter2D(
      *gm->aiGoalObj[size_t(gm->curAiGoal)]->Find("Ring")->GetComponent<Collider2D>());
  EXPECT_EQ(gm->aiScore, 6);
}

} // namespace

namespace {

// The ball above the screen shows a marker at the top edge over its x; back in view, none.
TEST(BallMarker, FollowsTheBallAboveTheScreenAndHidesWhenItIsInView) {
  for (const Shape& shape : {Shape{1080, 1920}, Shape{768, 1024}, Shape{823, 1920}}) {
    Harness h(3, shape.w, shape.h);
    h.Load(1);
    GameObject* ball = GM::gm->playerBall;
    GameObject* marker = GameObject::FindByName("BallMarkerSlot")->Find("BallMarker");
    ASSERT_NE(marker, nullptr);
    auto* rb = ball->GetComponent<Rigidbody2D>();
    struct Case {
      float x, y;
      bool shown;
    } cases[] = {{0.3f, 2.5f, true}, {-0.4f, 1.4f, true}, {0.0f, 0.2f, false}, {0.2f, 0.9f, false}};
    for (const Case& c : cases) {
      ball->transform().SetPosition({c.x, c.y, 0});
      rb->SetVelocity({0, 0});
      h.Step(1);
      const Vec3 p = ball->transform().position();
      EXPECT_EQ(UI::IsShown(marker), c.shown) << "ball at " << p.x << "," << p.y;
      if (!c.shown) continue;
      const Rect r = UI::ScreenRect(marker->GetComponent<RectTransform>());
      const Vec2 ballOnScreen = Camera::main()->WorldToScreenPoint(p);
      const float half = r.width / 2; // kept whole on screen near the sides
      EXPECT_NEAR(r.center().x, std::clamp(ballOnScreen.x, half, float(shape.w) - half), 2.0f)
          << "over the ball's x";
      EXPECT_LE(r.y + r.height, float(shape.h)) << "whole on screen";
      EXPECT_GE(r.y, 0.85f * float(shape.h)) << "at the top edge";
    }
  }
}

} // namespace
