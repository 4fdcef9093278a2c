#include "court/court_fit.h"

#include "engine/render.h"

#include <algorithm>

using namespace engine;

CourtShape ShapeOfScreen(float r, bool narrowRow) {
  // The first five are exact single-precision equalities; the open ranges compare 0.56, 0.6,
  // 0.65 and 0.4 in double precision and 0.7 and 0.5 in single precision, as the game always has.
  const double rd = r;
  if (r == 0.5625f) return {0.346f, 0.3f};
  if (r == 0.5f) return {0.26f, 0.27f};
  if (r == 0.75f) return {0.62f, 0.4f};
  if (r == 0.6f) return {0.41f, 0.32f};
  if (r == 0.625f) return {0.44f, 0.33f};
  if (rd > 0.56 && rd < 0.6) return {0.346f, 0.3f};
  if (rd > 0.65 && r < 0.7f) return {0.5f, 0.35f};
  if (narrowRow && rd > 0.4 && r < 0.5f) return {0.2f, 0.35f};
  return {0.346f, 0.3f};
}

void ScaleBackground(GameObject* bg, float tableScaleX, float r) {
  if (!bg) return;
  constexpr float HeightScale = 0.3f;
  float x = tableScaleX;
  const auto* look = bg->GetComponent<SpriteRenderer>();
  if (look && look->sprite && look->sprite->height() > 0) {
    // At the height scale the picture fills the view's height; its width then covers a view of
    // its own shape, stretched by the width scale against the height scale.
    const float pictureRatio = float(look->sprite->width()) / float(look->sprite->height());
    const float cover = HeightScale * r / pictureRatio;
    if (cover > x) x = cover * 1.004f; // and a hair more, so no edge pixel is left half bare
  }
  bg->transform().SetLocalScale({x, HeightScale, 1});
}

CourtFit FitCourt(const CourtExtent& court, int screenWidth, int screenHeight) {
  const float aspect = float(screenWidth) / float(screenHeight);
  CourtFit fit{};
  fit.halfHeight = std::max(court.halfHeight, court.halfWidth / aspect);
  fit.halfWidth = fit.halfHeight * aspect;
  fit.wrapLimit = fit.halfWidth + court.wrapPastEdge;
  return fit;
}

Camera* MakeCourtCamera(const CourtFit& fit, float y) {
  GameObject* camObj = GameObject::Create("Main Camera");
  camObj->transform().SetPosition({0, y, -10});
  auto* cam = camObj->AddComponent<Camera>();
  cam->orthographicSize = fit.halfHeight;
  cam->backgroundColor = {30, 42, 90, 255}; // the sky behind every court
  return cam;
}

void WrapAcrossSides(Transform& ball, float posBatas, bool kanan) {
  const Vec3 p = ball.position();
  if (p.x < -posBatas && !kanan)
    ball.SetPosition({posBatas, p.y, 0});
  else if (p.x > posBatas && kanan)
    ball.SetPosition({-posBatas, p.y, 0});
}
