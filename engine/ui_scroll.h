// A horizontal scroll view and the row layout of its content.
//
// The scroll view takes drags of the pointer (mouse or finger) that start over its viewport,
// moves its content with them, and lets the content glide on after a flick. Its position is
// normalized: 0 shows the left end of the content, 1 the right end. A drag cancels the press of
// the button it started on, so moving the list never clicks what is in it.
#pragma once

#include "engine/ui.h"

#include <functional>
#include <vector>

namespace engine {

class ScrollRect : public Component {
public:
  /// Slides inside the viewport; anchored and pivoted at its left edge, so an anchored x of 0
  /// shows its left end.
  RectTransform* content = nullptr;
  /// Takes the drags; the scroll view's own rectangle when unset.
  RectTransform* viewport = nullptr;
  bool inertia = true;
  float decelerationRate = 0.135f; // share of the speed kept after one second of gliding
  float dragThreshold = 12;        // screen pixels a press must travel to become a drag
  /// Content children lying wholly off the screen are not drawn: their CanvasGroup's alpha is
  /// 0 until they come into sight (children without a group are always drawn). A long list
  /// then costs only what is on the screen, its texts made as they come into view.
  bool cullOffscreen = false;

  /// 0 at the left end, 1 at the right end; 0 while the content fits in the viewport.
  float horizontalNormalizedPosition() const;
  /// Places the content; a value that is not a number is refused with one log line.
  void SetHorizontalNormalizedPosition(float position);
  bool isDragging() const { return dragging_; }
  /// Canvas units per second, along x, while gliding or dragging.
  float velocity() const { return velocity_; }
  void StopMovement() { velocity_ = 0; }

  void AddBeginDragListener(std::function<void()> fn) { onBeginDrag_.push_back(std::move(fn)); }
  void AddEndDragListener(std::function<void()> fn) { onEndDrag_.push_back(std::move(fn)); }

  void Update() override;
  void LateUpdate() override;
  void OnDisable() override;

private:
  RectTransform* View() const;
  /// How far the content can move, canvas units (0 when it fits).
  float Range() const;
  bool PressedOverView(Vec2 screen) const;
  float LocalX(Vec2 screen) const;
  void EndDrag();
  void Cull();

  std::vector<std::function<void()>> onBeginDrag_, onEndDrag_;
  bool tracking_ = false, dragging_ = false;
  Vec2 pressScreen_{};
  float pressLocalX_ = 0, pressContentX_ = 0;
  float velocity_ = 0;
};

/// Lines up the children of its object from left to right, in cells of one width, and sizes the
/// object to hold them: padding, the cells with spacing between them, padding.
class HorizontalLayout : public Component {
public:
  float cellWidth = 100; // canvas units
  float spacing = 0;     // canvas units between cells
  float padding = 0;     // canvas units before the first cell and after the last

  /// Places every child now.
  void Rebuild();
  /// Places the children if some came or went since the last rebuild.
  void EnsureLaidOut();
  void OnEnable() override { Rebuild(); }
  void LateUpdate() override;

private:
  int laidOut_ = -1; // children placed at the last rebuild
};

} // namespace engine
