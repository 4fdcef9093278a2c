// The browser always draws into its page's canvas, and a screenshot reads the canvas; drawing
// in memory (the desktop's headless runs) has no second device here.
#include "engine/log.h"
#include "engine/render_device.h"

namespace engine {

std::unique_ptr<RenderDevice> CreateOffscreenRenderDevice(int, int, int, int, bool) {
  Debug::LogWarning("No drawing in memory in the browser: pictures come from the page's canvas");
  return nullptr;
}

} // namespace engine
