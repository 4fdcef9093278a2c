/*
 * Eases a horizontal ScrollRect toward evenly spaced pages. Releasing a drag or stepping a page
 * sets currentPage and targetPagePosition at once, and Update then moves the list there over the
 * following frames, pausing while a drag lasts.
 */
#include "lobby/center_on_child.h"

#include "engine/log.h"
#include "engine/time.h"
#include "engine/ui_scroll.h"

#include <algorithm>
#include <cmath>

using namespace engine;

void UUICenterOnChild::Awake() {
  scrollRect = gameObject()->GetComponent<ScrollRect>();
  if (scrollRect) {
    scrollRect->AddBeginDragListener([this] { OnBeginDrag(); });
    scrollRect->AddEndDragListener([this] { OnEndDrag(); });
  }
  InitPageArray();
}

// Counts again because the shop adds its entries before its panel is shown.
void UUICenterOnChild::OnEnable() { InitPageArray(); }

void UUICenterOnChild::InitPageArray() {
  pageCount = uUIGrid ? int(uUIGrid->children().size()) : 0;
  // Five pages give 0, 0.25, 0.5, 0.75 and 1.
  pageArray.assign(size_t(pageCount), 0.0f);
  // One page sits at 0: spreading pages over 0..1 would divide by zero.
  if (pageCount > 1)
    for (int i = 0; i < pageCount; ++i)
      pageArray[size_t(i)] = float(i) * (1.0f / float(pageCount - 1));
  // The inner max keeps the upper bound at 0 when there are no pages; clamp needs it no lower than
  // the lower bound.
  currentPage = std::clamp(currentPage, 0, std::max(0, pageCount - 1));
}

void UUICenterOnChild::Update() {
  if (isDrag || !scrollRect) return;
  // At speed 8 a 1/60 s frame covers about 13% of the remaining way. A 0.2 s frame would give 1.6,
  // and the clamp makes it land on the page instead of overshooting.
  const float t = std::clamp(scrollSpeed * Time::deltaTime, 0.0f, 1.0f);
  const float from = scrollRect->horizontalNormalizedPosition();
  scrollRect->SetHorizontalNormalizedPosition(from + (targetPagePosition - from) * t);
}

void UUICenterOnChild::OnBeginDrag() { isDrag = true; }

void UUICenterOnChild::OnEndDrag() {
  isDrag = false;
  // With no page there is nowhere to go: the list stays where it is.
  if (pageArray.empty() || !scrollRect) return;
  // With five pages, a release at 0.6 picks page 2: 0.5 is 0.1 away, 0.75 is 0.15.
  const float at = scrollRect->horizontalNormalizedPosition();
  int nearest = 0;
  for (int i = 1; i < pageCount; ++i)
    if (std::abs(pageArray[size_t(i)] - at) < std::abs(pageArray[size_t(nearest)] - at))
      nearest = i; // strictly nearer: on a tie the lower page stays
  currentPage = nearest;
  targetPagePosition = pageArray[size_t(nearest)];
}

void UUICenterOnChild::ToLeft() {
  if (currentPage >= 1) SetCurrentPageIndex(currentPage - 1);
}

void UUICenterOnChild::ToRight() {
  if (currentPage < pageCount - 1) SetCurrentPageIndex(currentPage + 1);
}

void UUICenterOnChild::SetCurrentPageIndex(int index) {
  if (index < 0 || index >= pageCount) {
    Debug::LogWarning("UUICenterOnChild: page " + std::to_string(index) + " is not one of the " +
                      std::to_string(pageCount) + " pages");
    return;
  }
  currentPage = index;
  targetPagePosition = pageArray[size_t(index)];
}
