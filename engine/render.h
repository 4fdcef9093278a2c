// What the scene draws: the camera, world sprites and the per-frame draw walk.
// World renderers draw first (by sorting order, then creation order), canvases on top.
#pragma once

#include "engine/object.h"
#include "engine/render_device.h"
#include "engine/texture.h"

#include <vector>

namespace engine {

/// Gathers triangles and hands them to the device in batches of one texture.
class DrawList {
public:
  explicit DrawList(RenderDevice& device) : device_(device) {}
  ~DrawList() { Flush(); }
  /// corners: bottom-left, bottom-right, top-right, top-left, in output pixels.
  void Quad(const Texture* texture, const Vec2 corners[4], const Vec2 uvs[4], Color32 color);
  void Mesh(const Texture* texture, const Vertex* vertices, int count, const int* indices,
            int indexCount);
  void Flush();
  RenderDevice& device() { return device_; }

private:
  RenderDevice& device_;
  const Texture* texture_ = nullptr;
  std::vector<Vertex> vertices_;
  std::vector<int> indices_;
};

class Camera : public Component {
public:
  float orthographicSize = 1.0f; // half the view height, world units
  Color32 backgroundColor{30, 42, 90, 255};

  static Camera* main();
  void Awake() override;
  void OnDestroy() override;

  /// World point to output pixels (origin top-left) for an output of w x h.
  Affine2D WorldToPixels(int w, int h) const;
  /// World point to screen pixels with y from the bottom (the input convention).
  Vec2 WorldToScreenPoint(Vec3 world) const;
  Vec3 ScreenToWorldPoint(Vec2 screenFromBottom) const;
};

/// Base of world-space drawables.
class Renderer2D : public Component {
public:
  int sortingOrder = 0;
  void Awake() override;
  void OnDestroy() override;
  virtual void Draw(DrawList& list, const Affine2D& worldToPixels) = 0;
};

class SpriteRenderer : public Renderer2D {
public:
  SpritePtr sprite;
  Color32 color{255, 255, 255, 255};
  bool flipX = false;
  bool flipY = false;
  /// Drawn size in world units; zero uses the sprite's own size.
  Vec2 size{};
  void Draw(DrawList& list, const Affine2D& worldToPixels) override;
};

class SceneRenderer {
public:
  /// Draws the whole frame: clear, world, canvases.
  static void Render(RenderDevice& device);
  /// Canvases draw through this hook (set by the UI module).
  static inline void (*drawCanvases)(DrawList&, int width, int height) = nullptr;
  /// Whether the frame being drawn, or else the last one, waits for every picture it shows
  /// (true before any frame). Where it does not, a text changed is drawn on a worker and shown
  /// once ready.
  static bool WaitsForPictures() { return waits_; }

private:
  static inline bool waits_ = true;
};

} // namespace engine
