// The shop list's paging: page positions, the nearest page on release, the arrows, the easing,
// a real drag through the pointer, and the lists of one page and of none.
#include "engine/engine.h"
#include "engine/input.h"
#include "engine/ui_build.h"
#include "engine/ui_scroll.h"
#include "lobby/center_on_child.h"
#include "tests/support/harness.h"

#include <cmath>
#include <gtest/gtest.h>

using namespace engine;
using namespace engine::ui;

namespace {

// Builds a real paged list on a canvas, moves it and checks which page it picks and where it comes
// to rest. Build puts the paging component and its ScrollRect on one view object, with a row of
// buttons as the pages. The tests then drive the component directly through ReleaseAt and the
// arrow methods, or send pointer input frame by frame through FrameWith. A release or arrow sets
// the target at once, but the list eases there only as frames pass, so resting positions are read
// after stepping. Build must run first, since the fixture's pointers are null until then.
class Paging : public ::testing::Test {
protected:
  static constexpr float View = 1080, Cell = 640;
  testing_support::Harness h{1};
  ScrollRect* scroll = nullptr;
  UUICenterOnChild* paging = nullptr;
  Button* firstPageButton = nullptr;
  int clicks = 0;

  void Build(int pages) {
    Canvas* canvas = MakeCanvas("Canvas", 0);
    RectTransform* view =
        MakeRect(canvas->gameObject(), "View", {{0.5f, 0.5f}, {0, 0}, {View, 900}});
    MakeImage(view->gameObject(), "DragArea", {{0.5f, 0.5f}, {0, 0}, {View, 900}}, nullptr);
    RectTransform* content =
        MakeRect(view->gameObject(), "Content", {{0, 0.5f}, {0, 0}, {View, 900}, {0, 0.5f}});
    auto* layout = content->gameObject()->AddComponent<HorizontalLayout>();
    layout->cellWidth = Cell;
    // 220 px on each side centres the first page at position 0 and the last at 1. Five pages make
    // 440 + 3200 = 3640 px, which leaves 2560 px, or four cells, to scroll in the 1080 px view.
    layout->padding = (View - Cell) / 2;
    for (int i = 0; i < pages; ++i) {
      Button* b = MakeButton(content->gameObject(), "Page" + std::to_string(i),
                             {{0, 0.5f}, {}, {Cell - 40, 800}}, nullptr, "", [this] { ++clicks; });
      if (i == 0) firstPageButton = b;
    }
    scroll = view->gameObject()->AddComponent<ScrollRect>();
    scroll->content = content;
    paging = view->gameObject()->AddComponent<UUICenterOnChild>();
    paging->uUIGrid = content->gameObject();
    h.Step(2); // awake, enabled, laid out
  }
  float Position() const { return scroll->horizontalNormalizedPosition(); }
  // One frame with pointer input of our own (the harness's taps press and release at once).
  template <class F> void FrameWith(F inject) {
    Input::BeginFrame();
    inject();
    Engine::Frame(1.0f / 60.0f);
  }
  // Leaves the pointer out: the position is set between the two drag calls, so OnEndDrag picks its
  // page from exactly this value.
  void ReleaseAt(float position) {
    paging->OnBeginDrag();
    scroll->SetHorizontalNormalizedPosition(position);
    paging->OnEndDrag();
  }
};

TEST_F(Paging, FivePagesSitEvenlyAndAReleaseSnapsToTheNearest) {
  Build(5);
  ASSERT_EQ(paging->GetTotalPages(), 5);
  EXPECT_EQ(paging->pageArray, (std::vector<float>{0, 0.25f, 0.5f, 0.75f, 1}));
  struct Case {
    float release;
    int page;
  } cases[] = {{0.6f, 2}, {0.375f, 1} /* halfway: the lower page */, {0.9f, 4}, {0.1f, 0}};
  for (const Case& c : cases) {
    ReleaseAt(c.release);
    EXPECT_EQ(paging->GetCurrentPageIndex(), c.page) << c.release;
    EXPECT_EQ(paging->targetPagePosition, paging->pageArray[size_t(c.page)]) << c.release;
  }
  ReleaseAt(0.6f);
  h.Step(1);
  // One frame at speed 8 covers 8/60 of the way from 0.6 to 0.5.
  EXPECT_NEAR(Position(), 0.6f - 0.1f * 8.0f / 60.0f, 1e-4f);
  // Each frame closes a share of the distance left, so the list slows as it nears the page; 120
  // frames bring the rest far below the tolerance.
  h.StepSeconds(2);
  EXPECT_NEAR(Position(), 0.5f, 1e-4f) << "rests on the page";
}

TEST_F(Paging, ArrowsStepOnePageAndStopAtTheEnds) {
  Build(5);
  paging->ToLeft();
  EXPECT_EQ(paging->GetCurrentPageIndex(), 0);
  // Six presses for four possible steps: the last two must leave the index at 4.
  for (int i = 0; i < 6; ++i)
    paging->ToRight();
  EXPECT_EQ(paging->GetCurrentPageIndex(), 4);
  EXPECT_EQ(paging->targetPagePosition, 1.0f);
  paging->ToLeft();
  h.StepSeconds(2);
  EXPECT_EQ(paging->GetCurrentPageIndex(), 3);
  EXPECT_NEAR(Position(), 0.75f, 1e-4f);
  paging->SetCurrentPageIndex(7); // outside: refused
  EXPECT_EQ(paging->GetCurrentPageIndex(), 3);
}

TEST_F(Paging, ADragThroughThePointerMovesTheListAndClicksNothing) {
  Build(5);
  const Rect r = UI::ScreenRect(firstPageButton->gameObject()->GetComponent<RectTransform>());
  // The rectangle's y counts from the bottom and the injected pointer's from the top, hence the
  // flip over a 1920 px height.
  const float x = r.x + r.width / 2, yTop = 1920 - (r.y + r.height / 2);
  FrameWith([&] { Input::InjectPointerDown(x, yTop); });
  for (int i = 1; i <= 10; ++i) {
    FrameWith([&] { Input::InjectPointerMove(x - float(i) * 50, yTop); }); // 500 px to the left
    EXPECT_TRUE(paging->isDrag);
  }
  EXPECT_NEAR(Position(), 500.0f / (4 * Cell), 1e-3f) << "the list followed the pointer";
  FrameWith([&] { Input::InjectPointerUp(x - 500, yTop); });
  EXPECT_FALSE(paging->isDrag);
  // The position is 500 / 2560, about 0.195, past the midpoint of 0.125 between the first two
  // pages.
  EXPECT_EQ(paging->GetCurrentPageIndex(), 1); // 500 px of 640-px pages: nearest is the second
  h.StepSeconds(3);
  EXPECT_NEAR(Position(), 0.25f, 1e-3f);
  EXPECT_EQ(clicks, 0) << "a drag that started on a button does not click it";
}

TEST_F(Paging, OnePageOrNoneStaysPutAndEveryPositionIsANumber) {
  for (int pages : {1, 0}) {
    SCOPED_TRACE(pages);
    Build(pages);
    EXPECT_EQ(paging->pageArray.size(), size_t(pages));
    for (float p : paging->pageArray)
      EXPECT_EQ(p, 0.0f);
    ReleaseAt(0.4f);
    paging->ToRight();
    paging->ToLeft();
    paging->SetCurrentPageIndex(1);
    h.StepSeconds(1);
    EXPECT_EQ(paging->GetCurrentPageIndex(), 0);
    // Spacing pages as i / (pages - 1) would give 0 / 0 for a single page, and that NaN would
    // spread to the scroll position.
    EXPECT_TRUE(std::isfinite(paging->targetPagePosition));
    EXPECT_TRUE(std::isfinite(Position()));
    EXPECT_EQ(paging->targetPagePosition, 0.0f);
    EXPECT_EQ(Position(), 0.0f) << "one page fits the view: nothing to move";
    // The next round builds a canvas of the same name, so this one has to be gone before
    // FindByName is used again.
    GameObject::Destroy(GameObject::FindByName("Canvas"));
    h.Step(1);
  }
}

} // namespace
