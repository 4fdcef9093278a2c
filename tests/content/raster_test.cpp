#include "content/raster.h"

#include <cmath>
#include <gtest/gtest.h>

using namespace content;

namespace {

double AlphaSum(const engine::Image& img) {
  double sum = 0;
  for (size_t i = 3; i < img.rgba.size(); i += 4)
    sum += img.rgba[i] / 255.0;
  return sum;
}

TEST(RasterTest, CircleCoverageMatchesItsAreaWithPartialEdges) {
  // Off-grid centres and radii: coverage must add up to the true area, edges must be partial.
  struct Case {
    float cx, cy, r;
  };
  for (const Case& c :
       {Case{32.f, 32.f, 20.f}, Case{31.3f, 33.7f, 12.45f}, Case{40.5f, 20.25f, 7.8f}}) {
    Canvas canvas(64, 64);
    Fill(canvas, Circle{{c.cx, c.cy}, c.r}, White);
    const engine::Image img = canvas.TakeImage();
    EXPECT_NEAR(AlphaSum(img), Pi * c.r * c.r, Pi * c.r * c.r * 0.01) << c.r;
    int partial = 0;
    for (int y = 0; y < 64; ++y)
      for (int x = 0; x < 64; ++x) {
        const float d = std::hypot(x + 0.5f - c.cx, y + 0.5f - c.cy) - c.r;
        const uint8_t a = img.At(x, y)[3];
        if (d < -1) {
          EXPECT_EQ(a, 255);
        } else if (d > 1) {
          EXPECT_EQ(a, 0);
        }
        partial += a > 0 && a < 255;
      }
    EXPECT_GT(partial, int(4 * c.r)); // roughly the circumference
  }
}

TEST(RasterTest, TranslucentPaintKeepsItsColourThroughTheImage) {
  // Premultiplied inside, straight outside: a half-transparent red must come out as pure red
  // at half alpha, and red over blue as their mix, opaque.
  Canvas canvas(10, 4);
  Fill(canvas, RoundRect{{2, 2}, {2, 2}, 0}, Rgba{1, 0, 0, 0.5f});
  Fill(canvas, RoundRect{{7, 2}, {2, 2}, 0}, Rgba{0, 0, 1, 1});
  Fill(canvas, RoundRect{{7, 2}, {2, 2}, 0}, Rgba{1, 0, 0, 0.5f});
  const engine::Image img = canvas.TakeImage();
  const uint8_t* a = img.At(1, 1);
  EXPECT_EQ(a[0], 255);
  EXPECT_EQ(a[1], 0);
  EXPECT_EQ(a[2], 0);
  EXPECT_NEAR(a[3], 128, 1);
  const uint8_t* b = img.At(6, 1);
  EXPECT_NEAR(b[0], 128, 1);
  EXPECT_NEAR(b[2], 127, 1);
  EXPECT_EQ(b[3], 255);
  EXPECT_EQ(img.At(4, 0)[3], 0) << "nothing drawn between the two squares";
}

TEST(RasterTest, ShapeDistancesAreSignedAndExactWhereItMatters) {
  // Inside negative, outside positive, and the right magnitude a few pixels out: the tile
  // skipping in Fill relies on that.
  EXPECT_NEAR((RoundRect{{0, 0}, {10, 5}, 2})(Vec2{15, 0}), 5, 1e-4);
  EXPECT_NEAR((RoundRect{{0, 0}, {10, 5}, 2})(Vec2{0, 0}), -5, 1e-4);
  EXPECT_NEAR((Capsule{{0, 0}, {10, 0}, 2})(Vec2{5, 6}), 4, 1e-4);
  EXPECT_NEAR((Capsule{{0, 0}, {10, 0}, 2})(Vec2{-3, 0}), 1, 1e-4);
  EXPECT_NEAR((Ellipse{{0, 0}, 8, 8})(Vec2{11, 0}), 3, 1e-4);
  EXPECT_NEAR((Ellipse{{0, 0}, 20, 5})(Vec2{0, 7}), 2, 0.2);
  const Polygon tri{{{0, 0}, {10, 0}, {0, 10}}};
  EXPECT_LT(tri(Vec2{2, 2}), 0);
  EXPECT_NEAR(tri(Vec2{-3, 5}), 3, 1e-4);
  EXPECT_NEAR((Arc{{0, 0}, 10, 0, Pi / 2, 1})(Vec2{0, -10}), std::sqrt(200.f) - 1, 1e-3)
      << "a point beyond the arc's ends measures to the nearer end";
}

TEST(RasterTest, RadialPolygonAgreesWithTheGeneralPolygon) {
  // The fast star lookup must give the same inside/outside answer and distances as the
  // exact polygon everywhere that is not right on an edge.
  const Vec2 c{50, 50};
  for (int points : {4, 5, 14}) {
    const std::vector<Vec2> star = StarPoints(c, 45, 18, points, -Pi / 2);
    const Polygon exact{star};
    const RadialPolygon fast{c, star};
    for (int y = 0; y < 100; y += 3)
      for (int x = 0; x < 100; x += 3) {
        const Vec2 p{x + 0.25f, y + 0.75f};
        const float e = exact(p), f = fast(p);
        if (std::abs(e) < 0.5f) continue;
        ASSERT_EQ(e < 0, f < 0) << points << " at " << x << "," << y;
        if (std::abs(e) < 8) {
          EXPECT_NEAR(f, e, 0.05f) << points << " at " << x << "," << y;
        }
      }
  }
}

TEST(RasterTest, SoftEdgesSpreadButKeepTheTotal) {
  // Soft shadows widen the edge ramp; the amount of paint must stay that of the shape.
  Canvas sharp(64, 64), soft(64, 64);
  Fill(sharp, Circle{{32, 32}, 12}, White);
  Fill(soft, Circle{{32, 32}, 12}, White, 10);
  const engine::Image a = sharp.TakeImage(), b = soft.TakeImage();
  EXPECT_NEAR(AlphaSum(b), AlphaSum(a), AlphaSum(a) * 0.05);
  EXPECT_GT(b.At(32 + 15, 32)[3], 0) << "a soft edge reaches past the shape";
  EXPECT_EQ(a.At(32 + 15, 32)[3], 0);
  EXPECT_LT(b.At(32 + 9, 32)[3], 255) << "and fades inside it";
}

TEST(RasterTest, EnlargedLayerLinesUpAndBlendsOver) {
  // A half-size layer doubled must land where the full-size one would, and composite "over".
  Canvas small(16, 16);
  Fill(small, RoundRect{{8, 8}, {4, 4}, 0}, Rgba{1, 0, 0, 1});
  Canvas big(40, 40);
  Fill(big, RoundRect{{20, 20}, {20, 20}, 0}, Rgba{0, 0, 1, 1});
  big.DrawEnlarged(small, 2, 4, 4);
  const engine::Image img = big.TakeImage();
  const uint8_t* centre = img.At(20, 20); // layer (8, 8) → 4 + 16
  EXPECT_EQ(centre[0], 255);
  EXPECT_EQ(centre[2], 0);
  EXPECT_EQ(img.At(5, 5)[2], 255) << "outside the red square the blue shows";
  EXPECT_EQ(img.At(5, 5)[0], 0);
  const uint8_t* edge = img.At(12, 20); // on the square's enlarged left edge (4 + 2·4)
  EXPECT_GT(edge[0], 40);
  EXPECT_GT(edge[2], 40);
  EXPECT_EQ(edge[3], 255);
}

} // namespace
