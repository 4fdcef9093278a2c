/*
 * Draws a frame: the main camera gives the world-to-pixel matrix, the active renderers are sorted
 * and put their shapes into a DrawList, and the list passes them to the device in batches, one for
 * each run of equal texture. Cameras and renderers join static lists in Awake and leave them in
 * OnDestroy. Those lists hold plain pointers, so OnDestroy must run before the object is freed.
 */
#include "engine/render.h"

#include "engine/device.h"

#include <algorithm>

namespace engine {
namespace {

std::vector<Renderer2D*>& Renderers() {
  static std::vector<Renderer2D*> list;
  return list;
}

std::vector<Camera*>& Cameras() {
  static std::vector<Camera*> list;
  return list;
}

} // namespace

// ---------------------------------------------------------------- DrawList

void DrawList::Quad(const Texture* texture, const Vec2 c[4], const Vec2 uv[4], Color32 color) {
  // Flush draws with texture_, so waiting shapes must go out before it changes.
  if (texture != texture_) Flush();
  texture_ = texture;
  const int base = int(vertices_.size());
  for (int i = 0; i < 4; ++i)
    vertices_.push_back({c[i].x, c[i].y, color, uv[i].x, uv[i].y});
  // Two triangles share the diagonal from corner 0 to corner 2. With one quad already waiting,
  // base is 4 and the indices are 4, 5, 6, 4, 6, 7.
  for (int i : {0, 1, 2, 0, 2, 3})
    indices_.push_back(base + i);
}

void DrawList::Mesh(const Texture* texture, const Vertex* v, int count, const int* idx,
                    int indexCount) {
  if (texture != texture_) Flush();
  texture_ = texture;
  const int base = int(vertices_.size());
  vertices_.insert(vertices_.end(), v, v + count);
  for (int i = 0; i < indexCount; ++i)
    indices_.push_back(base + idx[i]);
}

void DrawList::Flush() {
  if (!vertices_.empty())
    device_.Draw(texture_, vertices_.data(), int(vertices_.size()), indices_.data(),
                 int(indices_.size()));
  vertices_.clear();
  indices_.clear();
}

// ---------------------------------------------------------------- Camera

Camera* Camera::main() {
  // Of several active cameras, the one that woke first wins.
  for (Camera* c : Cameras())
    if (c->isActiveAndEnabled()) return c;
  return nullptr;
}

void Camera::Awake() { Cameras().push_back(this); }
void Camera::OnDestroy() { std::erase(Cameras(), this); }

Affine2D Camera::WorldToPixels(int w, int h) const {
  // orthographicSize is half the view's height in world units: 5 on a target 1000 pixels high
  // gives 100 pixels per unit.
  const float ppu = float(h) / (2.0f * orthographicSize);
  Vec3 cam = const_cast<Camera*>(this)->transform().position();
  // A vibration shakes the view for a moment (the desktop's stand-in for the motor).
  if (float shake = Device::ShakeTimeLeft(); shake > 0) {
    // Fades with the time left: 0.5 moves the view by at most 0.03 units per axis. Only the local
    // copy moves, not the transform.
    const float a = shake * 0.06f;
    cam.x += a * std::sin(shake * 140.0f);
    cam.y += a * std::cos(shake * 110.0f);
  }
  const float rot = const_cast<Camera*>(this)->transform().rotation();
  // pixels = flipY * scale(ppu) * rotate(-rot) * translate(-cam)
  return Affine2D::Translate(w * 0.5f, h * 0.5f) * Affine2D::Scale(ppu, -ppu) *
         Affine2D::RotateDegrees(-rot) * Affine2D::Translate(-cam.x, -cam.y);
}

Vec2 Camera::WorldToScreenPoint(Vec3 world) const {
  const Vec2 p = WorldToPixels(Screen::width, Screen::height).Apply(world.xy());
  // Pixels count y down from the top, screen points up from the bottom: 100 becomes 620 at height
  // 720.
  return {p.x, float(Screen::height) - p.y};
}

Vec3 Camera::ScreenToWorldPoint(Vec2 s) const {
  const Vec2 p = WorldToPixels(Screen::width, Screen::height)
                     .Inverse()
                     .Apply({s.x, float(Screen::height) - s.y});
  return {p.x, p.y, 0};
}

// ---------------------------------------------------------------- Renderers

void Renderer2D::Awake() { Renderers().push_back(this); }
void Renderer2D::OnDestroy() { std::erase(Renderers(), this); }

void SpriteRenderer::Draw(DrawList& list, const Affine2D& toPixels) {
  if (!sprite || !sprite->texture || color.a == 0) return;
  // One nonzero part is enough to replace the sprite's own size, so both should be set.
  const Vec2 sz = (size.x != 0 || size.y != 0) ? size : sprite->WorldSize();
  const Vec2 pivot = sprite->pivot;
  const float x0 = -pivot.x * sz.x, y0 = -pivot.y * sz.y;
  const Affine2D m = toPixels * transform().LocalToWorld();
  const Vec2 corners[4] = {m.Apply({x0, y0}), m.Apply({x0 + sz.x, y0}),
                           m.Apply({x0 + sz.x, y0 + sz.y}), m.Apply({x0, y0 + sz.y})};
  float u0 = 0, u1 = 1, v0 = 1, v1 = 0; // texture rows run top to bottom
  if (flipX) std::swap(u0, u1);
  if (flipY) std::swap(v0, v1);
  const Vec2 uvs[4] = {{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}};
  list.Quad(sprite->texture.get(), corners, uvs, color);
}

void SceneRenderer::Render(RenderDevice& device) {
  waits_ = device.WaitsForPictures();
  Camera* cam = Camera::main();
  device.Begin(cam ? cam->backgroundColor : Color32{0, 0, 0, 255});
  {
    DrawList list(device);
    if (cam) {
      const Affine2D toPixels = cam->WorldToPixels(device.Width(), device.Height());
      std::vector<Renderer2D*> visible;
      visible.reserve(Renderers().size());
      for (Renderer2D* r : Renderers())
        if (r->isActiveAndEnabled()) visible.push_back(r);
      // Stable, so renderers of equal order keep their Awake order from frame to frame.
      std::stable_sort(visible.begin(), visible.end(),
                       [](const Renderer2D* a, const Renderer2D* b) {
                         return a->sortingOrder < b->sortingOrder;
                       });
      for (Renderer2D* r : visible)
        r->Draw(list, toPixels);
    }
    // Canvases come after the sprites, and are drawn even without a camera.
    if (drawCanvases) drawCanvases(list, device.Width(), device.Height());
  }
  device.End();
}

} // namespace engine
