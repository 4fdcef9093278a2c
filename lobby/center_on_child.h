// Paging of the shop's horizontal list: the list rests on one page at a time. Dragging moves
// it freely; on release it eases to the nearest page, and the arrows step one page.
#pragma once

#include "engine/object.h"

#include <vector>

namespace engine {
class ScrollRect;
}

class UUICenterOnChild : public engine::Component {
public:
  float scrollSpeed = 8;                    // 1/s: share of the way to the page covered per second
  engine::GameObject* uUIGrid = nullptr;    // the scroll content; its children are the pages
  engine::ScrollRect* scrollRect = nullptr; // on the same object, found when created
  std::vector<float> pageArray;             // normalized position of each page
  float targetPagePosition = 0;
  bool isDrag = false;
  int pageCount = 0;
  int currentPage = 0;

  void Awake() override;
  void OnEnable() override;
  void Update() override;

  /// Rebuilds the page positions from the pages present now.
  void InitPageArray();
  void OnBeginDrag();
  void OnEndDrag();
  void ToLeft();
  void ToRight();
  int GetCurrentPageIndex() const { return currentPage; }
  /// index in [0, pageCount); anything else is refused with one log line.
  void SetCurrentPageIndex(int index);
  int GetTotalPages() const { return pageCount; }
};
