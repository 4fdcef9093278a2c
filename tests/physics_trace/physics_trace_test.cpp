// The scripted scene that the desktop's and the browser's physics are compared on must show
// each thing it is there to compare: a bounce, a landing too slow to bounce, a sensor crossed,
// a layer passed through, a kinematic body carried by its parent, sleep, and a ball-ball hit.
#include "tests/physics_trace/physics_trace.h"

#include <algorithm>
#include <gtest/gtest.h>

using namespace engine;
using physics_trace::Script;

namespace {

int Count(const std::vector<std::string>& events, const std::string& what) {
  return int(std::count_if(events.begin(), events.end(), [&](const std::string& e) {
    return e.substr(e.find(' ') + 1).rfind(what, 0) == 0;
  }));
}

TEST(PhysicsTrace, TheScriptedSceneShowsEveryBehaviourItCompares) {
  Script script;
  bool softRose = false, paddleFollowed = true;
  int dropHitsBeforeHop = 0;
  for (int i = 0; i < Script::Steps; ++i) {
    script.Step();
    const bool beforeHop = script.steps() < Script::HopAt;
    if (beforeHop && script.soft->velocity().y > 0) softRose = true;
    const Vec3 carried = script.carrier->transform().position();
    const Vec2 expected{carried.x + Script::PaddleOffset.x, carried.y + Script::PaddleOffset.y};
    if (!(script.paddle->position() == expected)) paddleFollowed = false;
    if (script.steps() == Script::HopAt - 1) {
      dropHitsBeforeHop = Count(script.events, "drop hit floor");
      for (Rigidbody2D* rb : {script.drop, script.soft}) {
        EXPECT_TRUE(rb->IsSleeping()) << rb->gameObject()->name << " rests before the hop";
        EXPECT_EQ(rb->velocity(), (Vec2{0, 0}));
      }
    }
  }
  const auto& events = script.events;
  EXPECT_EQ(Count(events, "drop enter ring"), 1);
  EXPECT_GE(dropHitsBeforeHop, 2) << "the dropped ball bounces";
  EXPECT_EQ(Count(events, "soft hit floor"), 1) << "a landing below the threshold stays down";
  EXPECT_FALSE(softRose);
  EXPECT_EQ(Count(events, "ghost"), 0);
  EXPECT_LT(script.ghost->position().y, -1) << "the ignored layer falls through the floor";
  EXPECT_TRUE(paddleFollowed) << "the kinematic paddle sits where its parent carries it";
  EXPECT_EQ(Count(events, "drop hit soft"), 1) << "the hopped ball rolls into the other";
  EXPECT_EQ(Count(events, "soft hit drop"), 1);
}

} // namespace
