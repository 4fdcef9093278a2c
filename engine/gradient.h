// A colour effect for interface graphics: shades the graphic from its bottom edge to its top
// edge, replacing the colours its vertices had.
#pragma once

#include "engine/object.h"
#include "engine/ui.h"

#include <vector>

namespace engine {

class Gradient : public Component, public MeshModifier {
public:
  Color32 topColor{255, 255, 255, 255};
  Color32 bottomColor{0, 0, 0, 255};

  void OnEnable() override;
  void OnDisable() override;
  /// Picks up colours changed since the last rebuild.
  void LateUpdate() override;

  /// Called by the graphic on the same object each time its mesh is rebuilt.
  void ModifyMesh(VertexHelper& vh) override;
  /// Colours each vertex by its height between the lowest and the highest vertex of the list.
  void ModifyVertices(std::vector<UIVertex>& vertexList) const;

private:
  void MarkGraphicDirty();
  Color32 appliedTop_{255, 255, 255, 255};
  Color32 appliedBottom_{0, 0, 0, 255};
};

} // namespace engine
