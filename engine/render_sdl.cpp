// Both render devices are SDL renderers; they differ only in where the pixels go.
#include "engine/log.h"
#include "engine/render_device.h"
#include "engine/texture.h"

#include <SDL.h>
#include <algorithm>
#include <memory>
#include <unordered_map>

namespace engine {
namespace {

static_assert(sizeof(SDL_Vertex) == sizeof(Vertex));

class SdlRenderDevice : public RenderDevice {
public:
  SdlRenderDevice(SDL_Renderer* r, SDL_Surface* surface, int w, int h)
      : r_(r), surface_(surface), w_(w), h_(h) {}
  ~SdlRenderDevice() override {
    for (auto& [id, t] : cache_)
      SDL_DestroyTexture(t.handle);
    if (r_) SDL_DestroyRenderer(r_);
    if (surface_) SDL_FreeSurface(surface_);
  }

  int Width() const override { return w_; }
  int Height() const override { return h_; }

  void Begin(Color32 c) override {
    drawCalls_ = 0;
    ++frame_;
    SDL_SetRenderDrawColor(r_, c.r, c.g, c.b, c.a);
    SDL_RenderClear(r_);
  }

  void Draw(const Texture* texture, const Vertex* v, int nv, const int* idx, int ni) override {
    if (nv <= 0) return;
    Cached* c = texture ? Upload(*texture) : nullptr;
    SDL_Texture* t = c ? c->handle : nullptr;
    // Upright quads of one colour go through the renderer's copy path, which the software
    // renderer blits far faster than it fills triangles; anything else is drawn as triangles.
    if (t && IsQuadList(idx, nv, ni)) {
      for (int q = 0; q < nv; q += 4)
        if (!CopyQuad(*c, v + q))
          SDL_RenderGeometry(r_, t, reinterpret_cast<const SDL_Vertex*>(v + q), 4, QuadIndices, 6);
    } else {
      SDL_RenderGeometry(r_, t, reinterpret_cast<const SDL_Vertex*>(v), nv, idx, ni);
    }
    ++drawCalls_;
  }

  void End() override {
    if (!surface_ && present_) SDL_RenderPresent(r_);
    // Textures whose picture is gone (old text pictures, a left scene) are let go; so are
    // those not drawn for a while that could be uploaded again.
    if (frame_ % 120 == 0)
      std::erase_if(cache_, [&](auto& kv) {
        const bool unused = !kv.second.released && frame_ - kv.second.lastFrame >= 240;
        if (!kv.second.owner.expired() && !unused) return false;
        SDL_DestroyTexture(kv.second.handle);
        return true;
      });
  }

  bool ReadPixels(Image& out) override {
    out = Image(w_, h_);
    if (surface_) {
      SDL_LockSurface(surface_);
      const bool ok =
          SDL_ConvertPixels(w_, h_, surface_->format->format, surface_->pixels, surface_->pitch,
                            SDL_PIXELFORMAT_RGBA32, out.rgba.data(), w_ * 4) == 0;
      SDL_UnlockSurface(surface_);
      return ok;
    }
    // The window shows the logical screen scaled: read what it shows, at its own size.
    int ow = w_, oh = h_;
    SDL_GetRendererOutputSize(r_, &ow, &oh);
    out = Image(ow, oh);
    SDL_RenderSetLogicalSize(r_, 0, 0);
    const bool ok =
        SDL_RenderReadPixels(r_, nullptr, SDL_PIXELFORMAT_RGBA32, out.rgba.data(), ow * 4) == 0;
    SDL_RenderSetLogicalSize(r_, w_, h_);
    return ok;
  }

  int DrawCalls() const override { return drawCalls_; }
  void SetPresentOnEnd(bool present) override { present_ = present; }
  void SetReleasePixels(bool release) override { releasePixels_ = release; }

private:
  struct Cached {
    SDL_Texture* handle;
    long long lastFrame;
    bool opaque; // every pixel has full alpha: drawn without blending when the tint is opaque
    int w, h;
    std::weak_ptr<const Texture> owner; // expires when the picture is gone for good
    bool released;                      // its pixels were let go: kept while the picture lives
  };

  static constexpr int QuadIndices[6] = {0, 1, 2, 0, 2, 3};

  static bool IsQuadList(const int* idx, int nv, int ni) {
    if (nv % 4 != 0 || ni != nv / 4 * 6) return false;
    for (int i = 0; i < ni; ++i)
      if (idx[i] != (i / 6) * 4 + QuadIndices[i % 6]) return false;
    return true;
  }

  // Corners come bottom-left, bottom-right, top-right, top-left, possibly mirrored.
  bool CopyQuad(const Cached& c, const Vertex* q) {
    const SDL_Color col{q[0].color.r, q[0].color.g, q[0].color.b, q[0].color.a};
    for (int i = 1; i < 4; ++i)
      if (!(q[i].color == q[0].color)) return false;
    const bool upright =
        q[0].y == q[1].y && q[2].y == q[3].y && q[0].x == q[3].x && q[1].x == q[2].x;
    const bool sameUv =
        q[0].v == q[1].v && q[2].v == q[3].v && q[0].u == q[3].u && q[1].u == q[2].u;
    if (!upright || !sameUv) return false;
    if (col.a == 0) return true;
    float x0 = q[0].x, x1 = q[1].x, y0 = q[3].y, y1 = q[0].y;
    float u0 = q[0].u, u1 = q[1].u, v0 = q[3].v, v1 = q[0].v;
    int flip = SDL_FLIP_NONE;
    if (x1 < x0) std::swap(x0, x1), std::swap(u0, u1);
    if (y1 < y0) std::swap(y0, y1), std::swap(v0, v1);
    if (u1 < u0) std::swap(u0, u1), flip |= SDL_FLIP_HORIZONTAL;
    if (v1 < v0) std::swap(v0, v1), flip |= SDL_FLIP_VERTICAL;
    const SDL_Rect src{int(u0 * c.w + 0.5f), int(v0 * c.h + 0.5f),
                       std::max(1, int((u1 - u0) * c.w + 0.5f)),
                       std::max(1, int((v1 - v0) * c.h + 0.5f))};
    const SDL_FRect dst{x0, y0, x1 - x0, y1 - y0};
    SDL_SetTextureColorMod(c.handle, col.r, col.g, col.b);
    SDL_SetTextureAlphaMod(c.handle, col.a);
    SDL_SetTextureBlendMode(c.handle,
                            c.opaque && col.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_RenderCopyExF(r_, c.handle, &src, &dst, 0, nullptr, SDL_RendererFlip(flip));
    SDL_SetTextureColorMod(c.handle, 255, 255, 255);
    SDL_SetTextureAlphaMod(c.handle, 255);
    SDL_SetTextureBlendMode(c.handle, SDL_BLENDMODE_BLEND);
    return true;
  }

  Cached* Upload(const Texture& tex) {
    auto it = cache_.find(tex.id());
    if (it != cache_.end()) {
      it->second.lastFrame = frame_;
      return &it->second;
    }
    const Image& img = tex.image();
    if (img.Empty()) return nullptr;
    SDL_Texture* t = SDL_CreateTexture(r_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                                       img.width, img.height);
    if (!t) {
      Debug::LogError(std::string("Cannot make a texture: ") + SDL_GetError());
      return nullptr;
    }
    SDL_UpdateTexture(t, nullptr, img.rgba.data(), img.width * 4);
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    bool opaque = true;
    for (size_t i = 3; i < img.rgba.size() && opaque; i += 4)
      opaque = img.rgba[i] == 255;
    const bool release = releasePixels_ && !tex.weak_from_this().expired();
    Cached& c = cache_[tex.id()] = {
        t, frame_, opaque, img.width, img.height, tex.weak_from_this(), release};
    if (release) tex.ReleasePixels();
    return &c;
  }

  SDL_Renderer* r_;
  SDL_Surface* surface_;
  int w_, h_;
  int drawCalls_ = 0;
  bool present_ = true;
  bool releasePixels_ = false;
  long long frame_ = 0;
  std::unordered_map<uint64_t, Cached> cache_;
};

} // namespace

std::unique_ptr<RenderDevice> CreateWindowRenderDevice(SDL_Window* window, int w, int h) {
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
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
  SDL_RenderSetLogicalSize(r, w, h);
  SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
  return std::make_unique<SdlRenderDevice>(r, nullptr, w, h);
}

std::unique_ptr<RenderDevice> CreateOffscreenRenderDevice(int w, int h) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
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
  return std::make_unique<SdlRenderDevice>(r, s, w, h);
}

} // namespace engine
