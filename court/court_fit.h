// How a court meets the screen: the screen-shape table, the camera that fits a court to any
// screen, and the wrap-around at the court's sides that every ball makes.
#pragma once

#include "engine/object.h"
#include "engine/render.h"

/// The hoop distance from the centre and the background's width scale chosen by a screen shape.
struct CourtShape {
  float hoopX;
  float bgScaleX;
};
/// The shape table for r = screen width / screen height. A court whose hoops are not placed by
/// the screen shape (the challenge) passes `narrowRow` false: screens between 0.4 and 0.5 then
/// take the default row instead of their own.
CourtShape ShapeOfScreen(float ratio, bool narrowRow = true);

/// Sets the court's background picture to the height scale 0.3 and the table's width scale,
/// widened where the view (r = its width / height) is wider than the picture is at that scale:
/// a few table rows (0.625, 0.65 to 0.7, a play area a pixel past 9:16) leave a strip of the
/// camera's plain colour at both sides otherwise.
void ScaleBackground(engine::GameObject* background, float tableScaleX, float ratio);

/// What a court needs to show, in world units: its height from the centre to the top, the half
/// width that must stay whole in view (hoops and backboards), and how far past the visible side
/// a ball goes before it wraps (it is out of sight first).
struct CourtExtent {
  float halfHeight;
  float halfWidth;
  float wrapPastEdge;
};

/// How a court fits a screen of this shape: the camera's half height, the half width it then
/// shows, and the wrap-around limit just past that edge (world units). The camera zooms out
/// where the court's width would otherwise be cut by the screen's sides.
struct CourtFit {
  float halfHeight;
  float halfWidth;
  float wrapLimit;
};
CourtFit FitCourt(const CourtExtent& court, int screenWidth, int screenHeight);
/// The main camera over a fitted court, its centre `y` world units above the court's centre.
engine::Camera* MakeCourtCamera(const CourtFit& fit, float y);

/// The wrap-around: a ball past -posBatas while heading toward -x reappears at +posBatas (and
/// the other way round), at depth 0. A ball leaving on the side it is not heading for stays.
void WrapAcrossSides(engine::Transform& ball, float posBatas, bool kanan);
