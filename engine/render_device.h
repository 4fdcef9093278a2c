// The drawing back end: the one list of functions a platform provides to show a frame. Two
// implementations over SDL's renderer: the window's (accelerated, scaled to fit; made by the
// desktop shell, engine/render_sdl.h), and an offscreen software one used for headless
// screenshots and benchmarks; in the browser, one over WebGL.
#pragma once

#include "engine/image.h"
#include "engine/vec.h"

#include <cstdint>
#include <memory>

namespace engine {

class Texture;

/// One vertex of a textured, coloured triangle, in logical pixels (origin top-left).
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
  /// The logical screen's size in pixels: what the scene draws in. The device places it in its
  /// output, scaled to fit where the output is a window of another size.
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
  /// Whether a frame waits for every picture it shows (a screenshot, a headless frame) rather
  /// than going without those not made yet (a window's frame).
  virtual bool WaitsForPictures() const { return true; }
  /// Draw calls submitted since Begin (a cost figure for benchmarks).
  virtual int DrawCalls() const = 0;
  /// Pictures and meshes drawn from a ready-made copy since Begin (software drawing).
  virtual int PrescaledDraws() const { return 0; }
  /// Whether a frame redraws only where it differs from the last one, on an output that keeps
  /// the last frame's pixels (software drawing). The pixels are those a full redraw gives.
  virtual void SetRedrawChangesOnly(bool on) { (void)on; }
  /// Output pixels the last frame drew (all of them, for a full redraw).
  virtual long long RedrawnPixels() const { return 0; }
};

/// Draws in memory with SDL's software renderer. An output larger than width x height (a
/// landscape screenshot) shows the drawing centred between dark bars; Width and Height stay
/// the drawing's own size. With `scaleToOutput`, the drawing is scaled to fit an output of any
/// size instead, exactly as a window drawn in software shows it.
std::unique_ptr<RenderDevice> CreateOffscreenRenderDevice(int width, int height,
                                                          int outputWidth = 0, int outputHeight = 0,
                                                          bool scaleToOutput = false);

/// Draws with WebGL into the page's canvas whose context is current, at a fixed logical size
/// letter-boxed to fit the canvas as it is each frame (the web build only).
std::unique_ptr<RenderDevice> CreateWebGLRenderDevice(int logicalWidth, int logicalHeight);

} // namespace engine
