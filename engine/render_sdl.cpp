// Both render devices are SDL renderers; they differ only in where the pixels go.
#include "engine/render_sdl.h"

#include "engine/log.h"
#include "engine/render_device.h"
#include "engine/screen_fit.h"
#include "engine/soft_mesh.h"
#include "engine/soft_pixels.h"
#include "engine/soft_stretch.h"
#include "engine/texture.h"
#include "engine/texture_cache.h"

#include <SDL.h>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <memory>
#include <unordered_map>
#include <vector>

namespace engine {
namespace {

// Pictures are made in scratch canvases several times their size, on the workers' heaps; once
// their pixels are let go the C library keeps that memory for later unless asked to give it
// back, and a long session would carry it to the end.
constexpr size_t ReturnAfterBytes = 1 << 20;
// Pictures are made ahead for a whole scene, hidden panels included. Where the device keeps its
// own copies, those still unshown this long after they were made let their pixels go (they are
// made again, the same, when first shown): a panel is 4 MB that most games never open.
constexpr double UnshownSeconds = 10;
constexpr long long UnshownCheckFrames = 60;

constexpr int OwnMappingBytes = 128 * 1024;

// A window's frame copies at most about this much of a large picture into its texture (a
// panel is 4 MB, several milliseconds to upload): the rest follows in the next frames, and the
// picture shows once it is all there.
constexpr size_t UploadSliceBytes = 1 << 20;

void ReturnFreedMemory() {
#ifdef __GLIBC__
  malloc_trim(0);
#endif
}

static_assert(sizeof(SDL_Vertex) == sizeof(Vertex));

// How the logical screen reaches the output: at its own size, centred (an offscreen picture, a
// landscape screenshot between bars), or scaled to fit whatever size the output has now (a
// window, which the player may resize).
enum class Placement { Centred, Scaled };

class SdlRenderDevice : public RenderDevice {
public:
  SdlRenderDevice(SDL_Renderer* r, SDL_Surface* surface, int w, int h, Placement placement)
      : r_(r), surface_(surface), w_(w), h_(h), placement_(placement) {
    Place();
    SDL_RendererInfo info{};
    software_ = SDL_GetRendererInfo(r, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    // SDL's software renderer blits fastest between pictures of the screen's own layout, and
    // blends a plain-colour mesh through a scratch picture in the screen's format (ARGB8888
    // when the screen has no alpha): its pictures and kept drawings use that format.
    const Uint32 screen = surface_ ? surface_->format->format
                          : SDL_RenderGetWindow(r)
                              ? SDL_GetWindowPixelFormat(SDL_RenderGetWindow(r))
                              : Uint32(SDL_PIXELFORMAT_UNKNOWN);
    if (SDL_ISPIXELFORMAT_ALPHA(screen) && SDL_BITSPERPIXEL(screen) == 32) softFormat_ = screen;
    opaqueFormat_ = screen == SDL_PIXELFORMAT_RGB888 ? screen : softFormat_;
    Pixels layout;
    ownLayout_ = LayoutOf(screen, layout);
    // A window drawn in software keeps its last frame in its own pixels: a frame need only
    // redraw what changed. What the system shows of it is sent again whenever it was uncovered.
    if (software_ && !surface_ && SDL_RenderGetWindow(r)) {
      SetRedrawChangesOnly(true);
      SDL_AddEventWatch(&SdlRenderDevice::WatchWindow, this);
      watching_ = true;
    }
  }
  ~SdlRenderDevice() override {
    if (watching_) SDL_DelEventWatch(&SdlRenderDevice::WatchWindow, this);
    for (auto& [id, t] : cache_)
      SDL_DestroyTexture(t.handle);
    for (Prescaled& p : prescaled_)
      SDL_DestroyTexture(p.handle);
    for (Kept& k : kept_)
      SDL_DestroyTexture(k.handle);
    for (Tint& t : tinted_)
      if (t.handle) SDL_DestroyTexture(t.handle);
    for (auto& [id, s] : slicing_)
      SDL_DestroyTexture(s.handle);
    if (r_) SDL_DestroyRenderer(r_);
    if (surface_) SDL_FreeSurface(surface_);
  }

  int Width() const override { return w_; }
  int Height() const override { return h_; }

  void Begin(Color32 c) override {
    firstOfScene_ = sceneStart_.Begin();
    drawCalls_ = 0;
    prescaledDraws_ = 0;
    ++frame_;
    seenBefore_.swap(seenNow_);
    seenNow_.clear();
    meshesBefore_.swap(meshesNow_);
    meshesNow_.clear();
    Place();
    clip_ = {0, 0, view_.w, view_.h};
    if (changesOnly_) {
      // The frame is drawn at its end, once it is known what differs from the last one.
      clear_ = c;
      before_.swap(now_);
      now_.clear();
      usedBefore_.swap(usedNow_);
      usedNow_.clear();
      vertices_.clear();
      indices_.clear();
      return;
    }
    Clear(c);
  }

  // The bars, if any, and the drawing's own area in the clear colour.
  void Clear(Color32 c) {
    if (barred_) {
      DrawBars();
      SDL_SetRenderDrawColor(r_, c.r, c.g, c.b, c.a);
      SDL_RenderFillRect(r_, nullptr);
      return;
    }
    SDL_SetRenderDrawColor(r_, c.r, c.g, c.b, c.a);
    SDL_RenderClear(r_);
  }

  // The bars, then the drawing's own area, which clips everything drawn after.
  void DrawBars() {
    SDL_RenderSetViewport(r_, nullptr);
    SDL_SetRenderDrawColor(r_, BarColor.r, BarColor.g, BarColor.b, 255);
    SDL_RenderClear(r_);
    SDL_RenderSetViewport(r_, &view_);
    const SDL_Rect area{0, 0, view_.w, view_.h};
    SDL_RenderSetClipRect(r_, &area);
  }

  void Draw(const Texture* texture, const Vertex* v, int nv, const int* idx, int ni) override {
    if (nv <= 0) return;
    Cached* c = texture ? Upload(*texture) : nullptr;
    if (texture && !c) return; // not ready yet (or nothing to draw): this frame goes without it
    if (scaled_) {
      // The logical screen scaled into the output's own pixels: a smaller window has fewer
      // pixels to fill, and every picture is stretched once, straight to its size on screen.
      scratch_.assign(v, v + nv);
      for (Vertex& s : scratch_)
        s.x *= scaleX_, s.y *= scaleY_;
      v = scratch_.data();
    }
    if (changesOnly_)
      Record(c, v, nv, idx, ni);
    else
      DrawNow(c, v, nv, idx, ni);
    ++drawCalls_;
  }

  void End() override {
    if (changesOnly_) Redraw();
    if (!surface_ && present_) Present();
    if (surface_) unshown_.clear(); // nothing to show them on
    if (releasePixels_ && frame_ % UnshownCheckFrames == 0)
      releasedBytes_ += Sprites::ReleaseUnshown(UnshownSeconds);
    if (releasedBytes_ >= ReturnAfterBytes) {
      releasedBytes_ = 0;
      ReturnFreedMemory();
    }
    std::erase_if(prescaled_, [&](Prescaled& p) {
      if (frame_ - p.lastFrame < 60) return false;
      SDL_DestroyTexture(p.handle);
      return true;
    });
    std::erase_if(tinted_, [&](Tint& t) {
      if (frame_ - t.lastFrame < (t.handle ? 60 : 2)) return false;
      if (t.handle) SDL_DestroyTexture(t.handle);
      return true;
    });
    std::erase_if(slicing_, [&](auto& s) {
      if (frame_ - s.second.lastFrame < 60) return false;
      SDL_DestroyTexture(s.second.handle);
      return true;
    });
    std::erase_if(kept_, [&](Kept& k) {
      if (frame_ - k.lastFrame < 60) return false;
      SDL_DestroyTexture(k.handle);
      return true;
    });
    if (frame_ % SweepEveryFrames == 0)
      SweepTextures(cache_, frame_, [&](Cached& c) {
        SDL_DestroyTexture(c.handle);
        releasedBytes_ += c.bytes;
      });
  }

  bool ReadPixels(Image& out) override {
    if (surface_) {
      const int sw = surface_->w, sh = surface_->h;
      out = Image(sw, sh);
      SDL_LockSurface(surface_);
      const bool ok =
          SDL_ConvertPixels(sw, sh, surface_->format->format, surface_->pixels, surface_->pitch,
                            SDL_PIXELFORMAT_RGBA32, out.rgba.data(), sw * 4) == 0;
      SDL_UnlockSurface(surface_);
      return ok;
    }
    // The window shows the logical screen scaled: read what it shows, bars too, at its size.
    out = Image(outW_, outH_);
    SDL_RenderSetViewport(r_, nullptr);
    const bool ok =
        SDL_RenderReadPixels(r_, nullptr, SDL_PIXELFORMAT_RGBA32, out.rgba.data(), outW_ * 4) == 0;
    if (barred_) SDL_RenderSetViewport(r_, &view_);
    return ok;
  }

  int DrawCalls() const override { return drawCalls_; }
  int PrescaledDraws() const override { return prescaledDraws_; }
  void SetPresentOnEnd(bool present) override { present_ = present; }
  void SetReleasePixels(bool release) override { releasePixels_ = release; }
  bool WaitsForPictures() const override { return !releasePixels_ || !present_; }
  void SetRedrawChangesOnly(bool on) override {
    // Only software drawing keeps its pixels between frames; an accelerated renderer may hand
    // back any of its buffers. And only our own stretches give a pixel the same colour in any
    // piece of a frame: SDL's depend on the clip, so a screen they draw redraws all of it.
    changesOnly_ = on && OwnStretches() && ownLayout_;
    redrawAll_ = true;
  }
  long long RedrawnPixels() const override { return redrawnPixels_; }

private:
  struct Cached : TextureUse {
    SDL_Texture* handle = nullptr;
    bool opaque = false; // every pixel has full alpha: drawn without blending when the tint is
                         // opaque
    bool round = false;  // looks the same at any angle (software drawing only)
    bool solid = false;  // one pixel: stretched, one colour
    bool bands = false;  // every row one colour (software drawing only)
    Color32 texel;       // that pixel
    int w = 0, h = 0;
    uint64_t id = 0;
  };

  static constexpr int QuadIndices[6] = {0, 1, 2, 0, 2, 3};

  // Draws in output pixels, at once.
  void DrawNow(Cached* c, const Vertex* v, int nv, const int* idx, int ni) {
    SDL_Texture* t = c ? c->handle : nullptr;
    // Upright quads of one colour go through the renderer's copy path, which the software
    // renderer blits far faster than it fills triangles; anything else is drawn as triangles.
    if (t && IsQuadList(idx, nv, ni)) {
      for (int q = 0; q < nv; q += 4)
        if (!Outside(v + q, 4) && !CopyQuad(*c, v + q) && !OwnMesh(c, v + q, 4, QuadIndices, 6))
          SDL_RenderGeometry(r_, t, reinterpret_cast<const SDL_Vertex*>(v + q), 4, QuadIndices, 6);
    } else if (!Outside(v, nv) && !OwnMesh(c, v, nv, idx, ni) &&
               !(software_ && DrawKept(c, v, nv, idx, ni))) {
      SDL_RenderGeometry(r_, t, reinterpret_cast<const SDL_Vertex*>(v), nv, idx, ni);
    }
  }

  // A picture of one colour a row (the strip behind the header) is, stretched, a run of one
  // colour a row: blended a row at a time, four pixels to a step.
  bool DrawnInBands(const Cached& c, float x0, float y0, float x1, float y1, float v0, float v1,
                    SDL_Color col) {
    Pixels screen;
    if (placement_ != Placement::Scaled || !ScreenPixels(screen)) return false;
    const PixelRect clip{clip_.x, clip_.y, clip_.w, clip_.h};
    const PixelRect to{int(x0), int(y0), int(x1 - x0), int(y1 - y0)};
    return WithPicture(c, [&](const Pixels& picture) {
      return DrawBands(screen, clip, picture, v0, v1, to, {col.r, col.g, col.b, col.a});
    });
  }

  // Triangles drawn by our own loop straight into the screen's pixels, where SDL's software
  // renderer would fill each through a scratch picture at tens of nanoseconds a pixel. Only for
  // a scaled screen (a window, and the devices standing in for one): a centred picture (a
  // headless screenshot) keeps SDL's own pixels.
  bool OwnMesh(const Cached* c, const Vertex* v, int nv, const int* idx, int ni) {
    Pixels screen;
    if (placement_ != Placement::Scaled || !ScreenPixels(screen)) return false;
    const PixelRect clip{clip_.x, clip_.y, clip_.w, clip_.h};
    if (!c) return DrawMesh(screen, clip, {}, v, nv, idx, ni);
    if (c->solid) return DrawMesh(screen, clip, {nullptr, c->texel}, v, nv, idx, ni);
    return WithPicture(*c, [&](const Pixels& picture) {
      return DrawMesh(screen, clip, {&picture, {}}, v, nv, idx, ni);
    });
  }

  static constexpr Color32 BarColor{10, 10, 22, 255};

  static bool IsQuadList(const int* idx, int nv, int ni) {
    if (nv % 4 != 0 || ni != nv / 4 * 6) return false;
    for (int i = 0; i < ni; ++i)
      if (idx[i] != (i / 6) * 4 + QuadIndices[i % 6]) return false;
    return true;
  }

  /// Whether every vertex lies beyond one edge of the output (or is not a number): such
  /// shapes draw nothing, and a body far off the court never reaches the rasterizer.
  bool Outside(const Vertex* v, int n) const {
    bool left = true, right = true, above = true, below = true;
    for (int i = 0; i < n; ++i) {
      if (!std::isfinite(v[i].x) || !std::isfinite(v[i].y)) return true;
      left = left && v[i].x < 0;
      right = right && v[i].x > float(view_.w);
      above = above && v[i].y < 0;
      below = below && v[i].y > float(view_.h);
    }
    return left || right || above || below;
  }

  // Corners come bottom-left, bottom-right, top-right, top-left, possibly mirrored.
  bool CopyQuad(const Cached& c, const Vertex* q) {
    const SDL_Color col{q[0].color.r, q[0].color.g, q[0].color.b, q[0].color.a};
    for (int i = 1; i < 4; ++i)
      if (!(q[i].color == q[0].color)) return false;
    const bool upright =
        q[0].y == q[1].y && q[2].y == q[3].y && q[0].x == q[3].x && q[1].x == q[2].x;
    // A view turned by half a turn is upright too, but the sine of pi is not quite 0 in floats:
    // the corners miss each other by a ten-thousandth of a pixel. Drawn as two triangles, the
    // software renderer maps each half of a stretched picture a little differently and a seam
    // runs along the diagonal; so such corners are made one, on a 1/64 pixel grid (a side a
    // hair short of a whole pixel would lose that pixel).
    if (!upright) {
      auto near = [](float a, float b) { return std::abs(a - b) < 1.0f / 256; };
      auto grid = [](float a, float b) { return std::round((a + b) * 32) / 64; };
      if (near(q[0].y, q[1].y) && near(q[2].y, q[3].y) && near(q[0].x, q[3].x) &&
          near(q[1].x, q[2].x)) {
        Vertex snapped[4] = {q[0], q[1], q[2], q[3]};
        snapped[0].y = snapped[1].y = grid(q[0].y, q[1].y);
        snapped[2].y = snapped[3].y = grid(q[2].y, q[3].y);
        snapped[0].x = snapped[3].x = grid(q[0].x, q[3].x);
        snapped[1].x = snapped[2].x = grid(q[1].x, q[2].x);
        return CopyQuad(c, snapped);
      }
    }
    const bool sameUv =
        q[0].v == q[1].v && q[2].v == q[3].v && q[0].u == q[3].u && q[1].u == q[2].u;
    Vertex turned[4];
    if ((!upright || !sameUv) && TurnedRound(c, q, turned)) return CopyQuad(c, turned);
    if (!upright || !sameUv) return false;
    if (col.a == 0) return true;
    float x0 = q[0].x, x1 = q[1].x, y0 = q[3].y, y1 = q[0].y;
    float u0 = q[0].u, u1 = q[1].u, v0 = q[3].v, v1 = q[0].v;
    int flip = SDL_FLIP_NONE;
    if (x1 < x0) std::swap(x0, x1), std::swap(u0, u1);
    if (y1 < y0) std::swap(y0, y1), std::swap(v0, v1);
    if (scaled_) {
      // Scaled edges fall between pixels, and the renderer cuts a rectangle's place and size
      // to whole pixels each on its own: pieces that meet (a sliced panel) could leave a seam.
      // Edges rounded alike always meet.
      x0 = std::round(x0), x1 = std::round(x1), y0 = std::round(y0), y1 = std::round(y1);
      if (x1 <= x0 || y1 <= y0) return true;
    }
    if (c.solid && software_ && placement_ == Placement::Scaled)
      return FillSolid(c, x0, y0, x1, y1, col);
    if (c.bands && DrawnInBands(c, x0, y0, x1, y1, v0, v1, col)) return true;
    if (OwnStretches() && InReach(x0, y0, x1, y1)) {
      // The whole stretch, mirrored as it comes, before clipping: each pixel of it is the same
      // whatever part is drawn, and a shaking view moves it unchanged.
      if (u1 < u0) std::swap(u0, u1), flip |= SDL_FLIP_HORIZONTAL;
      if (v1 < v0) std::swap(v0, v1), flip |= SDL_FLIP_VERTICAL;
      const SDL_Rect whole = PicturePart(c, u0, v0, u1, v1);
      const SDL_FRect to{x0, y0, x1 - x0, y1 - y0};
      const bool scaled = to.w != float(whole.w) || to.h != float(whole.h);
      // Only a picture that sets its pixels is drawn from a ready-stretched copy: SDL copies
      // it 1:1 in half the time of a stretch, where blending a copy costs more than stretching.
      if (scaled && flip == SDL_FLIP_NONE && c.opaque && SameColor(col, {255, 255, 255, 255}) &&
          DrawPrescaled(c, whole, to, col))
        return true;
      Blit(c, whole, to, col, flip);
      return true;
    }
    if (software_ && u0 < u1 && v0 < v1) {
      // The whole stretch, before clipping: a shaking view moves it, and it stays the same.
      const SDL_Rect whole = PicturePart(c, u0, v0, u1, v1);
      const SDL_FRect to{x0, y0, x1 - x0, y1 - y0};
      const bool scaled = to.w != float(whole.w) || to.h != float(whole.h);
      if (scaled && DrawPrescaled(c, whole, to, col)) return true;
      // Stretched whole, as its copy will be: SDL then clips the stretched picture, not the
      // stretch, and the first frames look as the later ones.
      if (scaled && to.w * to.h <= float(MaxPrescaledScreens * view_.w * view_.h)) {
        Blit(c, whole, to, col, SDL_FLIP_NONE);
        return true;
      }
    }
    // Clipped to the output first (with the picture's part to match): the renderer works in
    // ints, and a quad reaching far past the screen was dropped or misdrawn.
    const float cx0 = std::max(x0, 0.0f), cx1 = std::min(x1, float(view_.w));
    const float cy0 = std::max(y0, 0.0f), cy1 = std::min(y1, float(view_.h));
    if (cx1 <= cx0 || cy1 <= cy0) return true;
    const float du = (u1 - u0) / (x1 - x0), dv = (v1 - v0) / (y1 - y0);
    u0 += (cx0 - x0) * du, u1 -= (x1 - cx1) * du;
    v0 += (cy0 - y0) * dv, v1 -= (y1 - cy1) * dv;
    x0 = cx0, x1 = cx1, y0 = cy0, y1 = cy1;
    if (u1 < u0) std::swap(u0, u1), flip |= SDL_FLIP_HORIZONTAL;
    if (v1 < v0) std::swap(v0, v1), flip |= SDL_FLIP_VERTICAL;
    const SDL_Rect src = PicturePart(c, u0, v0, u1, v1);
    const SDL_FRect dst{x0, y0, x1 - x0, y1 - y0};
    Blit(c, src, dst, col, flip);
    return true;
  }

  // The picture's pixels between texture places (u0, v0) and (u1, v1), the first below the
  // second, rounded to whole pixels and at least one.
  static SDL_Rect PicturePart(const Cached& c, float u0, float v0, float u1, float v1) {
    return {int(u0 * c.w + 0.5f), int(v0 * c.h + 0.5f), std::max(1, int((u1 - u0) * c.w + 0.5f)),
            std::max(1, int((v1 - v0) * c.h + 0.5f))};
  }

  // A round picture (a soft dot) looks the same at any angle, and SDL's software renderer fills
  // a turned square at several times the cost of an upright one: a whole round picture on a
  // square is drawn upright, on the same centre and side.
  bool TurnedRound(const Cached& c, const Vertex* q, Vertex* out) const {
    if (!software_ || !c.round) return false;
    for (int i = 0; i < 4; ++i)
      if ((q[i].u != 0 && q[i].u != 1) || (q[i].v != 0 && q[i].v != 1)) return false;
    const float ax = q[1].x - q[0].x, ay = q[1].y - q[0].y;
    const float bx = q[3].x - q[0].x, by = q[3].y - q[0].y;
    const float a2 = ax * ax + ay * ay, b2 = bx * bx + by * by;
    // A square (sides alike and at a right angle) whose corners take the picture's corners
    // in turn: the mirrored or turned picture of a round one is the same.
    if (a2 <= 0 || std::abs(a2 - b2) > 0.01f * a2 || std::abs(ax * bx + ay * by) > 0.01f * a2 ||
        std::abs(q[2].x - q[1].x - bx) > 0.5f || std::abs(q[2].y - q[1].y - by) > 0.5f ||
        (q[0].u == q[2].u) || (q[0].v == q[2].v) || (q[1].u == q[3].u) || (q[1].v == q[3].v))
      return false;
    const float cx = (q[0].x + q[2].x) / 2, cy = (q[0].y + q[2].y) / 2;
    const float half = std::sqrt(a2) / 2;
    const float xs[4] = {cx - half, cx + half, cx + half, cx - half};
    const float ys[4] = {cy + half, cy + half, cy - half, cy - half};
    const float us[4] = {0, 1, 1, 0}, vs[4] = {1, 1, 0, 0};
    for (int i = 0; i < 4; ++i)
      out[i] = {xs[i], ys[i], q[0].color, us[i], vs[i]};
    return true;
  }

  // Whether a square picture is round: clear outside its circle, and the same turned by an
  // eighth of a turn (within a few levels, as a soft dot is; a four-point star is not).
  static bool IsRound(const Image& img) {
    const int n = img.width;
    if (n != img.height || n < 8 || n > 512) return false;
    const float c = n / 2.0f, k = std::sqrt(0.5f);
    for (int y = 0; y < n; ++y)
      for (int x = 0; x < n; ++x) {
        const float dx = x + 0.5f - c, dy = y + 0.5f - c;
        const uint8_t* p = img.At(x, y);
        if (dx * dx + dy * dy > c * c) {
          if (p[3] > 2) return false;
          continue;
        }
        const int tx = int(c + (dx - dy) * k), ty = int(c + (dx + dy) * k);
        const uint8_t* t = img.At(std::clamp(tx, 0, n - 1), std::clamp(ty, 0, n - 1));
        // Colours weighed by their alpha: a clear pixel's colour does not show.
        for (int i = 0; i < 4; ++i) {
          const int pw = i == 3 ? p[3] : p[i] * p[3] / 255, tw = i == 3 ? t[3] : t[i] * t[3] / 255;
          if (std::abs(pw - tw) > RoundTolerance) return false;
        }
      }
    return true;
  }
  static bool EveryRowOneColour(const Image& img) {
    for (int y = 0; y < img.height; ++y) {
      const uint8_t* row = img.At(0, y);
      for (int x = 1; x < img.width; ++x)
        if (std::memcmp(row, img.At(x, y), 4) != 0) return false;
    }
    return true;
  }
  static constexpr int RoundTolerance = 24; // levels between neighbouring pixels of a soft dot

  // A one-pixel picture stretched (a dimming veil, a bar) is a rectangle of one colour: SDL's
  // software renderer fills and blends one in place, where a stretch first makes a scratch
  // picture of the whole area, every frame.
  bool FillSolid(const Cached& c, float x0, float y0, float x1, float y1, SDL_Color col) {
    const float w = float(view_.w), h = float(view_.h);
    const SDL_Rect area{int(std::round(std::clamp(x0, 0.0f, w))),
                        int(std::round(std::clamp(y0, 0.0f, h))), 0, 0};
    SDL_Rect fill = area;
    fill.w = int(std::round(std::clamp(x1, 0.0f, w))) - area.x;
    fill.h = int(std::round(std::clamp(y1, 0.0f, h))) - area.y;
    if (fill.w <= 0 || fill.h <= 0) return true;
    const Color32 t = c.texel;
    const SDL_Color fillCol{Uint8(t.r * col.r / 255), Uint8(t.g * col.g / 255),
                            Uint8(t.b * col.b / 255), Uint8(t.a * col.a / 255)};
    const bool opaque = t.a == 255 && col.a == 255;
    if (!opaque && BlendFill(fill, fillCol)) return true;
    SDL_SetRenderDrawColor(r_, fillCol.r, fillCol.g, fillCol.b, fillCol.a);
    SDL_SetRenderDrawBlendMode(r_, opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    const bool ok = SDL_RenderFillRect(r_, &fill) == 0;
    SDL_SetRenderDrawBlendMode(r_, SDL_BLENDMODE_BLEND);
    return ok;
  }

  // A dimming veil over the whole screen, blended by SDL a pixel at a time, took 13 ms at
  // 1440x2560. The same sums (SDL's own, to the last bit), two channels of a pixel in each
  // 32-bit word, let the compiler do several pixels at once: 2.4 ms. Only for the screen
  // itself, in the 32-bit layouts it comes in; else false.
  bool BlendFill(SDL_Rect fill, SDL_Color col) {
    Pixels screen;
    if (!ScreenPixels(screen)) return false;
    const uint32_t a = col.a, keep = 255 - a;
    const uint32_t r = col.r * a / 255, g = col.g * a / 255, b = col.b * a / 255;
    const uint32_t add =
        (screen.alpha ? a << 24 : 0) | r << screen.rShift | g << screen.gShift | b << screen.bShift;
    // SDL leaves the unused byte 0.
    const uint32_t mask = screen.alpha ? 0xffffffffu : 0x00ffffffu;
    if (!SDL_IntersectRect(&fill, &clip_, &fill)) return true;
    const SDL_Rect all{0, 0, screen.w, screen.h};
    if (!SDL_IntersectRect(&fill, &all, &fill)) return true;
    InHalves((long long)fill.w * fill.h, fill.h, [&](int y0, int y1) {
      for (int y = y0; y < y1; ++y)
        BlendRow(screen.Row(fill.y + y) + fill.x, fill.w, keep, add, mask);
    });
    return true;
  }

  // The screen's own pixels, from the drawing's top-left corner, with everything asked of SDL
  // so far drawn into them; false where they cannot be reached (an accelerated renderer, a
  // picture being drawn into, a layout other than the 32-bit ones SDL gives a window or a
  // picture in memory).
  bool ScreenPixels(Pixels& out) {
    if (!software_ || SDL_GetRenderTarget(r_)) return false;
    SDL_Surface* screen = surface_;
    if (!screen)
      if (SDL_Window* window = SDL_RenderGetWindow(r_)) screen = SDL_GetWindowSurface(window);
    if (!screen || SDL_MUSTLOCK(screen) || !LayoutOf(screen->format->format, out)) return false;
    SDL_RenderFlush(r_); // what was drawn before lies under what comes now
    const SDL_Rect all{0, 0, screen->w, screen->h};
    SDL_Rect area;
    if (!SDL_IntersectRect(&view_, &all, &area)) return false;
    out.data = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(screen->pixels) +
                                           area.y * screen->pitch) +
               area.x;
    out.w = area.w, out.h = area.h;
    out.stride = screen->pitch / 4;
    return true;
  }

  // A picture's own pixels, in the software renderer's memory (it holds them as they are, so
  // locking a picture hands them over without a copy), for `use` to read.
  template <class UseFn> bool WithPicture(const Cached& c, UseFn use) {
    Pixels in;
    void* pixels = nullptr;
    int pitch = 0;
    if (!software_ || !LayoutOf(softFormat_, in) ||
        SDL_LockTexture(c.handle, nullptr, &pixels, &pitch) != 0)
      return false;
    in.data = static_cast<uint32_t*>(pixels);
    in.w = c.w, in.h = c.h;
    in.stride = pitch / 4;
    const bool ok = use(static_cast<const Pixels&>(in));
    SDL_UnlockTexture(c.handle);
    return ok;
  }

  static bool LayoutOf(Uint32 format, Pixels& out) {
    switch (format) {
    case SDL_PIXELFORMAT_ARGB8888:
      out.rShift = 16, out.gShift = 8, out.bShift = 0, out.alpha = true;
      return true;
    case SDL_PIXELFORMAT_RGB888:
      out.rShift = 16, out.gShift = 8, out.bShift = 0, out.alpha = false;
      return true;
    case SDL_PIXELFORMAT_ABGR8888:
      out.rShift = 0, out.gShift = 8, out.bShift = 16, out.alpha = true;
      return true;
    default:
      return false;
    }
  }

  // Each channel c becomes c * keep / 255 + add's: the two channels in each half of a word are
  // multiplied together (a product fits in 16 bits), and x / 255 is (x + 1 + x / 256) / 256 for
  // every such product.
  static void BlendRow(uint32_t* row, int n, uint32_t keep, uint32_t add, uint32_t mask) {
    for (int i = 0; i < n; ++i) {
      const uint32_t px = row[i];
      uint32_t lo = (px & 0x00ff00ffu) * keep, hi = ((px >> 8) & 0x00ff00ffu) * keep;
      lo = ((lo + 0x00010001u + ((lo >> 8) & 0x00ff00ffu)) >> 8) & 0x00ff00ffu;
      hi = ((hi + 0x00010001u + ((hi >> 8) & 0x00ff00ffu)) >> 8) & 0x00ff00ffu;
      row[i] = ((lo | hi << 8) + add) & mask;
    }
  }

  void Blit(const Cached& c, const SDL_Rect& src, const SDL_FRect& dst, SDL_Color col, int flip) {
    const bool stretched = dst.w != float(src.w) || dst.h != float(src.h);
    // A window's frame may be redrawn in clipped pieces, each of which must match the whole: SDL
    // samples a stretch it cuts differently, so such stretches are drawn here.
    if (OwnStretches() && (stretched || flip != SDL_FLIP_NONE) &&
        StretchOnScreen(c, src, dst, col, flip))
      return;
    if (software_ && stretched)
      if (SDL_Texture* tinted = Tinted(c, col)) {
        ++prescaledDraws_;
        Used(tinted);
        SDL_RenderCopyExF(r_, tinted, &src, &dst, 0, nullptr, SDL_RendererFlip(flip));
        return;
      }
    SDL_SetTextureColorMod(c.handle, col.r, col.g, col.b);
    SDL_SetTextureAlphaMod(c.handle, col.a);
    SDL_SetTextureBlendMode(c.handle,
                            c.opaque && col.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_RenderCopyExF(r_, c.handle, &src, &dst, 0, nullptr, SDL_RendererFlip(flip));
    SDL_SetTextureColorMod(c.handle, 255, 255, 255);
    SDL_SetTextureAlphaMod(c.handle, 255);
    SDL_SetTextureBlendMode(c.handle, SDL_BLENDMODE_BLEND);
  }

  // A software window (or a scaled picture in memory) draws stretches itself, straight into the
  // screen's pixels: SDL's stretch costs tens of nanoseconds a pixel, and depends on the clip.
  bool OwnStretches() const { return software_ && placement_ == Placement::Scaled; }

  // Whether a rectangle's edges can be whole pixels in an int, with room to spare.
  static bool InReach(float x0, float y0, float x1, float y1) {
    constexpr float Reach = 1 << 24;
    return std::abs(x0) < Reach && std::abs(x1) < Reach && std::abs(y0) < Reach &&
           std::abs(y1) < Reach;
  }

  // The picture's part `src` stretched over `dst` on the screen, within the clip; false where
  // the pixels cannot be reached. `dst` is cut to whole pixels as SDL cuts it.
  bool StretchOnScreen(const Cached& c, const SDL_Rect& src, const SDL_FRect& dst, SDL_Color col,
                       int flip) {
    if (!InReach(dst.x, dst.y, dst.x + dst.w, dst.y + dst.h)) return false;
    Pixels screen;
    if (!ScreenPixels(screen)) return false;
    SoftStretch s;
    s.from = {src.x, src.y, src.w, src.h};
    s.to = WholePixels(dst.x, dst.y, dst.w, dst.h);
    s.mirrorX = (flip & SDL_FLIP_HORIZONTAL) != 0;
    s.mirrorY = (flip & SDL_FLIP_VERTICAL) != 0;
    s.r = col.r, s.g = col.g, s.b = col.b, s.a = col.a;
    s.blend = !(c.opaque && col.a == 255);
    return WithPicture(c, [&](const Pixels& picture) {
      if (!SameLayout(picture, screen)) return false;
      engine::Stretch(picture, screen, s, {clip_.x, clip_.y, clip_.w, clip_.h});
      return true;
    });
  }

  // A clear picture of the given size in the software format with `draw` drawn into it,
  // blended when drawn; null when either fails. The screen stays the target afterwards.
  template <class DrawFn> SDL_Texture* Drawn(int w, int h, DrawFn draw) {
    return Drawn(w, h, false, draw);
  }
  // One that will be `opaque` takes the screen's own layout where that has no alpha: SDL copies
  // it to the screen as whole rows, where a copy between layouts goes a pixel at a time (the
  // court over a 1440x2560 screen: 0.7 ms against 1.8).
  template <class DrawFn> SDL_Texture* Drawn(int w, int h, bool opaque, DrawFn draw) {
    SDL_Texture* t =
        SDL_CreateTexture(r_, opaque ? opaqueFormat_ : softFormat_, SDL_TEXTUREACCESS_TARGET, w, h);
    if (!t) return nullptr;
    Uint8 dr, dg, db, da;
    SDL_GetRenderDrawColor(r_, &dr, &dg, &db, &da);
    SDL_Texture* screen = SDL_GetRenderTarget(r_);
    SDL_SetRenderTarget(r_, t);
    SDL_SetRenderDrawColor(r_, 0, 0, 0, 0);
    SDL_RenderClear(r_);
    const bool ok = draw();
    SDL_SetRenderTarget(r_, screen);
    SDL_SetRenderDrawColor(r_, dr, dg, db, da);
    if (!ok) {
      SDL_DestroyTexture(t);
      return nullptr;
    }
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    return t;
  }

  // SDL's software renderer blends a tinted stretch through slow general code, twice the cost
  // of a plain one: a large picture stretched with the same tint two frames running (a glow
  // that pulses) gets a copy with the tint applied, and is stretched from that, plainly.
  struct Tint {
    uint64_t id;
    SDL_Color col;
    SDL_Texture* handle; // null: seen once, not made yet
    long long lastFrame;
  };
  static constexpr long long MinTintedPixels = 128 * 128; // smaller ones blend quickly anyway
  static constexpr size_t MaxTinted = 8;

  SDL_Texture* Tinted(const Cached& c, SDL_Color col) {
    if ((col.r & col.g & col.b & col.a) == 255 || (long long)c.w * c.h < MinTintedPixels)
      return nullptr;
    auto same = [&](const Tint& t) {
      return t.id == c.id && t.col.r == col.r && t.col.g == col.g && t.col.b == col.b &&
             t.col.a == col.a;
    };
    auto it = std::find_if(tinted_.begin(), tinted_.end(), same);
    if (it == tinted_.end()) {
      if (tinted_.size() < MaxTinted * 4) tinted_.push_back({c.id, col, nullptr, frame_});
      provisional_ = true;
      return nullptr;
    }
    if (it->handle || it->lastFrame != frame_ - 1) {
      it->lastFrame = frame_;
      if (!it->handle) provisional_ = true;
      return it->handle;
    }
    it->lastFrame = frame_;
    if (std::count_if(tinted_.begin(), tinted_.end(), [](const Tint& t) { return t.handle; }) >=
        long(MaxTinted))
      return nullptr;
    SDL_Texture* t = Drawn(c.w, c.h, [&] {
      SDL_SetTextureColorMod(c.handle, col.r, col.g, col.b);
      SDL_SetTextureAlphaMod(c.handle, col.a);
      SDL_SetTextureBlendMode(c.handle, SDL_BLENDMODE_NONE);
      const bool ok = SDL_RenderCopy(r_, c.handle, nullptr, nullptr) == 0;
      SDL_SetTextureColorMod(c.handle, 255, 255, 255);
      SDL_SetTextureAlphaMod(c.handle, 255);
      SDL_SetTextureBlendMode(c.handle, SDL_BLENDMODE_BLEND);
      return ok;
    });
    if (!t) return nullptr;
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    it->handle = t;
    return t;
  }

  // SDL's software renderer stretches with a linear filter at several nanoseconds a pixel, so
  // the court, stretched over the whole screen, would take half of every frame. A picture
  // stretched the same way two frames running is stretched once more, plainly, and later frames
  // copy that 1:1 with the picture's tint and blending. SDL itself stretches into a scratch
  // picture first and blends that, so the pixels are the same, for the cost of a copy. The same
  // stretch moved elsewhere (a shaking view) is the same copy moved.
  struct Prescaled {
    uint64_t id;
    SDL_Rect src;
    SDL_FRect dst; // the stretch it was made for; only its size matters
    SDL_Texture* handle;
    long long lastFrame;
  };
  struct Stretch {
    uint64_t id;
    SDL_Rect src;
    SDL_FRect dst;
    bool operator==(const Stretch& o) const {
      return id == o.id && SDL_RectEquals(&src, &o.src) && dst.x == o.dst.x && dst.y == o.dst.y &&
             dst.w == o.dst.w && dst.h == o.dst.h;
    }
  };
  // A scaled screen stretches every picture, not only the court: it keeps more copies.
  size_t MaxPrescaled() const { return scaled_ ? 96 : 8; }
  static constexpr long long MaxPrescaledScreens = 2; // their pixels together, in screenfuls

  // Draws a ready-stretched copy 1:1 where the stretch `dst` goes, with the tint and blending
  // the picture itself would get. The renderer takes a stretch's place in whole pixels, as here.
  bool CopyPrescaled(const Cached& c, const Prescaled& p, const SDL_FRect& dst, SDL_Color col) {
    ++prescaledDraws_;
    Used(p.handle);
    const SDL_Rect at{int(dst.x), int(dst.y), int(p.dst.w), int(p.dst.h)};
    SDL_SetTextureColorMod(p.handle, col.r, col.g, col.b);
    SDL_SetTextureAlphaMod(p.handle, col.a);
    SDL_SetTextureBlendMode(p.handle,
                            c.opaque && col.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    return SDL_RenderCopy(r_, p.handle, nullptr, &at) == 0;
  }

  // A window's screen changes (a panel comes up over the court): copies drawn neither this
  // frame nor the last go, the longest unused first, until a new one of `need` pixels fits.
  void MakeRoom(long long need, long long budget) {
    long long kept = 0;
    for (const Prescaled& p : prescaled_)
      kept += (long long)p.dst.w * (long long)p.dst.h;
    while (kept + need > budget || prescaled_.size() >= MaxPrescaled()) {
      auto oldest = std::min_element(
          prescaled_.begin(), prescaled_.end(),
          [](const Prescaled& a, const Prescaled& b) { return a.lastFrame < b.lastFrame; });
      if (oldest == prescaled_.end() || oldest->lastFrame >= frame_ - 1) return;
      kept -= (long long)oldest->dst.w * (long long)oldest->dst.h;
      SDL_DestroyTexture(oldest->handle);
      prescaled_.erase(oldest);
    }
  }

  bool DrawPrescaled(const Cached& c, const SDL_Rect& src, const SDL_FRect& dst, SDL_Color col) {
    const Stretch key{c.id, src, dst};
    for (Prescaled& p : prescaled_)
      if (p.id == c.id && SDL_RectEquals(&p.src, &src) && p.dst.w == dst.w && p.dst.h == dst.h) {
        p.lastFrame = frame_;
        return CopyPrescaled(c, p, dst, col);
      }
    seenNow_.push_back(key);
    const long long budget = MaxPrescaledScreens * view_.w * view_.h;
    // A quad far off the screen can be wider than an int holds; one side past the whole budget
    // is over it anyway, and is never turned into an int.
    if (!(dst.w <= float(budget) && dst.h <= float(budget))) return false;
    const int tw = int(dst.w), th = int(dst.h);
    const long long need = (long long)tw * th;
    if (tw <= 0 || th <= 0 || need > budget) return false;
    if (!CopyOnFirstSight() &&
        std::find(seenBefore_.begin(), seenBefore_.end(), key) == seenBefore_.end()) {
      provisional_ = true;
      return false;
    }
    if (placement_ == Placement::Scaled) MakeRoom(need, budget);
    long long kept = 0;
    for (const Prescaled& p : prescaled_)
      kept += (long long)p.dst.w * (long long)p.dst.h;
    if (prescaled_.size() >= MaxPrescaled() || kept + need > budget) return false;
    // The copy is the whole stretch, drawn by the very call that would draw the picture into a
    // clear picture of its size. SDL stretches into such a scratch picture itself before it
    // blends, and stretches one reaching past the screen's edge whole too, so the copy holds
    // exactly those pixels at any place.
    if (!CopiesAllowed()) return false;
    SDL_Texture* t = OwnStretches() ? StretchedCopy(c, src, tw, th) : Drawn(tw, th, c.opaque, [&] {
      SDL_SetTextureBlendMode(c.handle, SDL_BLENDMODE_NONE);
      const SDL_FRect whole{0, 0, dst.w, dst.h};
      const bool ok = SDL_RenderCopyExF(r_, c.handle, &src, &whole, 0, nullptr, SDL_FLIP_NONE) == 0;
      SDL_SetTextureBlendMode(c.handle, SDL_BLENDMODE_BLEND);
      return ok;
    });
    if (!t) return false;
    prescaled_.push_back({c.id, src, dst, t, frame_});
    return CopyPrescaled(c, prescaled_.back(), dst, col);
  }

  // The picture's part `src` stretched to w x h by the same stretch that draws it on the
  // screen, so that its copy shows the pixels a first sight did; null when it cannot be made.
  SDL_Texture* StretchedCopy(const Cached& c, const SDL_Rect& src, int w, int h) {
    // An opaque one in the screen's own layout, as `Drawn` makes it.
    const Uint32 format = c.opaque ? opaqueFormat_ : softFormat_;
    SDL_Texture* t = SDL_CreateTexture(r_, format, SDL_TEXTUREACCESS_STREAMING, w, h);
    if (!t) return nullptr;
    Pixels copy;
    void* pixels = nullptr;
    int pitch = 0;
    bool ok = LayoutOf(format, copy) && SDL_LockTexture(t, nullptr, &pixels, &pitch) == 0;
    if (ok) {
      copy.data = static_cast<uint32_t*>(pixels);
      copy.w = w, copy.h = h, copy.stride = pitch / 4;
      SoftStretch s;
      s.from = {src.x, src.y, src.w, src.h};
      s.to = {0, 0, w, h};
      s.blend = false; // alpha and all, as the picture has it
      ok = WithPicture(c, [&](const Pixels& picture) {
        if (!SameLayout(picture, copy)) return false;
        engine::Stretch(picture, copy, s, {0, 0, w, h});
        return true;
      });
      SDL_UnlockTexture(t);
    }
    if (!ok) {
      SDL_DestroyTexture(t);
      return nullptr;
    }
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    return t;
  }

  // SDL's software renderer fills shaded triangles at tens of nanoseconds a pixel: the advert
  // banner's gradient alone took half a frame. A large mesh drawn exactly the same way two
  // frames running is drawn once more, unblended, into a picture of its own box, and later
  // frames blend that picture in, which costs about as much as a copy. A scaled screen draws
  // its meshes with its own loop instead, faster than such a copy (the banner 0.2 ms against
  // 1.1 ms) and with no picture kept: this is for what that loop cannot reach (a centred
  // picture, a screen in another layout).
  struct Kept {
    uint64_t id; // the texture's, 0 for plain colour
    std::vector<Vertex> v;
    std::vector<int> idx;
    SDL_Texture* handle;
    SDL_Rect box;
    long long lastFrame;
  };
  static constexpr long long MinKeptPixels = 128 * 128; // smaller meshes fill quickly anyway
  static constexpr size_t MaxKept = 8;

  // What a draw draws, as one number: the picture, the vertices and the indices. It is taken for
  // every draw of a frame redrawn in pieces, so it mixes whole words rather than bytes.
  static uint64_t DrawHash(uint64_t id, const Vertex* v, int nv, const int* idx, int ni) {
    uint64_t h = Mix(0x84222325cbf29ce4ull, id);
    h = Mix(h, uint64_t(nv) << 32 | uint32_t(ni));
    for (int i = 0; i < nv; ++i) {
      uint32_t w[sizeof(Vertex) / 4];
      std::memcpy(w, &v[i], sizeof w);
      h = Mix(h, uint64_t(w[0]) << 32 | w[1]);
      h = Mix(h, uint64_t(w[2]) << 32 | w[3]);
      h = Mix(h, w[4]);
    }
    for (int i = 0; i < ni; ++i)
      h = Mix(h, uint32_t(idx[i]));
    return h;
  }
  static uint64_t Mix(uint64_t h, uint64_t word) {
    h ^= word + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
    return h * 0xff51afd7ed558ccdull;
  }

  bool DrawKept(const Cached* c, const Vertex* v, int nv, const int* idx, int ni) {
    const uint64_t id = c ? c->id : 0;
    for (Kept& k : kept_)
      if (k.id == id && k.v.size() == size_t(nv) && k.idx.size() == size_t(ni) &&
          std::equal(v, v + nv, k.v.begin(),
                     [](const Vertex& a, const Vertex& b) {
                       return a.x == b.x && a.y == b.y && a.color == b.color && a.u == b.u &&
                              a.v == b.v;
                     }) &&
          std::equal(idx, idx + ni, k.idx.begin())) {
        k.lastFrame = frame_;
        ++prescaledDraws_;
        Used(k.handle);
        return SDL_RenderCopy(r_, k.handle, nullptr, &k.box) == 0;
      }
    float x0 = float(view_.w), y0 = float(view_.h), x1 = 0, y1 = 0;
    for (int i = 0; i < nv; ++i) {
      x0 = std::min(x0, v[i].x), x1 = std::max(x1, v[i].x);
      y0 = std::min(y0, v[i].y), y1 = std::max(y1, v[i].y);
    }
    const int bx0 = std::max(0, int(std::floor(x0))), by0 = std::max(0, int(std::floor(y0)));
    const int bx1 = std::min(view_.w, int(std::ceil(x1)));
    const int by1 = std::min(view_.h, int(std::ceil(y1)));
    const SDL_Rect box{bx0, by0, bx1 - bx0, by1 - by0};
    if ((long long)box.w * box.h < MinKeptPixels || kept_.size() >= MaxKept) return false;
    const uint64_t hash = DrawHash(id, v, nv, idx, ni);
    meshesNow_.push_back(hash);
    long long keptPixels = 0;
    for (const Kept& k : kept_)
      keptPixels += (long long)k.box.w * k.box.h;
    if (keptPixels + (long long)box.w * box.h > (long long)view_.w * view_.h) return false;
    if (!CopyOnFirstSight() &&
        std::find(meshesBefore_.begin(), meshesBefore_.end(), hash) == meshesBefore_.end()) {
      provisional_ = true;
      return false;
    }
    if (!CopiesAllowed()) return false;
    // The same triangles, moved by whole pixels into the box, cover the same pixels with the
    // same colours.
    std::vector<Vertex> moved(v, v + nv);
    for (Vertex& m : moved)
      m.x -= float(box.x), m.y -= float(box.y);
    SDL_Texture* t = Drawn(box.w, box.h, [&] {
      SDL_SetRenderDrawBlendMode(r_, SDL_BLENDMODE_NONE);
      if (c) SDL_SetTextureBlendMode(c->handle, SDL_BLENDMODE_NONE);
      const bool ok =
          SDL_RenderGeometry(r_, c ? c->handle : nullptr,
                             reinterpret_cast<const SDL_Vertex*>(moved.data()), nv, idx, ni) == 0;
      if (c) SDL_SetTextureBlendMode(c->handle, SDL_BLENDMODE_BLEND);
      SDL_SetRenderDrawBlendMode(r_, SDL_BLENDMODE_BLEND);
      return ok;
    });
    if (!t) return false;
    kept_.push_back(
        {id, std::vector<Vertex>(v, v + nv), std::vector<int>(idx, idx + ni), t, box, frame_});
    Used(t);
    return SDL_RenderCopy(r_, t, nullptr, &box) == 0;
  }

  // A device that shows its frames (a window) draws without a picture not made yet rather than
  // wait for it, but on a scene's first frame; a frame kept to be read (a screenshot) waits, so
  // it shows everything.
  Cached* Upload(const Texture& tex) {
    return FindOrUpload(
        cache_, tex, frame_, releasePixels_, WaitsForPictures(),
        [&](const Image& img, Cached& c) {
          const Uint32 format = software_ ? softFormat_ : Uint32(SDL_PIXELFORMAT_RGBA32);
          const bool convert = format != SDL_PIXELFORMAT_RGBA32;
          auto slicing = slicing_.find(tex.id());
          SDL_Texture* t = slicing != slicing_.end() ? slicing->second.handle : nullptr;
          // Converted straight into the texture's own memory: no second copy of the picture.
          // Software pictures stream, so their pixels can be drawn from straight.
          if (!t)
            t = SDL_CreateTexture(r_, format,
                                  convert || software_ ? SDL_TEXTUREACCESS_STREAMING
                                                       : SDL_TEXTUREACCESS_STATIC,
                                  img.width, img.height);
          if (!t) {
            Debug::LogError(std::string("Cannot make a texture: ") + SDL_GetError());
            return false;
          }
          // A frame that shows everything (a screenshot, a scene's first) copies it whole.
          const int from = slicing != slicing_.end() ? slicing->second.rows : 0;
          const int rowBytes = img.width * 4;
          const bool whole = WaitsForPictures() || firstOfScene_;
          const int to =
              whole ? img.height
                    : std::min(img.height, from + std::max(1, int(UploadSliceBytes) / rowBytes));
          const SDL_Rect rows{0, from, img.width, to - from};
          const uint8_t* source = img.rgba.data() + size_t(from) * size_t(rowBytes);
          void* pixels = nullptr;
          int pitch = 0;
          if (!convert) {
            SDL_UpdateTexture(t, &rows, source, rowBytes);
          } else if (SDL_LockTexture(t, &rows, &pixels, &pitch) == 0) {
            SDL_ConvertPixels(img.width, rows.h, SDL_PIXELFORMAT_RGBA32, source, rowBytes, format,
                              pixels, pitch);
            SDL_UnlockTexture(t);
          }
          if (to < img.height) {
            slicing_[tex.id()] = {t, to, frame_}; // not drawn until all of it is there
            return false;
          }
          if (slicing != slicing_.end()) slicing_.erase(slicing);
          SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
          SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
          bool opaque = true;
          for (size_t i = 3; i < img.rgba.size() && opaque; i += 4)
            opaque = img.rgba[i] == 255;
          c.handle = t;
          c.opaque = opaque;
          c.round = software_ && IsRound(img);
          c.solid = img.width == 1 && img.height == 1;
          c.bands = software_ && img.width > 1 && img.height > 1 && EveryRowOneColour(img);
          if (c.solid) c.texel = {img.rgba[0], img.rgba[1], img.rgba[2], img.rgba[3]};
          c.w = img.width, c.h = img.height;
          c.id = tex.id();
          return true;
        },
        &releasedBytes_, firstOfScene_);
  }

  // Where the logical screen goes in the output as it is now, and at what scale.
  void Place() {
    int ow = w_, oh = h_;
    if (surface_)
      ow = surface_->w, oh = surface_->h;
    else
      SDL_GetRendererOutputSize(r_, &ow, &oh);
    if (ow == outW_ && oh == outH_) return;
    outW_ = ow, outH_ = oh;
    redrawAll_ = true;
    if (placement_ == Placement::Centred) {
      view_ = {(ow - w_) / 2, (oh - h_) / 2, w_, h_};
    } else {
      const ScreenFit fit = FitLogicalScreen(ow, oh, w_, h_);
      view_ = {fit.x, fit.y, fit.w, fit.h};
    }
    barred_ = view_.x != 0 || view_.y != 0 || view_.w != ow || view_.h != oh;
    scaled_ = view_.w != w_ || view_.h != h_;
    scaleX_ = float(view_.w) / float(w_);
    scaleY_ = float(view_.h) / float(h_);
  }

  // A window's first frame of a scene makes its copies at once: the frame after it would
  // otherwise stretch the whole screen again and make every copy, the slowest frame of a game.
  // Elsewhere a copy waits for its second sight, so a one-off stretch costs no copy.
  bool CopyOnFirstSight() const { return firstOfScene_ && !surface_; }

  // Ready-made copies hold the pixels a draw would give at the same size on this output. A
  // picture centred in a larger one (a landscape screenshot) is drawn directly, as it always was.
  bool CopiesAllowed() const { return placement_ == Placement::Scaled || !barred_; }

  // Redrawing only what changed. Each draw of the frame is kept with its box on the output and
  // a hash of what it draws; the frame's list is matched against the last one's in order, and
  // only the boxes of the draws that are new or gone are drawn again: cleared, then every draw
  // that touches them, in order, clipped to them. A pixel outside them is covered by the same
  // draws in the same order as in the last frame, so it is already right.
  struct Recorded {
    uint64_t hash;
    SDL_Rect box; // the output pixels it can touch, within the drawing's area
    Cached* texture;
    int vertex, vertexCount, index, indexCount; // in vertices_ and indices_
    int used, usedCount;                        // its ready-made copies, in usedNow_
    // It was drawn the way a first sight is (a copy not made yet): the next frame may draw it
    // from a copy, and so draws it again.
    bool provisional;
  };
  static constexpr int DamageMargin = 2;              // pixels: rounding of edges to whole pixels
  static constexpr size_t MaxDamageRects = 8;         // each one is a pass over the frame's draws
  static constexpr long long MaxMatchCells = 1 << 16; // beyond, the changed middle is redrawn

  void Record(Cached* c, const Vertex* v, int nv, const int* idx, int ni) {
    const uint64_t h = DrawHash(c ? c->id : 0, v, nv, idx, ni);
    float x0 = 0, y0 = 0, x1 = -1, y1 = -1;
    bool any = false;
    for (int i = 0; i < nv; ++i) {
      if (!std::isfinite(v[i].x) || !std::isfinite(v[i].y)) continue; // draws nothing
      if (!any) x0 = x1 = v[i].x, y0 = y1 = v[i].y, any = true;
      x0 = std::min(x0, v[i].x), x1 = std::max(x1, v[i].x);
      y0 = std::min(y0, v[i].y), y1 = std::max(y1, v[i].y);
    }
    SDL_Rect box{0, 0, 0, 0};
    if (any) {
      // Clamped before they become ints: a body far off the court has huge coordinates.
      const float w = float(view_.w), hh = float(view_.h);
      const int bx0 = int(std::floor(std::clamp(x0, -1.0f, w + 1))) - DamageMargin;
      const int by0 = int(std::floor(std::clamp(y0, -1.0f, hh + 1))) - DamageMargin;
      const int bx1 = int(std::ceil(std::clamp(x1, -1.0f, w + 1))) + DamageMargin;
      const int by1 = int(std::ceil(std::clamp(y1, -1.0f, hh + 1))) + DamageMargin;
      box = Within({bx0, by0, bx1 - bx0, by1 - by0});
    }
    now_.push_back({h, box, c, int(vertices_.size()), nv, int(indices_.size()), ni, 0, 0, false});
    vertices_.insert(vertices_.end(), v, v + nv);
    indices_.insert(indices_.end(), idx, idx + ni);
  }

  SDL_Rect Within(const SDL_Rect& r) const {
    const SDL_Rect area{0, 0, view_.w, view_.h};
    SDL_Rect out{0, 0, 0, 0};
    if (!SDL_IntersectRect(&r, &area, &out)) return {0, 0, 0, 0};
    return out;
  }

  static bool Same(const Recorded& now, const Recorded& before) {
    return now.hash == before.hash && !before.provisional && SDL_RectEquals(&now.box, &before.box);
  }

  // Matches this frame's draws against the last frame's in order (the longest common run, past
  // the common start and end) and returns the boxes of those not matched, merged.
  void FindDamage() {
    const size_t n = now_.size(), m = before_.size();
    std::vector<char>& matched = matched_;
    matched.assign(n, 0);
    std::vector<char> matchedBefore(m, 0);
    auto match = [&](size_t i, size_t j) {
      matched[i] = matchedBefore[j] = 1;
      // Unchanged and not drawn again: its copies are still in use.
      Recorded& r = now_[i];
      const Recorded& b = before_[j];
      r.used = int(usedNow_.size());
      r.usedCount = b.usedCount;
      for (int k = 0; k < b.usedCount; ++k)
        usedNow_.push_back(usedBefore_[size_t(b.used + k)]);
    };
    size_t p = 0;
    while (p < n && p < m && Same(now_[p], before_[p]))
      match(p, p), ++p;
    size_t e = 0;
    while (e < n - p && e < m - p && Same(now_[n - 1 - e], before_[m - 1 - e]))
      match(n - 1 - e, m - 1 - e), ++e;
    const size_t a = n - p - e, b = m - p - e;
    if (a > 0 && b > 0 && (long long)a * (long long)b <= MaxMatchCells) {
      // The classic table of longest common runs, over the middle only.
      std::vector<uint32_t> table((a + 1) * (b + 1), 0);
      auto at = [&](size_t i, size_t j) -> uint32_t& { return table[i * (b + 1) + j]; };
      for (size_t i = a; i-- > 0;)
        for (size_t j = b; j-- > 0;)
          at(i, j) = Same(now_[p + i], before_[p + j]) ? at(i + 1, j + 1) + 1
                                                       : std::max(at(i + 1, j), at(i, j + 1));
      for (size_t i = 0, j = 0; i < a && j < b;) {
        if (Same(now_[p + i], before_[p + j])) {
          match(p + i, p + j), ++i, ++j;
        } else if (at(i + 1, j) >= at(i, j + 1)) {
          ++i;
        } else {
          ++j;
        }
      }
    }
    damage_.clear();
    for (size_t i = 0; i < n; ++i)
      if (!matched[i]) AddDamage(now_[i].box);
    for (size_t j = 0; j < m; ++j)
      if (!matchedBefore[j]) AddDamage(before_[j].box);
    MergeDamage();
  }

  static bool Near(const SDL_Rect& a, const SDL_Rect& b) {
    constexpr int Gap = 16; // apart by less than this, two boxes are drawn as one
    return a.x < b.x + b.w + Gap && b.x < a.x + a.w + Gap && a.y < b.y + b.h + Gap &&
           b.y < a.y + a.h + Gap;
  }
  static SDL_Rect Union(const SDL_Rect& a, const SDL_Rect& b) {
    SDL_Rect u;
    SDL_UnionRect(&a, &b, &u);
    return u;
  }
  static long long Area(const SDL_Rect& r) { return (long long)r.w * r.h; }

  void AddDamage(const SDL_Rect& r) {
    if (r.w <= 0 || r.h <= 0) return;
    for (SDL_Rect& d : damage_)
      if (Near(d, r)) {
        d = Union(d, r);
        return;
      }
    damage_.push_back(r);
  }

  void MergeDamage() {
    for (bool merged = true; merged;) {
      merged = false;
      for (size_t i = 0; i < damage_.size(); ++i)
        for (size_t j = i + 1; j < damage_.size(); ++j)
          if (Near(damage_[i], damage_[j])) {
            damage_[i] = Union(damage_[i], damage_[j]);
            damage_.erase(damage_.begin() + long(j));
            merged = true;
            --j;
          }
    }
    while (damage_.size() > MaxDamageRects) {
      // The two whose union adds the fewest pixels become one.
      size_t bi = 0, bj = 1;
      long long best = -1;
      for (size_t i = 0; i < damage_.size(); ++i)
        for (size_t j = i + 1; j < damage_.size(); ++j) {
          const long long waste =
              Area(Union(damage_[i], damage_[j])) - Area(damage_[i]) - Area(damage_[j]);
          if (best < 0 || waste < best) best = waste, bi = i, bj = j;
        }
      damage_[bi] = Union(damage_[bi], damage_[bj]);
      damage_.erase(damage_.begin() + long(bj));
    }
  }

  // Copies still drawn by an unchanged draw stay, as if it had been drawn again.
  void KeepUsedCopies() {
    for (SDL_Texture* t : usedNow_) {
      for (Prescaled& p : prescaled_)
        if (p.handle == t) p.lastFrame = frame_;
      for (Kept& k : kept_)
        if (k.handle == t) k.lastFrame = frame_;
      for (Tint& k : tinted_)
        if (k.handle == t) k.lastFrame = frame_;
    }
  }

  void Replay(Recorded& r) {
    provisional_ = false;
    const size_t first = usedNow_.size();
    DrawNow(r.texture, vertices_.data() + r.vertex, r.vertexCount, indices_.data() + r.index,
            r.indexCount);
    r.provisional = r.provisional || provisional_;
    const int added = int(usedNow_.size() - first);
    if (r.usedCount == 0) {
      r.used = int(first), r.usedCount = added;
    } else if (size_t(r.used + r.usedCount) == first) {
      r.usedCount += added;
    } else {
      usedNow_.resize(first); // drawn again in another piece: the same copies, noted already
    }
  }

  void Redraw() {
    const long long whole = (long long)view_.w * view_.h;
    bool all = redrawAll_ || firstOfScene_ || !(clear_ == lastClear_);
    redrawAll_ = false;
    lastClear_ = clear_;
    if (!all) {
      FindDamage();
      long long area = 0;
      for (const SDL_Rect& d : damage_)
        area += Area(d);
      // Most of the screen changed: one pass over it all costs less than several.
      all = area * 10 > whole * 6;
    }
    if (all) {
      clip_ = {0, 0, view_.w, view_.h};
      if (barred_) DrawBars();
      ClearUnder(clip_, barred_);
      usedNow_.clear();
      for (Recorded& r : now_) {
        r.usedCount = 0;
        Replay(r);
      }
      redrawnPixels_ = (long long)outW_ * outH_;
      presentAll_ = true;
      return;
    }
    // Unchanged draws record nothing new: what they used, they use again.
    KeepUsedCopies();
    redrawnPixels_ = 0;
    for (size_t i = 0; i < now_.size(); ++i)
      if (!matched_[i]) now_[i].usedCount = 0; // drawn again below: it records its own
    for (const SDL_Rect& d : damage_) {
      clip_ = d;
      SDL_RenderSetClipRect(r_, &d);
      // As the full clear fills it: blended between bars, else set.
      ClearUnder(d, barred_);
      for (Recorded& r : now_)
        if (SDL_HasIntersection(&r.box, &d)) Replay(r);
      redrawnPixels_ += Area(d);
      unshown_.push_back(d);
    }
    clip_ = {0, 0, view_.w, view_.h};
    if (barred_)
      SDL_RenderSetClipRect(r_, &clip_);
    else
      SDL_RenderSetClipRect(r_, nullptr);
  }

  void Present() {
    SDL_Window* window = SDL_RenderGetWindow(r_);
    if (!changesOnly_ || !window || presentAll_.exchange(false)) {
      unshown_.clear();
      SDL_RenderPresent(r_);
      return;
    }
    // Only what was drawn again goes to the window.
    SDL_RenderFlush(r_);
    for (SDL_Rect& u : unshown_)
      u.x += view_.x, u.y += view_.y;
    if (!unshown_.empty())
      SDL_UpdateWindowSurfaceRects(window, unshown_.data(), int(unshown_.size()));
    unshown_.clear();
  }

  static int SDLCALL WatchWindow(void* self, SDL_Event* e) {
    auto* device = static_cast<SdlRenderDevice*>(self);
    SDL_Window* window = SDL_RenderGetWindow(device->r_);
    if (e->type == SDL_WINDOWEVENT && window && e->window.windowID == SDL_GetWindowID(window) &&
        (e->window.event == SDL_WINDOWEVENT_EXPOSED ||
         e->window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
         e->window.event == SDL_WINDOWEVENT_RESTORED))
      device->presentAll_ = true;
    return 0;
  }

  // Notes a ready-made copy the draw under way comes from.
  void Used(SDL_Texture* t) {
    if (changesOnly_) usedNow_.push_back(t);
  }

  static bool SameColor(SDL_Color a, SDL_Color b) {
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
  }

  // Whether a draw is an upright, untinted copy of an opaque picture, which sets every pixel
  // under it whatever was there: what lies under it need not be cleared. `inner` is the part
  // it surely covers.
  bool Covers(const Recorded& r, SDL_Rect& inner) const {
    if (!r.texture || !r.texture->opaque || r.vertexCount != 4 || r.indexCount != 6) return false;
    const Vertex* q = vertices_.data() + r.vertex;
    const int* idx = indices_.data() + r.index;
    if (!IsQuadList(idx, 4, 6)) return false;
    for (int i = 0; i < 4; ++i)
      if (!(q[i].color == Color32{255, 255, 255, 255}) || !std::isfinite(q[i].x) ||
          !std::isfinite(q[i].y))
        return false;
    const bool upright =
        q[0].y == q[1].y && q[2].y == q[3].y && q[0].x == q[3].x && q[1].x == q[2].x;
    const bool forward = q[0].u == q[3].u && q[1].u == q[2].u && q[0].v == q[1].v &&
                         q[2].v == q[3].v && q[0].u < q[1].u && q[3].v < q[0].v;
    if (!upright || !forward || !(q[0].x < q[1].x) || !(q[3].y < q[0].y)) return false;
    // A pixel in from each edge: the copy's edges are rounded to whole pixels.
    const float w = float(view_.w), h = float(view_.h);
    const int x0 = int(std::ceil(std::clamp(q[0].x, -1.0f, w + 1))) + 1;
    const int x1 = int(std::floor(std::clamp(q[1].x, -1.0f, w + 1))) - 1;
    const int y0 = int(std::ceil(std::clamp(q[3].y, -1.0f, h + 1))) + 1;
    const int y1 = int(std::floor(std::clamp(q[0].y, -1.0f, h + 1))) - 1;
    if (x1 <= x0 || y1 <= y0) return false;
    inner = {x0, y0, x1 - x0, y1 - y0};
    return true;
  }

  // Fills `area` with the clear colour, but for the part the frame's first draw covers anyway.
  void ClearUnder(const SDL_Rect& area, bool blend) {
    SDL_Rect inner{0, 0, 0, 0}, covered{0, 0, 0, 0};
    SDL_Rect strips[4];
    int n = 0;
    if (!now_.empty() && Covers(now_.front(), inner) &&
        SDL_IntersectRect(&inner, &area, &covered)) {
      const int ax1 = area.x + area.w, ay1 = area.y + area.h;
      const int cx1 = covered.x + covered.w, cy1 = covered.y + covered.h;
      strips[n++] = {area.x, area.y, area.w, covered.y - area.y};       // above
      strips[n++] = {area.x, cy1, area.w, ay1 - cy1};                   // below
      strips[n++] = {area.x, covered.y, covered.x - area.x, covered.h}; // left
      strips[n++] = {cx1, covered.y, ax1 - cx1, covered.h};             // right
    } else {
      strips[n++] = area;
    }
    SDL_SetRenderDrawColor(r_, clear_.r, clear_.g, clear_.b, clear_.a);
    if (!blend) SDL_SetRenderDrawBlendMode(r_, SDL_BLENDMODE_NONE);
    for (int i = 0; i < n; ++i)
      if (strips[i].w > 0 && strips[i].h > 0) SDL_RenderFillRect(r_, &strips[i]);
    SDL_SetRenderDrawBlendMode(r_, SDL_BLENDMODE_BLEND);
  }

  SDL_Renderer* r_;
  SDL_Surface* surface_;
  int w_, h_; // the logical screen
  Placement placement_;
  int outW_ = 0, outH_ = 0;   // the output, as last seen
  SDL_Rect view_{0, 0, 0, 0}; // the logical screen's area in the output
  bool barred_ = false;       // the output shows bars around that area
  bool scaled_ = false;       // that area is not the logical screen's own size
  float scaleX_ = 1, scaleY_ = 1;
  std::vector<Vertex> scratch_; // this draw's vertices, scaled
  int drawCalls_ = 0;
  bool present_ = true;
  bool releasePixels_ = false;
  size_t releasedBytes_ = 0;
  bool software_ = false;
  int prescaledDraws_ = 0;
  long long frame_ = 0;
  SceneStart sceneStart_;
  bool firstOfScene_ = true;
  std::vector<Prescaled> prescaled_;
  std::vector<Stretch> seenBefore_, seenNow_; // opaque stretches of the last frame and this one
  std::vector<Kept> kept_;
  std::vector<Tint> tinted_;
  Uint32 softFormat_ = SDL_PIXELFORMAT_ARGB8888;
  Uint32 opaqueFormat_ = SDL_PIXELFORMAT_ARGB8888; // copies with no clear pixel
  std::vector<uint64_t> meshesBefore_, meshesNow_; // large meshes of the last frame and this one
  std::unordered_map<uint64_t, Cached> cache_;
  // Large pictures being copied into their textures a slice a frame.
  struct Slicing {
    SDL_Texture* handle;
    int rows; // copied so far, from the top
    long long lastFrame;
  };
  std::unordered_map<uint64_t, Slicing> slicing_;
  // Redrawing only what changed:
  bool changesOnly_ = false;
  bool ownLayout_ = false; // the screen's pixels are in a layout our own loops draw
  bool watching_ = false;
  bool redrawAll_ = true;              // the next frame draws everything
  std::atomic<bool> presentAll_{true}; // the next present shows the whole window
  Color32 clear_{}, lastClear_{};
  std::vector<Recorded> now_, before_; // this frame's draws and the last one's
  std::vector<Vertex> vertices_;
  std::vector<int> indices_;
  std::vector<SDL_Texture*> usedNow_, usedBefore_; // the copies each draw was drawn from
  std::vector<char> matched_;
  std::vector<SDL_Rect> damage_;  // drawn again this frame, in the drawing's pixels
  std::vector<SDL_Rect> unshown_; // drawn again, not yet shown
  SDL_Rect clip_{0, 0, 0, 0};     // where drawing reaches now, in the drawing's pixels
  bool provisional_ = false;      // the draw under way went the way of a first sight
  long long redrawnPixels_ = 0;
};

} // namespace

std::unique_ptr<RenderDevice> CreateWindowRenderDevice(SDL_Window* window, int w, int h) {
#ifdef __GLIBC__
  // Large buffers (pictures being made, their pixels, sounds) are mapped on their own and go
  // back to the system when freed. The C library would otherwise raise this bar each time one
  // is freed, so later ones land in the heap of whichever worker made them and stay there.
  mallopt(M_MMAP_THRESHOLD, OwnMappingBytes);
#endif
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
  // Drawn in software, the frame goes to the window as it is (X11 shared memory), not through
  // an OpenGL texture that a machine without a GPU would also fill in software.
  SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
  SDL_Renderer* r =
      SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
  if (!r) {
    Debug::LogWarning(std::string("No accelerated renderer, drawing in software: ") +
                      SDL_GetError());
    r = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  }
  if (!r) {
    Debug::LogError(std::string("Cannot make a renderer: ") + SDL_GetError());
    return nullptr;
  }
  SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
  return std::make_unique<SdlRenderDevice>(r, nullptr, w, h, Placement::Scaled);
}

std::unique_ptr<RenderDevice> CreateOffscreenRenderDevice(int w, int h, int outputW, int outputH,
                                                          bool scaleToOutput) {
  if (!scaleToOutput || outputW <= 0 || outputH <= 0) {
    scaleToOutput = false;
    outputW = std::max(outputW, w);
    outputH = std::max(outputH, h);
  }
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, outputW, outputH, 32, SDL_PIXELFORMAT_RGBA32);
  if (!s) {
    Debug::LogError(std::string("Cannot make an offscreen surface: ") + SDL_GetError());
    return nullptr;
  }
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
  SDL_Renderer* r = SDL_CreateSoftwareRenderer(s);
  if (!r) {
    SDL_FreeSurface(s);
    Debug::LogError(std::string("Cannot make a software renderer: ") + SDL_GetError());
    return nullptr;
  }
  SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
  return std::make_unique<SdlRenderDevice>(r, s, w, h,
                                           scaleToOutput ? Placement::Scaled : Placement::Centred);
}

} // namespace engine
