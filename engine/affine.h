// A 2D affine transform (rotation, scale and translation in the plane), for composing the
// transforms of the object tree and of the canvas.
#pragma once

#include "engine/portable_trig.h"
#include "engine/vec.h"

#include <cmath>

namespace engine {

struct Affine2D {
  // | a c tx |
  // | b d ty |
  float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

  static Affine2D Translate(float x, float y) { return {1, 0, 0, 1, x, y}; }
  static Affine2D Scale(float sx, float sy) { return {sx, 0, 0, sy, 0, 0}; }
  static Affine2D RotateDegrees(float degrees) {
    const float r = degrees * 3.14159265358979f / 180.0f;
    const float cs = std::cos(r), sn = std::sin(r);
    return {cs, sn, -sn, cs, 0, 0};
  }
  static Affine2D Rotate(SinCos r) { return {r.cos, r.sin, -r.sin, r.cos, 0, 0}; }
  /// Translation, then rotation, then scale applied to a point: T * R * S.
  static Affine2D TRS(Vec2 t, float degrees, Vec2 s) {
    return Translate(t.x, t.y) * RotateDegrees(degrees) * Scale(s.x, s.y);
  }
  /// TRS with the sine and cosine every build computes alike (for what feeds the physics).
  static Affine2D PortableTRS(Vec2 t, float degrees, Vec2 s) {
    return Translate(t.x, t.y) * Rotate(PortableSinCosDegrees(degrees)) * Scale(s.x, s.y);
  }

  friend Affine2D operator*(const Affine2D& m, const Affine2D& n) {
    return {m.a * n.a + m.c * n.b, m.b * n.a + m.d * n.b,          m.a * n.c + m.c * n.d,
            m.b * n.c + m.d * n.d, m.a * n.tx + m.c * n.ty + m.tx, m.b * n.tx + m.d * n.ty + m.ty};
  }
  Vec2 Apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
  Vec2 ApplyVector(Vec2 v) const { return {a * v.x + c * v.y, b * v.x + d * v.y}; }
  Affine2D Inverse() const {
    const float det = a * d - b * c;
    if (det == 0) return {};
    const float id = 1.0f / det;
    Affine2D r{d * id, -b * id, -c * id, a * id, 0, 0};
    r.tx = -(r.a * tx + r.c * ty);
    r.ty = -(r.b * tx + r.d * ty);
    return r;
  }
  /// Rotation of the x axis, in degrees.
  float RotationDegrees() const { return std::atan2(b, a) * 180.0f / 3.14159265358979f; }
  Vec2 ScaleFactors() const {
    const float det = a * d - b * c;
    const float sx = std::sqrt(a * a + b * b);
    return {sx, sx == 0 ? 0 : det / sx};
  }
};

} // namespace engine
