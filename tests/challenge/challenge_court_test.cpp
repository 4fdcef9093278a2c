// The challenge court on every screen shape: a ball wraps just past the visible side edge, and
// a hoop's board is whole wherever the hoop comes in or wanders, tilted or upside down.
#include "challenge/bola_challenge.h"
#include "challenge/challenge_manage.h"
#include "core/global_variable.h"
#include "engine/physics.h"
#include "engine/render.h"
#include "tests/support/harness.h"

#include <gtest/gtest.h>
#include <vector>

using namespace engine;

namespace {

struct Shape {
  int w, h;
};
const Shape Shapes[] = {{1080, 2520}, {1080, 1920}, {1536, 2048}, {720, 1600}};

TEST(ChallengeCourt, TheBallWrapsAtTheVisibleEdgeAndBoardsStayWholeOnEveryShape) {
  // Level 1 is plain, 6 tilts its hoops, 20 tilts and moves them upside down.
  for (int level : {1, 6, 20})
    for (const Shape& shape : Shapes) {
      testing_support::Harness h(4, shape.w, shape.h);
      GlobalVariable::challengeCurrentIndex = level;
      h.Load(2);
      const std::string where = "level " + std::to_string(level) + " " + std::to_string(shape.w) +
                                "x" + std::to_string(shape.h);
      ChallengeManage* gm = ChallengeManage::gm;
      ASSERT_NE(gm, nullptr) << where;
      Camera* cam = Camera::main();
      const float halfWidth = cam->orthographicSize * float(shape.w) / float(shape.h);
      const auto* ball = gm->bola->GetComponent<BolaChallenge>();
      const float radius = gm->bola->GetComponent<CircleCollider2D>()->radius;
      // Out of sight before it wraps, and not much further.
      EXPECT_GE(ball->posBatas - radius, halfWidth) << where;
      EXPECT_LE(ball->posBatas - halfWidth, 2 * radius) << where;

      const bool lean = gm->Row().isLean;
      EXPECT_EQ(lean, level != 1) << where;
      for (GameObject* hoop : gm->goalObj) {
        hoop->SetActive(true);
        const float side = hoop == gm->goalObj[0] ? -1.0f : 1.0f;
        for (float x : {1.0f, 1.32f, 0.8f})
          for (float y : {-0.4f, 1.0f})
            for (float angle : lean ? std::vector<float>{-25, 0, 25} : std::vector<float>{0}) {
              hoop->transform().SetPosition({side * x, y, 0});
              hoop->transform().SetLocalRotation(angle);
              GameObject* board = hoop->Find("Board");
              auto* sr = board->GetComponent<SpriteRenderer>();
              // Every corner of the board on the screen.
              for (float cx : {-0.5f, 0.5f})
                for (float cy : {-0.5f, 0.5f}) {
                  const Vec3 local = board->transform().localPosition();
                  const Vec2 corner{local.x + cx * sr->size.x, local.y + cy * sr->size.y};
                  const Vec2 world = hoop->transform().LocalMatrix().Apply(corner); // a root
                  const Vec2 p = cam->WorldToScreenPoint({world.x, world.y, 0});
                  EXPECT_GE(p.x, 0) << where << " x " << side * x << " angle " << angle;
                  EXPECT_LE(p.x, float(shape.w))
                      << where << " x " << side * x << " angle " << angle;
                  EXPECT_GE(p.y, 0) << where;
                  EXPECT_LE(p.y, float(shape.h)) << where;
                }
            }
      }
    }
}

} // namespace
