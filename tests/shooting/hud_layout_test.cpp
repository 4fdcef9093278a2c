// Where the display's texts sit on every screen shape: feedback in the top fifth of a single
// game, nothing cut by the screen or its own box, and the battle's rows clear of each other.
#include "core/events_manage.h"
#include "core/global_variable.h"
#include "engine/scene.h"
#include "engine/ui.h"
#include "shooting/bola.h"
#include "shooting/gm.h"
#include "tests/support/harness.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

// Width and height in output pixels. Each test boots a fresh harness for every shape and adds the
// size to most failure messages, because one layout can hold on one shape and break on another.
struct Shape {
  int w, h;
};
// From narrow to wide: 823 / 1920 is about 0.43, 1080 / 1920 is 0.5625, and the last two are both
// 0.75. That pair has one shape at two resolutions, so an offset that fails to scale with the
// screen shows up as well.
const Shape Shapes[] = {{823, 1920}, {1080, 1920}, {768, 1024}, {1536, 2048}};

// Null both when no object has the name and when the object has no RectTransform.
RectTransform* RectOf(const char* name) {
  GameObject* o = GameObject::FindByName(name);
  return o ? o->GetComponent<RectTransform>() : nullptr;
}

// The comparisons are strict, so rectangles that only share an edge do not overlap: x 0 with width
// 10 against x 10 gives 10 < 10, which is false.
bool Overlap(const Rect& a, const Rect& b) {
  return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

// The loudest moment for the display: a long chain's texts, the cheer badge and the "+N" toast
// all showing at once, half a second in.
void ShowEveryFeedback(testing_support::Harness& h) {
  // Needs a loaded game scene, since GM::gm and its ball are used at once.
  GM* gm = GM::gm;
  Bola* ball = gm->playerBall->GetComponent<Bola>();
  ball->perfectTxt->text = "PERFECT x12";
  ball->goalPerfectTxt->text = "UNBEATABLE!\n+24";
  gm->canvasAnim->SetTrigger("PerfectStart");
  gm->ShowTip(8);
  EventsManage::GetInstance().TriigerEvent(EventsKey::GameScoreMessage, EventData("+24"));
  h.StepSeconds(0.5f);
}

// A failed ASSERT leaves only this helper, so the caller's loop still goes on to the next name.
void ExpectWholeTextIn(const char* name, const Rect& area, const Shape& s) {
  RectTransform* rt = RectOf(name);
  ASSERT_NE(rt, nullptr) << name;
  // A hidden text could pass the bounds checks without proving anything, so it must be on show
  // first.
  ASSERT_TRUE(UI::IsShown(rt->gameObject())) << name;
  const Rect r = UI::ScreenRect(rt);
  EXPECT_GE(r.x, area.x) << name << " at " << s.w << "x" << s.h;
  EXPECT_LE(r.x + r.width, area.x + area.width) << name << " at " << s.w << "x" << s.h;
  EXPECT_GE(r.y, area.y) << name << " at " << s.w << "x" << s.h;
  // Screen y grows upwards, so this is the upper edge; it alone may pass the area by half a pixel.
  EXPECT_LE(r.y + r.height, area.y + area.height + 0.5f) << name << " at " << s.w << "x" << s.h;
  if (auto* text = rt->gameObject()->GetComponent<Text>()) {
    // Text size and sizeDelta are both in canvas units, so they compare without the scale factor
    // that screen rectangles include.
    const Vec2 drawn = text->preferredSize();
    EXPECT_LE(drawn.x, rt->sizeDelta.x) << name << " runs past its box";
    EXPECT_LE(drawn.y, rt->sizeDelta.y) << name << " runs past its box";
  }
}

TEST(HudLayout, FeedbackSitsInTheTopFifthOfEverySingleGame) {
  for (const Shape& s : Shapes) {
    testing_support::Harness h(3, s.w, s.h);
    h.Load(1);
    ShowEveryFeedback(h);
    // With y measured from the bottom, a screen 1920 high gives the band from 1536 to 1920.
    const Rect topFifth{0, 0.8f * float(s.h), float(s.w), 0.2f * float(s.h)};
    const char* feedback[] = {"PerfectText", "GoalPerfectText", "Tips", "ScoreToast"};
    for (const char* name : feedback)
      ExpectWholeTextIn(name, topFifth, s);
    // Starting j after i takes each pair once: six pairs for the four texts.
    for (size_t i = 0; i < std::size(feedback); ++i)
      for (size_t j = i + 1; j < std::size(feedback); ++j)
        EXPECT_FALSE(
            Overlap(UI::ScreenRect(RectOf(feedback[i])), UI::ScreenRect(RectOf(feedback[j]))))
            << feedback[i] << " covers " << feedback[j] << " at " << s.w << "x" << s.h;
  }
}

TEST(HudLayout, BattleRowsKeepClearOfEachOther) {
  for (const Shape& s : Shapes) {
    testing_support::Harness h(3, s.w, s.h);
    // Set after the harness, whose boot resets the globals, and before Load, so the scene starts
    // with the battle already chosen.
    GlobalVariable::isBattle = true;
    GlobalVariable::battlePlayer = std::make_shared<Player>("Rival", 1, 100, 2, 3);
    h.Load(1);
    GM* gm = GM::gm;
    gm->battlePlayer1Score->text = "88";
    gm->battlePlayer2Score->text = "88";
    gm->player1Out->SetActive(true);
    gm->player2Out->SetActive(true);
    // Full scale, so the badges are measured at their whole size.
    gm->player1Out->transform().SetLocalScale({1, 1, 1});
    gm->player2Out->transform().SetLocalScale({1, 1, 1});
    ShowEveryFeedback(h);
    const Rect screen{0, 0, float(s.w), float(s.h)};
    for (const char* name : {"PerfectText", "GoalPerfectText", "Tips", "ScoreToast", "Player1Score",
                             "Player2Score", "Name", "timeTxt"})
      ExpectWholeTextIn(name, screen, s);
    const Rect vs = UI::ScreenRect(RectOf("VS"));
    for (const char* score : {"Player1Score", "Player2Score"}) {
      // The score's box can be larger than its digits, so the area they cover is worked out
      // instead: the preferred size in screen pixels, centred on the box. Digits 60 wide in a box
      // centred at x 200 cover 170 to 230.
      Text* t = GameObject::FindByName(score)->GetComponent<Text>();
      const Rect box = UI::ScreenRect(t->rectTransform());
      const float sf = t->rectTransform()->canvas()->scaleFactor();
      const Vec2 drawn = t->preferredSize() * sf;
      const Rect digits{box.center().x - drawn.x / 2, box.center().y - drawn.y / 2, drawn.x,
                        drawn.y};
      EXPECT_FALSE(Overlap(digits, vs)) << score << " touches the VS emblem at " << s.w;
      for (const char* badge : {"Player1Out", "Player2Out"})
        EXPECT_FALSE(Overlap(digits, UI::ScreenRect(RectOf(badge))))
            << badge << " hides " << score << " at " << s.w;
    }
    // Here the scores count with their whole boxes, a stricter test than the digits above.
    for (const char* feedback : {"PerfectText", "GoalPerfectText", "Tips", "ScoreToast"})
      for (const char* bar : {"ClockBar", "RivalClockBar", "Player1Score", "Player2Score"})
        EXPECT_FALSE(Overlap(UI::ScreenRect(RectOf(feedback)), UI::ScreenRect(RectOf(bar))))
            << feedback << " sits on " << bar << " at " << s.w << "x" << s.h;
  }
}

} // namespace
