// Toasts, the ball's shadow and the canvas fit.
#include "core/events_manage.h"
#include "engine/device.h"
#include "engine/follower.h"
#include "engine/scene.h"
#include "hud/panels.h"
#include "hud/tips.h"
#include "hud/toasts.h"
#include "shooting/gm.h"
#include "tests/support/harness.h"

#include <gtest/gtest.h>

using namespace engine;
using testing_support::Harness;

namespace {

// The second toast does not restart the countdown. It arrives at 0.5 s, and the hide comes between
// 1.5 and 1.7 s after the first; with a fresh countdown it would be only 1.2 s old at the last
// check and still showing.
TEST(Toast, ASecondToastReplacesTheTextAndTheFirstEndHidesIt) {
  Harness h;
  SceneManager::ActivateNow(1);
  h.Step(1);
  GameObject* toast = GameObject::FindByName("Canvas")->Find("MessageToast");
  Text* text = toast->Find("Text")->GetComponent<Text>();
  auto& bus = EventsManage::GetInstance();
  // No frame is stepped before the checks, so the event must reach the toast within this call.
  bus.TriigerEvent(EventsKey::GameMessgae, EventData("Lack of whistle."));
  EXPECT_TRUE(toast->activeSelf());
  EXPECT_EQ(text->text, "Lack of whistle.");
  h.StepSeconds(0.5f);
  bus.TriigerEvent(EventsKey::GameMessgae, EventData("No network"));
  EXPECT_EQ(text->text, "No network");
  h.StepSeconds(1.0f); // 1.5 s after the first
  EXPECT_TRUE(toast->activeSelf());
  h.StepSeconds(0.2f); // 1.7 s: the first toast's end hides it
  EXPECT_FALSE(toast->activeSelf());
  EXPECT_EQ(toast->GetComponent<RectTransform>()->anchoredPosition.y, 100.0f);
}

// The toast must be up with its text as soon as UpScore returns. The 0.35 s step is 21 frames, by
// which time it must have reached y 250.
TEST(Toast, ScoreGainsShowAsPlusPoints) {
  Harness h;
  SceneManager::ActivateNow(1);
  h.Step(1);
  GM::gm->UpScore(4, 0.5f);
  GameObject* toast = GameObject::FindByName("Canvas")->Find("ScoreToastSlot/ScoreToast");
  EXPECT_TRUE(toast->activeSelf());
  EXPECT_EQ(toast->GetComponent<Text>()->text, "+4");
  h.StepSeconds(0.35f);
  EXPECT_FLOAT_EQ(toast->GetComponent<RectTransform>()->anchoredPosition.y, 250.0f);
}

// The scale is 1 on the ground and falls to 0.5 at half of maxMag. The shadow takes the ball's x
// but keeps its own height.
TEST(Shadow, ShrinksLinearlyAsTheBallRises) {
  Harness h;
  SceneManager::ActivateNow(1);
  h.Step(1);
  GameObject* shadow = GameObject::FindByName("BallShadow");
  auto* f = shadow->GetComponent<Follower>();
  const float ground = shadow->transform().position().y;
  f->target->transform().SetPosition({0.2f, ground, 0});
  // Called directly, because stepping a whole frame could move the ball from where the test put
  // it.
  f->LateUpdate();
  EXPECT_FLOAT_EQ(shadow->transform().localScale().x, 1.0f);
  EXPECT_FLOAT_EQ(shadow->transform().position().x, 0.2f);
  f->target->transform().SetPosition({0.2f, ground + f->maxMag / 2, 0});
  f->LateUpdate();
  EXPECT_FLOAT_EQ(shadow->transform().localScale().x, 0.5f);
  EXPECT_FLOAT_EQ(shadow->transform().position().y, ground);
}

// The ratios are 0.5625, 0.75 and exactly 0.7; the last must stay unchanged, so the limit itself
// does not count as wider.
TEST(ScaleScreen, ChangesTheMatchOnlyOnScreensWiderThanPointSeven) {
  struct Case {
    int w, h;
    bool changed;
  } cases[] = {{1080, 1920, false}, {1536, 2048, true}, {700, 1000, false}};
  // The screen size is given at boot, so each case needs its own harness.
  for (const Case& c : cases) {
    Harness h(1, c.w, c.h);
    SceneManager::ActivateNow(1);
    h.Step(1);
    auto* scaler = GameObject::FindByName("Canvas")->GetComponent<CanvasScaler>();
    EXPECT_EQ(scaler->matchWidthOrHeight == 1.0f, c.changed) << c.w << "x" << c.h;
  }
}

} // namespace
