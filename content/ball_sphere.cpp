#include "content/ball_sphere.h"

#include "content/ball_looks.h"
#include "content/picture_makers.h"
#include "content/pictures.h"

#include <iterator>

namespace content {
namespace {

struct BallLook {
  const char* name;
  void (*paint)(Canvas&);
};

// The order is the catalogue's: a ball row's picture is "ball/<index>".
constexpr BallLook Looks[] = {
    {"Classic", PaintClassicBall}, {"Volley", PaintVolleyBall},   {"Soccer", PaintSoccerBall},
    {"Beach", PaintBeachBall},     {"Tennis", PaintTennisBall},   {"Gold", PaintGoldBall},
    {"Candy", PaintCandyBall},     {"Planet", PaintPlanetBall},   {"Melon", PaintWatermelonBall},
    {"8 Ball", PaintEightBall},    {"Smiley", PaintEmojiBall},    {"Neon", PaintNeonBall},
    {"Rainbow", PaintRainbowBall}, {"Pumpkin", PaintPumpkinBall},
};

Vec3 RotX(Vec3 v, float a) {
  const float c = std::cos(a), s = std::sin(a);
  return {v.x, c * v.y - s * v.z, s * v.y + c * v.z};
}
Vec3 RotY(Vec3 v, float a) {
  const float c = std::cos(a), s = std::sin(a);
  return {c * v.x + s * v.z, v.y, -s * v.x + c * v.z};
}
Vec3 RotZ(Vec3 v, float a) {
  const float c = std::cos(a), s = std::sin(a);
  return {c * v.x - s * v.y, s * v.x + c * v.y, v.z};
}

} // namespace

Turn MakeTurn(float degX, float degY, float degZ) {
  const float k = Pi / 180.f;
  auto apply = [&](Vec3 v) { return RotZ(RotY(RotX(v, degX * k), degY * k), degZ * k); };
  // Columns of the matrix are the turned unit axes; rows are what Apply dots with.
  const Vec3 cx = apply({1, 0, 0}), cy = apply({0, 1, 0}), cz = apply({0, 0, 1});
  Turn t;
  t.r0 = {cx.x, cy.x, cz.x};
  t.r1 = {cx.y, cy.y, cz.y};
  t.r2 = {cx.z, cy.z, cz.z};
  return t;
}

void SphereLight(const BallStyle& style, Vec3 view, float& shade, float& highlight) {
  // Key light from the upper left and in front; a cool fill keeps the far side from going flat.
  static const Vec3 light = Normalize({-0.45f, -0.62f, 0.64f});
  static const Vec3 half = Normalize(light + Vec3{0, 0, 1});
  const float diffuse = std::max(0.f, Dot(view, light));
  // Wrapped diffuse: the terminator is soft, as on a painted ball.
  const float wrapped = Clamp01((diffuse + 0.35f) / 1.35f);
  shade = style.ambient + (1.f - style.ambient) * wrapped;
  // A little bounce light along the lower right rim.
  const float rimLight = Clamp01(view.x * 0.5f + view.y * 0.7f) * (1 - view.z) * 0.25f;
  shade += rimLight;
  // Highlight: a tight-ish lobe, raised by squaring (no pow on the hot path).
  float h = Clamp01(Dot(view, half));
  float shine = h * h;
  shine *= shine;
  shine *= shine;
  shine *= shine; // h^16
  if (style.spread < 1) {
    shine *= shine; // h^32 for glossy looks
  }
  highlight = Clamp01(shine * style.gloss * 1.1f);
}

engine::Image MakeBall(int look) {
  if (look < 0 || look >= BallLookCount()) return {};
  Canvas canvas(BallPictureSize, BallPictureSize);
  Looks[look].paint(canvas);
  return canvas.TakeImage();
}

int BallLookCount() { return int(std::size(Looks)); }

const char* BallLookName(int i) {
  if (i < 0 || i >= BallLookCount()) return "";
  return Looks[i].name;
}

} // namespace content
