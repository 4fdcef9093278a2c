/*
 * Lays out a court's scenery from the fitted view: the zoomed backdrop, a floor wide and deep
 * enough for the screen, the ball's shadow and the pickups. The floor's picture and its physics
 * body are separate objects that share only the floor line, so the look can grow with the view
 * while collisions stay the same.
 */
#include "court/court_pieces.h"

#include "court/hoop.h"
#include "engine/follower.h"
#include "engine/tween_targets.h"

#include <algorithm>

using namespace engine;

GameObject* MakeCourtBackdrop(const CourtFit& fit, float designHalfHeight, SpritePtr picture) {
  GameObject* court = GameObject::Create("Court");
  const float zoom = fit.halfHeight / designHalfHeight;
  // A view with half height 1.5 against a design of 1.2 scales the parent by 1.25, and the
  // background's own scale multiplies that.
  court->transform().SetLocalScale({zoom, zoom, 1});
  GameObject* bg = MakeSprite(court, "GameBg", "court/background", {}, CourtOrder::Background);
  bg->GetComponent<SpriteRenderer>()->sprite = std::move(picture);
  return bg;
}

void MakeCourtFloor(const FloorLook& look, const CourtFit& fit, float viewBottom, Vec2 body,
                    PhysicsMaterial2D material) {
  // The picture reaches a little below the view, so no edge of it ever shows.
  const float floorTop = look.top + look.overlap, floorBottom = viewBottom - 0.02f;
  // With top -1, overlap 0.1 and viewBottom -1.48 the picture runs from -0.9 to -1.5: at least 0.6
  // high, centred at -1.2 or lower.
  MakeSprite(nullptr, "Floor", "court/floor",
             {std::max(look.minSize.x, 2 * fit.halfWidth + look.overhang),
              std::max(look.minSize.y, floorTop - floorBottom)},
             CourtOrder::Floor,
             {0, std::min(look.top - look.centreBelow, (floorTop + floorBottom) / 2), 0});
  GameObject* ground = GameObject::Create("Ground");
  ground->tag = "Ground";
  ground->transform().SetPosition({0, look.top - body.y / 2, 0});
  auto* box = ground->AddComponent<BoxCollider2D>();
  box->size = body;
  box->material = material;
}

void MakeBallShadow(GameObject* ball, Vec2 size, float y, float maxMag) {
  GameObject* shadow =
      MakeSprite(nullptr, "BallShadow", "ui/shadow", size, CourtOrder::Shadow, {0, y, 0});
  auto* follow = shadow->AddComponent<Follower>();
  follow->target = ball;
  follow->isBallShadow = true;
  follow->maxMag = maxMag;
}

GameObject* MakePickup(GameObject* parent, float radius, float iconSize, float bob) {
  GameObject* pickup = GameObject::Create("Whistle", parent);
  pickup->tag = "Whistle";
  auto* trigger = pickup->AddComponent<CircleCollider2D>();
  trigger->isTrigger = true;
  trigger->radius = radius;
  GameObject* icon =
      MakeSprite(pickup, "Icon", "whistle", {iconSize, iconSize}, CourtOrder::Pickup);
  // Only the icon moves; the trigger on the parent keeps its place.
  DOLocalMove(icon->transform(), {0, bob, 0}, 0.8f)
      ->SetEase(Ease::InOutQuad)
      .SetLoops(-1, LoopType::Yoyo);
  return pickup;
}
