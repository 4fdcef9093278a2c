// A sine and cosine that give the same bits on every build. The desktop's libm and the
// browser's differ in the last bit for some angles, and where a rotated parent places a body
// in the physics world, that bit is enough to make a replay part from its recording. So the
// physics side computes them here, from exact steps (fmod and floor are exact) and + - * on
// doubles, which IEEE arithmetic rounds the same everywhere. Drawing keeps std::sin/std::cos.
#pragma once

#include <cmath>

namespace engine {

struct SinCos {
  float sin = 0, cos = 1;
};

inline SinCos PortableSinCosDegrees(float degrees) {
  if (!std::isfinite(degrees)) return {NAN, NAN};
  // Into [-45, 45] degrees and a quarter turn count; both steps are exact.
  double d = std::fmod(double(degrees), 360.0);
  const double quarter = std::floor((d + 45.0) / 90.0);
  d -= quarter * 90.0;
  const double x = d * (3.14159265358979323846 / 180.0);
  const double x2 = x * x;
  // Taylor series to x^15 and x^14: within 1e-16 of the true value on [-pi/4, pi/4].
  double s = 1.0 / 1307674368000.0;
  s = s * -x2 + 1.0 / 6227020800.0;
  s = s * -x2 + 1.0 / 39916800.0;
  s = s * -x2 + 1.0 / 362880.0;
  s = s * -x2 + 1.0 / 5040.0;
  s = s * -x2 + 1.0 / 120.0;
  s = s * -x2 + 1.0 / 6.0;
  s = x - x * x2 * s;
  double c = 1.0 / 87178291200.0;
  c = c * -x2 + 1.0 / 479001600.0;
  c = c * -x2 + 1.0 / 3628800.0;
  c = c * -x2 + 1.0 / 40320.0;
  c = c * -x2 + 1.0 / 720.0;
  c = c * -x2 + 1.0 / 24.0;
  c = c * -x2 + 0.5;
  c = 1.0 - x2 * c;
  switch ((static_cast<int>(quarter) % 4 + 4) % 4) {
  case 1:
    return {float(c), float(-s)};
  case 2:
    return {float(-s), float(-c)};
  case 3:
    return {float(-c), float(s)};
  default:
    return {float(s), float(c)};
  }
}

} // namespace engine
