/*
 * Holds the heavier parts of the rasterizer: polygon distances, gradient lookup, canvas
 * compositing and repeatable noise. Shapes answer with a signed distance that the fill templates
 * turn into coverage, and paints give the colour blended there. Canvases hold premultiplied bytes
 * throughout, so layers combine with one formula for colour and alpha. TakeImage comes last,
 * because it converts those bytes to straight alpha and empties the canvas.
 */
#include "content/raster.h"

#include <cstring>

namespace content {

float Polygon::operator()(Vec2 p) const {
  // Distance to the nearest edge, signed by the even-odd crossing rule.
  const size_t n = pts.size();
  // Fewer than three points enclose nothing; the huge positive distance makes ForEachCovered skip
  // every tile.
  if (n < 3) return 1e9f;
  float best = 1e30f;
  bool inside = false;
  for (size_t i = 0, j = n - 1; i < n; j = i++) {
    const Vec2 a = pts[j], b = pts[i];
    const Vec2 e = b - a, w = p - a;
    const float len2 = Dot(e, e);
    const float h = len2 > 0 ? Clamp01(Dot(w, e) / len2) : 0;
    const Vec2 q = w - e * h;
    best = std::min(best, Dot(q, q));
    // One strict and one inclusive side make a vertex level with p count once for the two edges
    // passing through it. A horizontal edge fails the first test, so e.y is never zero in the
    // division.
    if ((a.y > p.y) != (b.y > p.y) && p.x < a.x + (p.y - a.y) * e.x / e.y) inside = !inside;
  }
  const float d = std::sqrt(best);
  return inside ? -d : d;
}

Box Polygon::Bounds() const {
  if (pts.empty()) return {};
  Box b{pts[0].x, pts[0].y, pts[0].x, pts[0].y};
  for (const Vec2& p : pts)
    b = Union(b, Box{p.x, p.y, p.x, p.y});
  return b;
}

RadialPolygon::RadialPolygon(Vec2 centre, std::vector<Vec2> points)
    : c(centre), pts(std::move(points)) {
  // Sorting must use the same FastAtan2 as the stored angles: the binary search per pixel relies
  // on their ascending order.
  std::sort(pts.begin(), pts.end(), [&](Vec2 a, Vec2 b) {
    return FastAtan2(a.y - c.y, a.x - c.x) < FastAtan2(b.y - c.y, b.x - c.x);
  });
  angles.reserve(pts.size());
  for (const Vec2& p : pts)
    angles.push_back(FastAtan2(p.y - c.y, p.x - c.x));
  box = Polygon{pts}.Bounds();
}

float RadialPolygon::operator()(Vec2 p) const {
  const size_t n = pts.size();
  if (n < 3) return 1e9f;
  // The edge whose angular span holds p: from point k-1 to point k (wrapping around).
  const float a = FastAtan2(p.y - c.y, p.x - c.x);
  // Past the last angle, upper_bound returns n and the remainder wraps it to 0: with 10 points, k
  // = 0 selects the edge from point 9 to point 0.
  const size_t k = size_t(std::upper_bound(angles.begin(), angles.end(), a) - angles.begin()) % n;
  // Indices may be negative here: with n = 10, i = -3 becomes 7.
  auto at = [&](long i) { return pts[size_t(((i % long(n)) + long(n)) % long(n))]; };
  const Vec2 ea = at(long(k) - 1), eb = at(long(k));
  // The centre counts as inside, so p is inside when it lies on the same side of this edge as c.
  const bool inside = Cross(eb - ea, p - ea) * Cross(eb - ea, c - ea) > 0;
  // The nearest edge lies close by in angle; two spans either side are enough for stars.
  float best = 1e30f;
  for (long i = long(k) - 3; i <= long(k) + 2; ++i) {
    const Vec2 s0 = at(i), s1 = at(i + 1);
    const Vec2 e = s1 - s0, w = p - s0;
    const float len2 = Dot(e, e);
    const float h = len2 > 0 ? Clamp01(Dot(w, e) / len2) : 0;
    const Vec2 q = w - e * h;
    best = std::min(best, Dot(q, q));
  }
  const float d = std::sqrt(best);
  return inside ? -d : d;
}

std::vector<Vec2> StarPoints(Vec2 c, float rOuter, float rInner, int n, float startRadians) {
  std::vector<Vec2> out;
  out.reserve(size_t(n) * 2);
  // Points are Pi / n apart: n = 5 gives 10 points, 36 degrees apart, with even ones on rOuter.
  for (int i = 0; i < 2 * n; ++i) {
    const float a = startRadians + Pi * float(i) / float(n);
    const float r = (i % 2 == 0) ? rOuter : rInner;
    out.push_back({c.x + r * std::cos(a), c.y + r * std::sin(a)});
  }
  return out;
}

Rgba SampleStops(const std::vector<ColorStop>& stops, float t) {
  if (stops.empty()) return White;
  if (t <= stops.front().at) return stops.front().color;
  for (size_t i = 1; i < stops.size(); ++i) {
    // Two stops at one position make a hard edge: with stops at 0, 0.5, 0.5 and 1, t = 0.5 takes
    // the second colour, while anything just above starts from the third.
    if (t <= stops[i].at) {
      const float span = stops[i].at - stops[i - 1].at;
      const float k = span > 0 ? (t - stops[i - 1].at) / span : 1;
      return Lerp(stops[i - 1].color, stops[i].color, k);
    }
  }
  return stops.back().color;
}

// Negative sizes become 0. px_ is sized from width_ and height_, so those must stay declared
// before it; zero bytes mean a transparent canvas.
Canvas::Canvas(int width, int height)
    : width_(std::max(width, 0)), height_(std::max(height, 0)),
      px_(size_t(width_) * size_t(height_) * 4, 0) {}

// Does nothing when the sizes differ. Opacity must stay within 0..1, or the sums can leave the
// byte range.
void Canvas::Draw(const Canvas& layer, float opacity) {
  if (layer.width_ != width_ || layer.height_ != height_) return;
  const size_t n = px_.size();
  for (size_t i = 0; i < n; i += 4) {
    const float a = float(layer.px_[i + 3]) * opacity;
    if (a <= 0) continue;
    const float k = 1 - a / 255.f;
    for (size_t c = 0; c < 4; ++c)
      px_[i + c] = uint8_t(float(layer.px_[i + c]) * opacity + float(px_[i + c]) * k + 0.5f);
  }
}

void Canvas::DrawEnlarged(const Canvas& layer, int factor, int x0, int y0) {
  if (factor < 1 || layer.width_ == 0 || layer.height_ == 0) return;
  const int w = layer.width_ * factor, h = layer.height_ * factor;
  const int xa = std::max(0, x0), xb = std::min(width_, x0 + w);
  const int ya = std::max(0, y0), yb = std::min(height_, y0 + h);
  if (xa >= xb || ya >= yb) return;
  // Where each destination column samples the layer (pixel centres line up), with an 8-bit
  // weight between the two source columns; the same for rows.
  struct Tap {
    int i, j;
    unsigned k;
  };
  auto tap = [factor](int d, int size) {
    // With factor 4, d = 6 gives s = 1.125: columns 1 and 2, with weight 32 of 256 on the latter.
    // At d = 0, s is -0.375, and the clamps leave column 0 alone.
    const float s = (float(d) + 0.5f) / float(factor) - 0.5f;
    const int i = std::clamp(FloorInt(s), 0, size - 1);
    const unsigned k = unsigned(Clamp01(s - float(i)) * 256.f + 0.5f);
    return Tap{i, std::min(i + 1, size - 1), std::min(k, 256u)};
  };
  std::vector<Tap> cols(size_t(xb - xa));
  for (int x = xa; x < xb; ++x)
    cols[size_t(x - xa)] = tap(x - x0, layer.width_);
  for (int y = ya; y < yb; ++y) {
    const Tap r = tap(y - y0, layer.height_);
    const uint8_t* top = layer.Pixel(0, r.i);
    const uint8_t* bottom = layer.Pixel(0, r.j);
    uint8_t* d = Pixel(xa, y);
    for (const Tap& c : cols) {
      const uint8_t *a = top + c.i * 4, *b = top + c.j * 4, *e = bottom + c.i * 4,
                    *f = bottom + c.j * 4;
      if ((a[3] | b[3] | e[3] | f[3]) == 0) { // nothing there: most of a sparse layer
        d += 4;
        continue;
      }
      unsigned v[4];
      for (int i = 0; i < 4; ++i) {
        const unsigned upper = a[i] * (256 - c.k) + b[i] * c.k,
                       lower = e[i] * (256 - c.k) + f[i] * c.k;
        // Two weightings by 256 scale the sum by 65536; adding 32768 before the shift rounds to
        // nearest.
        v[i] = (upper * (256 - r.k) + lower * r.k + 32768) >> 16;
      }
      if (v[3] != 0) {
        // Premultiplied "over": dst = src + dst·(1 − src alpha).
        const unsigned keep = 255 - v[3];
        for (int i = 0; i < 4; ++i)
          d[i] = uint8_t(std::min(255u, v[i] + (d[i] * keep + 127) / 255));
      }
      d += 4;
    }
  }
}

engine::Image Canvas::TakeImage() {
  engine::Image img;
  img.width = width_;
  img.height = height_;
  // Undo the premultiplication in place; opaque and empty pixels need nothing.
  const size_t n = size_t(width_) * size_t(height_);
  uint8_t* d = px_.data();
  for (size_t i = 0; i < n; ++i, d += 4) {
    const unsigned a = d[3];
    if (a == 255) continue;
    if (a == 0) {
      // Rounding can leave some colour under zero alpha, which has no straight value, so it is
      // cleared.
      d[0] = d[1] = d[2] = 0;
      continue;
    }
    const float k = 255.f / float(a);
    // Alpha 128 with a stored 64 gives 127.5, rounded to 128. The cap covers channels that
    // rounding pushed above their alpha.
    d[0] = uint8_t(std::min(float(d[0]) * k, 255.f) + 0.5f);
    d[1] = uint8_t(std::min(float(d[1]) * k, 255.f) + 0.5f);
    d[2] = uint8_t(std::min(float(d[2]) * k, 255.f) + 0.5f);
  }
  img.rgba = std::move(px_);
  // A moved-from vector has no promised contents, so it is cleared, and the zero sizes keep later
  // fills from touching pixels.
  px_.clear();
  width_ = height_ = 0;
  return img;
}

float Hash01(int x, int y, uint32_t seed) {
  uint32_t h = uint32_t(x) * 0x8da6b343u ^ uint32_t(y) * 0xd8163841u ^ seed * 0xcb1ab31fu;
  h ^= h >> 15;
  h *= 0x2c1b3c6du;
  h ^= h >> 12;
  h *= 0x297a2d39u;
  h ^= h >> 15;
  // The top 24 bits fit a float exactly, so the largest result is 16777215/16777216, still below
  // 1.
  return float(h >> 8) * (1.f / 16777216.f);
}

float Noise(float x, float y, uint32_t seed) {
  const int ix = FloorInt(x), iy = FloorInt(y);
  const float fx = float(ix), fy = float(iy);
  float tx = x - fx, ty = y - fy;
  // Eases the blend so its slope is zero at lattice lines and neighbouring cells join without
  // creases: 0.25 becomes 0.15625.
  tx = tx * tx * (3 - 2 * tx);
  ty = ty * ty * (3 - 2 * ty);
  const float a = Hash01(ix, iy, seed), b = Hash01(ix + 1, iy, seed);
  const float c = Hash01(ix, iy + 1, seed), d = Hash01(ix + 1, iy + 1, seed);
  return Mix(Mix(a, b, tx), Mix(c, d, tx), ty);
}

} // namespace content
