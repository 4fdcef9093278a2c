// Textures and sprites. A texture keeps its pixels in memory until a renderer that holds its own
// copy lets them go (the window's), so any renderer can upload it when it first draws it. A
// registered picture can be made again, so its pixels may also go while nothing shows it.
#pragma once

#include "engine/image.h"
#include "engine/vec.h"

#include <cstdint>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Texture : public std::enable_shared_from_this<Texture> {
public:
  /// `remake`, when given, makes the very same pixels again (the picture's maker).
  explicit Texture(Image pixels, std::function<Image()> remake = {});
  /// The pixels: made again if they were released and can be (waiting for a worker that is
  /// making them), else empty once released.
  const Image& image() const;
  /// Whether image() has its answer without waiting. Pixels that were let go and can be made
  /// again are made on a worker thread, started here: false until they are ready, so a frame
  /// can draw without the picture instead of making it. Main thread only.
  bool PixelsReady() const;
  bool HasPixels() const { return !image_.Empty(); }
  bool CanRemake() const { return bool(remake_); }
  /// Whether a renderer that let its own copy go could upload the picture again.
  bool CanUploadAgain() const { return HasPixels() || CanRemake(); }
  int width() const { return width_; }
  int height() const { return height_; }
  uint64_t id() const { return id_; } // unique for the process, never reused
  /// Frees the pixels: a renderer calls it once it holds its own copy and nothing reads the
  /// picture back (the window's renderer). Size and id stay.
  void ReleasePixels() const;

private:
  mutable Image image_;
  std::function<Image()> remake_;
  mutable std::future<Image> remaking_; // made again on a worker, not collected yet
  void TakeRemade() const;
  int width_, height_;
  uint64_t id_;
};

/// A picture to draw: a texture with its pivot, its size in world units and its 9-slice border.
struct Sprite {
  std::string name;
  std::shared_ptr<Texture> texture;
  float pixelsPerUnit = 100.0f;   // texture pixels per world unit (world sprites)
  Vec2 pivot{0.5f, 0.5f};         // 0..1 from the bottom-left corner
  float border[4] = {0, 0, 0, 0}; // left, bottom, right, top, in texture pixels (sliced images)

  int width() const { return texture ? texture->width() : 0; }
  int height() const { return texture ? texture->height() : 0; }
  Vec2 WorldSize() const { return {width() / pixelsPerUnit, height() / pixelsPerUnit}; }
};

using SpritePtr = std::shared_ptr<const Sprite>;

/// Named pictures, made on first request by the factory registered for the name.
class Sprites {
public:
  using Factory = std::function<Image()>;
  static void Register(const std::string& name, Factory factory, float pixelsPerUnit = 100.0f);
  /// Registers an already made sprite under its name.
  static void Add(std::shared_ptr<Sprite> sprite);
  /// The sprite of that name; nullptr (and one log line per name) when unknown. A picture being
  /// made ahead on a worker is waited for; one not started yet is made at once.
  static SpritePtr Get(std::string_view name);
  static bool Has(std::string_view name);
  /// Builds every registered sprite that has not been built yet (loading screens).
  static void Warm();
  /// Starts making every registered picture not made yet on worker threads, those named in
  /// `first` before the rest. Factories must be safe to run on any thread. A later Register,
  /// Clear or WaitForWarm drops what has not started.
  static void WarmAsync(const std::vector<std::string>& first = {});
  /// Where no thread can be started, WarmAsync only lines the pictures up: this makes some of
  /// them on the calling thread, for about this long (at least one). Does nothing otherwise.
  static void WarmStep(double budgetSeconds);
  /// Drops the pictures not started yet and waits for those in progress (before shutting down
  /// what the factories use).
  static void WaitForWarm();
  /// Lets go the pixels of registered pictures made at least `seconds` ago that still hold them
  /// (nothing has drawn them on a device that keeps its own copy); they are made again when
  /// needed. Returns the bytes let go.
  static size_t ReleaseUnshown(double seconds);
  static void Clear();
  /// A 1x1 opaque white sprite, for solid shapes.
  static SpritePtr White();
};

} // namespace engine
