// What every court lays out around its hoops and balls: the draw order of its world sprites,
// the backdrop, the floor and its body, the shadow under a ball and the whistle pickups.
#pragma once

#include "court/court_fit.h"
#include "engine/object.h"
#include "engine/physics.h"
#include "engine/render.h"
#include "engine/vec.h"

/// Draw order of the courts' world sprites; the hoops draw their own parts between Shadow and
/// Burst.
namespace CourtOrder {
inline constexpr int Background = -100;
inline constexpr int Floor = -90;
inline constexpr int Line = -5; // the challenge's swinging line
inline constexpr int Obstacle = -4;
inline constexpr int Shadow = 3;
inline constexpr int Ball = 6;
inline constexpr int Pickup = 7;
inline constexpr int Burst = 14;
} // namespace CourtOrder

/// The court's backdrop: `picture` under a "Court" parent that carries the camera's zoom
/// (the view's half height against `designHalfHeight`). The manager scales the background to
/// the screen shape. Returns the background ("GameBg").
engine::GameObject* MakeCourtBackdrop(const CourtFit& fit, float designHalfHeight,
                                      engine::SpritePtr picture);

/// How a court's floor looks, world units: the picture reaches `overlap` over the floor line
/// and `overhang` wider than the view, is at least `minSize`, and its centre sits at least
/// `centreBelow` under the line.
struct FloorLook {
  float top; // the floor line the balls rest on
  float overlap;
  float overhang;
  engine::Vec2 minSize;
  float centreBelow;
};
/// The floor picture down to the view's bottom edge, and the floor's body ("Ground", `body`
/// large, its top on the floor line).
void MakeCourtFloor(const FloorLook& look, const CourtFit& fit, float viewBottom, engine::Vec2 body,
                    engine::PhysicsMaterial2D material);

/// The shadow that follows `ball` along the floor, `y` its height, fading out as the ball
/// rises `maxMag` above it.
void MakeBallShadow(engine::GameObject* ball, engine::Vec2 size, float y, float maxMag);

/// A whistle pickup under `parent` (none: the scene's root): a trigger tagged "Whistle" and
/// its icon, bobbing up `bob` and back every 0.8 s.
engine::GameObject* MakePickup(engine::GameObject* parent, float radius, float iconSize, float bob);
