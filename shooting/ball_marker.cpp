/*
 * Keeps a marker at the screen's top edge, following the ball sideways, while the whole ball is
 * above the view.
 */
#include "shooting/ball_marker.h"

#include "engine/device.h"
#include "engine/render.h"

#include <algorithm>

using namespace engine;

void BallMarker::LateUpdate() {
  Camera* cam = Camera::main();
  if (!ball || !marker || !canvas || !cam) return;
  const Vec3 p = ball->position();
  const Vec2 lowest = cam->WorldToScreenPoint({p.x, p.y - ballRadius, 0});
  const bool above = lowest.y > float(Screen::height);
  if (marker->activeSelf() != above) marker->SetActive(above);
  if (!above) return;
  Vec2 local;
  const float x = std::clamp(lowest.x, 0.0f, float(Screen::width));
  UI::ScreenPointToLocalPointInRectangle(canvas, {x, float(Screen::height)}, cam, local);
  if (auto* rt = marker->GetComponent<RectTransform>()) {
    const float halfWidth = rt->sizeDelta.x / 2;
    const float width = canvas->rect().width;
    // The max keeps the bounds in order, which std::clamp requires: a 60-wide marker on a 40-wide
    // canvas gives 30 and 30, not 30 and 10.
    local.x = std::clamp(local.x, halfWidth, std::max(halfWidth, width - halfWidth));
    rt->anchoredPosition = {local.x, local.y - edgeGap};
  }
}
