#include "engine/gradient.h"

#include <algorithm>
#include <cstdint>

namespace engine {

namespace {

// Truncates toward zero like an 8-bit colour lerp does, so a half step of 0 -> 255 gives 127.
uint8_t LerpChannel(uint8_t from, uint8_t to, float t) {
  return uint8_t(float(from) + (float(to) - float(from)) * t);
}

Color32 Lerp(Color32 a, Color32 b, float t) {
  return {LerpChannel(a.r, b.r, t), LerpChannel(a.g, b.g, t), LerpChannel(a.b, b.b, t),
          LerpChannel(a.a, b.a, t)};
}

} // namespace

void Gradient::OnEnable() { MarkGraphicDirty(); }
void Gradient::OnDisable() { MarkGraphicDirty(); }

void Gradient::LateUpdate() {
  if (topColor == appliedTop_ && bottomColor == appliedBottom_) return;
  MarkGraphicDirty();
}

void Gradient::MarkGraphicDirty() {
  // The graphic only rebuilds its mesh when something it draws changed; our colours are not
  // part of what it watches, so it has to be told.
  appliedTop_ = topColor;
  appliedBottom_ = bottomColor;
  if (auto* graphic = gameObject()->GetComponent<Graphic>()) graphic->SetVerticesDirty();
}

void Gradient::ModifyMesh(VertexHelper& vh) {
  std::vector<UIVertex> stream;
  vh.GetUIVertexStream(stream);
  ModifyVertices(stream);
  vh.Clear();
  vh.AddUIVertexTriangleStream(stream);
}

void Gradient::ModifyVertices(std::vector<UIVertex>& vertexList) const {
  if (vertexList.empty()) return;
  float bottom = vertexList[0].position.y;
  float top = bottom;
  for (size_t i = 1; i < vertexList.size(); ++i) {
    const float y = vertexList[i].position.y;
    if (y > top)
      top = y;
    else if (y < bottom)
      bottom = y;
  }
  const float height = top - bottom;
  for (UIVertex& v : vertexList) {
    // A mesh with no height (every vertex on one line) has no top to blend toward: it takes
    // the bottom colour, rather than dividing by zero.
    const float t = height > 0 ? std::clamp((v.position.y - bottom) / height, 0.0f, 1.0f) : 0.0f;
    v.color = Lerp(bottomColor, topColor, t);
  }
}

} // namespace engine
