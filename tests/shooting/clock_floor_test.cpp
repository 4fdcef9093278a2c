// The clock's text never reads below 0, however far the clock has shrunk or a frame overshot.
#include "engine/engine.h"
#include "engine/input.h"
#include "engine/scene.h"
#include "shooting/gm.h"
#include "tests/support/harness.h"

#include <gtest/gtest.h>

namespace {

TEST(ClockText, NeverReadsBelowZero) {
  testing_support::Harness h(6);
  h.Load(1);
  h.Step(1);
  GM* gm = GM::gm;
  gm->time = 0.04f;
  engine::Input::BeginFrame();
  engine::Engine::Frame(0.1f); // a long frame runs the clock well past 0
  EXPECT_EQ(gm->timeTxt->text, "0");
  for (float shrunk : {0.0f, -0.5f, -3.0f}) {
    gm->maxTime = shrunk;
    gm->UpScore(1, 0);
    h.Step(2);
    EXPECT_EQ(gm->timeTxt->text, "0") << "maxTime " << shrunk;
    EXPECT_FLOAT_EQ(gm->timeImg->fillAmount, 0) << "an empty clock shows an empty bar";
  }
}

} // namespace
