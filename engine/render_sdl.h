// The desktop window's drawing back end, over SDL's renderer. Only a shell that owns an SDL
// window makes one; everything else draws through the general contract (engine/render_device.h).
#pragma once

#include "engine/render_device.h"

#include <memory>

struct SDL_Window;

namespace engine {

/// Draws into a window's renderer: the logical screen scaled to fit the window's pixels as they
/// are each frame (bars on the spare sides), accelerated where the system can, else in software.
/// Frames are drawn at the window's own resolution, so a smaller window costs less.
std::unique_ptr<RenderDevice> CreateWindowRenderDevice(SDL_Window* window, int logicalWidth,
                                                       int logicalHeight);

} // namespace engine
