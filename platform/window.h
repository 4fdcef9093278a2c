// The desktop window: an SDL window showing the portrait screen scaled to fit, its renderer,
// and the event pump that feeds the input layer.
#pragma once

#include "engine/render_device.h"

#include <memory>

struct SDL_Window;

namespace platform {

class Window {
public:
  static std::unique_ptr<Window> Open(int logicalWidth, int logicalHeight);
  ~Window();
  /// Feeds this frame's events to the input layer; false when the window was closed.
  bool PumpEvents();
  /// Draws the frame and shows it.
  void Present();
  /// The pixels of the frame last shown in the window.
  bool ReadPixels(engine::Image& out);

private:
  SDL_Window* window_ = nullptr;
  std::unique_ptr<engine::RenderDevice> device_;
};

} // namespace platform
