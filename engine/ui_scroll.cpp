/*
 * Moves a content rectangle sideways under the pointer and sets out its children in a row. Update
 * turns a press into a drag, writes the content's anchored x and smooths a speed from it; after
 * release LateUpdate glides on with that speed until it fades or an end is reached. Both keep x
 * between -Range() and 0, and the normalized position is derived from x, not stored.
 */
#include "engine/ui_scroll.h"

#include "engine/device.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/time.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

constexpr float VelocitySmoothing = 10.0f; // 1/s: how fast the drag speed follows the pointer
constexpr float RestSpeed = 1.0f;          // canvas units/s below which a glide stops

bool IsWithin(const GameObject* o, const GameObject* ancestor) {
  for (; o; o = o->parentObject())
    if (o == ancestor) return true;
  return false;
}

} // namespace

RectTransform* ScrollRect::View() const {
  return viewport ? viewport : gameObject()->GetComponent<RectTransform>();
}

// Content 1000 wide in a view 600 wide gives 400. Never negative, so the clamps to -range..0 keep
// their bounds in order.
float ScrollRect::Range() const {
  RectTransform* view = View();
  if (!content || !view) return 0;
  return std::max(0.0f, content->rect().width - view->rect().width);
}

float ScrollRect::horizontalNormalizedPosition() const {
  const float range = Range();
  // x runs from 0 down to -range, hence the sign: -100 in a range of 400 is 0.25.
  return range > 0 ? -content->anchoredPosition.x / range : 0.0f;
}

void ScrollRect::SetHorizontalNormalizedPosition(float position) {
  if (!std::isfinite(position)) {
    Debug::LogWarning("ScrollRect: a position that is not a number was refused");
    return;
  }
  if (!content) return;
  content->anchoredPosition.x = -position * Range();
}

bool ScrollRect::PressedOverView(Vec2 screen) const {
  RectTransform* view = View();
  if (!content || !view || !UI::IsShown(view->gameObject())) return false;
  // Only a press that reaches the list: a panel drawn over it keeps the press for itself.
  Graphic* hit = UI::GraphicAt(screen);
  // The hit is often a child of the list, such as a button, so its ancestors are searched for the
  // view.
  return hit && IsWithin(hit->gameObject(), view->gameObject());
}

// Measured in the view, which stays put while the content slides; measuring in the content would
// feed its own movement back into the drag.
float ScrollRect::LocalX(Vec2 screen) const {
  Vec2 local{};
  UI::ScreenPointToLocalPointInRectangle(View(), screen, nullptr, local);
  return local.x;
}

void ScrollRect::Update() {
  if (Input::GetMouseButtonDown() && PressedOverView(Input::mousePosition())) {
    tracking_ = true;
    pressScreen_ = Input::mousePosition();
    pressLocalX_ = LocalX(pressScreen_);
    pressContentX_ = content->anchoredPosition.x;
    // A new press halts a glide still running.
    velocity_ = 0;
  }
  if (!tracking_) return;
  const Vec2 at = Input::mousePosition();
  if (!dragging_ && std::abs(at.x - pressScreen_.x) >= dragThreshold) {
    dragging_ = true;
    UI::CancelPress();
    // Walks a copy, so a listener may add another without breaking the loop.
    for (auto& fn : std::vector(onBeginDrag_))
      fn();
  }
  if (dragging_ && content) {
    const float range = Range();
    const float before = content->anchoredPosition.x;
    // Counted from the press, not the last frame, so clamping at an end builds up no error:
    // content at -50 with the pointer 30 units left goes to -80.
    const float x = std::clamp(pressContentX_ + LocalX(at) - pressLocalX_, -range, 0.0f);
    content->anchoredPosition.x = x;
    const float dt = Time::unscaledDeltaTime;
    // Moves part of the way to the measured speed: 10 units in 0.02 s is 500, and a fifth of that
    // is taken, so 0 becomes 100. Holding still before release lets the speed fade the same way.
    if (dt > 0)
      velocity_ += ((x - before) / dt - velocity_) * std::min(1.0f, dt * VelocitySmoothing);
  }
  if (!Input::GetMouseButton()) {
    tracking_ = false;
    if (dragging_) EndDrag();
  }
}

void ScrollRect::EndDrag() {
  // Cleared before the listeners run, so isDragging() is already false for them.
  dragging_ = false;
  if (!inertia) velocity_ = 0;
  for (auto& fn : std::vector(onEndDrag_))
    fn();
}

void ScrollRect::LateUpdate() {
  // Ahead of the early return, so culling also runs while the list rests or is dragged.
  if (cullOffscreen) Cull();
  if (dragging_ || !content || velocity_ == 0) return;
  const float dt = Time::unscaledDeltaTime;
  const float range = Range();
  const float x = content->anchoredPosition.x + velocity_ * dt;
  content->anchoredPosition.x = std::clamp(x, -range, 0.0f);
  // The power makes the fading independent of frame rate: two steps of 0.5 s slow it as much as
  // one of 1 s.
  velocity_ *= std::pow(decelerationRate, dt);
  // Tests x before clamping, so passing either end stops the glide.
  if (std::abs(velocity_) < RestSpeed || x < -range || x > 0) velocity_ = 0;
}

void ScrollRect::Cull() {
  if (!content) return;
  // Judged where the children will be drawn: entries added this frame are placed first.
  if (auto* layout = content->gameObject()->GetComponent<HorizontalLayout>())
    layout->EnsureLaidOut();
  const float screenWidth = float(Screen::width);
  for (const auto& child : content->gameObject()->children()) {
    auto* group = child->GetComponent<CanvasGroup>();
    auto* rt = child->GetComponent<RectTransform>();
    if (!group || !rt) continue;
    const Rect r = UI::ScreenRect(rt);
    // Touching the screen's edge counts as visible; a child at -120 and 100 wide ends at -20 and
    // is hidden.
    group->alpha = r.x + r.width >= 0 && r.x <= screenWidth ? 1.0f : 0.0f;
  }
}

void ScrollRect::OnDisable() {
  tracking_ = false;
  // Zeroed before EndDrag, so its listeners see no speed left and nothing glides on when enabled
  // again.
  velocity_ = 0;
  if (dragging_) EndDrag();
}

void HorizontalLayout::Rebuild() {
  auto* self = gameObject()->GetComponent<RectTransform>();
  if (!self) return;
  const auto& children = gameObject()->children();
  const int n = int(children.size());
  for (int i = 0; i < n; ++i) {
    auto* rt = children[size_t(i)]->GetComponent<RectTransform>();
    if (!rt) continue;
    rt->anchorMin = rt->anchorMax = {0, 0.5f};
    rt->pivot = {0.5f, 0.5f};
    // With padding 10, cells of 100 and spacing 20, the centres are 60, 180 and 300, and the width
    // below is 360. A child without a RectTransform still uses up its cell.
    rt->anchoredPosition = {padding + float(i) * (cellWidth + spacing) + cellWidth * 0.5f, 0};
  }
  self->sizeDelta.x = 2 * padding + float(n) * cellWidth + float(std::max(0, n - 1)) * spacing;
  laidOut_ = n;
}

void HorizontalLayout::EnsureLaidOut() {
  // Only the count is compared, so after changing cellWidth, spacing or padding call Rebuild. The
  // initial -1 matches no count.
  if (int(gameObject()->children().size()) != laidOut_) Rebuild();
}

void HorizontalLayout::LateUpdate() { EnsureLaidOut(); }

} // namespace engine
