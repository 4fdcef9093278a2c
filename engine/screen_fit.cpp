#include "engine/screen_fit.h"

#include <algorithm>
#include <cmath>

namespace engine {

// The same steps and single-precision arithmetic as SDL's letterboxing, so a page and a
// desktop window put the picture on the same pixels.
ScreenFit FitLogicalScreen(int outW, int outH, int logW, int logH) {
  ScreenFit fit{0, 0, std::max(outW, 1), std::max(outH, 1), 1.0f};
  if (logW <= 0 || logH <= 0 || outW <= 0 || outH <= 0) return fit;
  const float want = float(logW) / float(logH), real = float(outW) / float(outH);
  if (std::fabs(want - real) < 0.0001f) {
    fit.scale = float(outW) / float(logW);
  } else if (want > real) {
    // Wider than the output: bars above and below.
    fit.scale = float(outW) / float(logW);
    fit.h = int(std::floor(float(logH) * fit.scale));
    fit.y = (outH - fit.h) / 2;
  } else {
    // Narrower than the output: bars at the sides.
    fit.scale = float(outH) / float(logH);
    fit.w = int(std::floor(float(logW) * fit.scale));
    fit.x = (outW - fit.w) / 2;
  }
  return fit;
}

Vec2 OutputToLogical(const ScreenFit& fit, Vec2 p) {
  return {(p.x - float(fit.x)) / fit.scale, (p.y - float(fit.y)) / fit.scale};
}

CanvasFit FitCanvas(double cssW, double cssH, int outW, int outH, int logW, int logH) {
  CanvasFit c{FitLogicalScreen(outW, outH, logW, logH)};
  // A canvas not laid out yet has no CSS size: its pixels stand for themselves.
  if (cssW > 0 && cssH > 0 && std::isfinite(cssW) && std::isfinite(cssH)) {
    c.outputPerCssX = float(double(outW) / cssW);
    c.outputPerCssY = float(double(outH) / cssH);
  }
  return c;
}

void CanvasPixelSize(double cssW, double cssH, double ratio, int maxSide, int& w, int& h) {
  if (!std::isfinite(ratio) || ratio <= 0) ratio = 1;
  auto side = [&](double css) {
    const double px = std::isfinite(css) ? std::round(css * ratio) : 1;
    return int(std::clamp(px, 1.0, double(std::max(maxSide, 1))));
  };
  w = side(cssW);
  h = side(cssH);
}

void ShrinkToFit(int& w, int& h, int maxSide) {
  const int longest = std::max(w, h);
  if (longest <= maxSide || longest <= 0) return;
  const double k = double(maxSide) / double(longest);
  w = std::max(1, int(std::lround(w * k)));
  h = std::max(1, int(std::lround(h * k)));
}

} // namespace engine
