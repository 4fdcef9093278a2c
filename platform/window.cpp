// What every window does alike: draw the scene through its device, show it or read it back.
#include "platform/window.h"

#include "engine/physics.h"
#include "engine/render.h"
#include "engine/render_device.h"

using namespace engine;

namespace platform {

void Window::Present() {
  Physics2D::BeginInterpolatedView();
  SceneRenderer::Render(device_);
  Physics2D::EndInterpolatedView();
}

bool Window::ReadPixels(Image& out) {
  // Drawn again without showing it, so the read sees this frame whatever the driver buffers.
  device_.SetPresentOnEnd(false);
  SceneRenderer::Render(device_);
  const bool ok = device_.ReadPixels(out);
  device_.SetPresentOnEnd(true);
  return ok;
}

} // namespace platform
