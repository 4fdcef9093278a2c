// The game's window: the portrait screen shown scaled to fit what it is given (a desktop window,
// a page's canvas), its render device, and the event pump that feeds the input layer. Each back
// end (window_sdl.cpp, window_web.cpp) provides Open, PumpEvents and its Impl; drawing is shared
// (window.cpp). Nothing here names a back end.
#pragma once

#include "engine/image.h"

#include <memory>

namespace engine {
class RenderDevice;
}

namespace platform {

class Window {
public:
  /// Opens the window for a logical screen of this size (bars are added around the portrait
  /// play area when it is wider); nullptr, with one log line, when there is none to open. A
  /// window size of 0 fits the screen to the display (a desktop; a page's canvas has its own).
  static std::unique_ptr<Window> Open(int logicalWidth, int logicalHeight, int windowWidth = 0,
                                      int windowHeight = 0);
  /// The logical size that shows one logical pixel on each output pixel of the whole window
  /// (a page's canvas as the browser lays it out); false where the window sizes itself to the
  /// game instead (the desktop).
  static bool PreferredSize(int& width, int& height);
  ~Window();
  /// Feeds the events since the last call to the input layer; false when the window was closed.
  bool PumpEvents();
  /// Draws the frame and shows it.
  void Present();
  /// The pixels of the frame last shown, at the size the window shows them.
  bool ReadPixels(engine::Image& out);

  struct Impl; // the back end's own state

private:
  Window(std::unique_ptr<Impl> impl, engine::RenderDevice& device);
  std::unique_ptr<Impl> impl_;
  engine::RenderDevice& device_; // owned by impl_
};

} // namespace platform
