// The drawing back end: the one list of functions a platform provides to show a frame. Two
// implementations over SDL's renderer: the window's (accelerated, scaled to fit), and an
// offscreen software one used for headless screenshots and benchmarks; in the browser, one over
// WebGL.
#pragma once

#include "engine/image.h"
#include "engine/vec.h"

#include <cstdint>
#include <memory>

struct SDL_Renderer;
struct SDL_Window;

namespace engine {

class Texture;

/// One vertex of a textured, coloured triangle, in output pixels (origin top-left).
/// Same layout as SDL_Vertex, so batches go to the renderer without copying.
struct Vertex {
  float x, y;
  Color32 color;
  float u, v;
};
static_assert(sizeof(Vertex) == 20);

class RenderDevice {
public:
  virtual ~RenderDevice() = default;
  /// Output size in pixels (the logical screen).
  virtual int Width() const = 0;
  virtual int Height() const = 0;
  virtual void Begin(Color32 clear) = 0;
  /// Draws an indexed triangle list; a null texture draws solid colour.
  virtual void Draw(const Texture* texture, const Vertex* vertices, int vertexCount,
                    const int* indices, int indexCount) = 0;
  /// Ends the frame (shows it, for a window).
  virtual void End() = 0;
  /// The last frame's pixels.
  virtual bool ReadPixels(Image& out) = 0;
  /// Whether End shows the frame (a window) or keeps it for ReadPixels.
  virtual void SetPresentOnEnd(bool present) { (void)present; }
  /// Whether the device frees a picture's pixels once it holds its own copy (a game window,
  /// where nothing reads pictures back); it then keeps that copy while the picture lives, or,
  /// for a picture that can be made again, until it has not been drawn for a while.
  virtual void SetReleasePixels(bool release) { (void)release; }
  /// Draw calls submitted since Begin (a cost figure for benchmarks).
  virtual int DrawCalls() const = 0;
  /// Pictures and meshes drawn from a ready-made copy since Begin (software drawing).
  virtual int PrescaledDraws() const { return 0; }
};

/// Draws into a window's renderer at a fixed logical size (letter-boxed to fit).
std::unique_ptr<RenderDevice> CreateWindowRenderDevice(SDL_Window* window, int logicalWidth,
                                                       int logicalHeight);
/// Draws in memory with SDL's software renderer. An output larger than width x height (a
/// landscape screenshot) shows the drawing centred between dark bars; Width and Height stay
/// the drawing's own size.
std::unique_ptr<RenderDevice>
CreateOffscreenRenderDevice(int width, int height, int outputWidth = 0, int outputHeight = 0);

/// Draws with WebGL into the page's canvas whose context is current, at a fixed logical size
/// letter-boxed to fit the canvas as it is each frame (the web build only).
std::unique_ptr<RenderDevice> CreateWebGLRenderDevice(int logicalWidth, int logicalHeight);

} // namespace engine
