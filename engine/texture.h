// Textures and sprites. A texture keeps its pixels in memory until a renderer that holds its own
// copy lets them go (the window's), so any renderer can upload it when it first draws it. A
// registered picture can be made again, so its pixels may also go while nothing shows it. A
// registered picture of known size is not made until something draws it or asks for its
// pixels: a scene is built, and its first frame in a headless run taken, without making any.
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
  /// A picture of this size whose pixels are made by `make` when first needed, and again by it
  /// whenever they were let go.
  Texture(int width, int height, std::function<Image()> make);
  /// The pixels: made again if they were released and can be (waiting for a worker that is
  /// making them), else empty once released.
  const Image& image() const;
  /// Whether image() has its answer without waiting. Pixels that were let go and can be made
  /// again are made on a worker thread, started here: false until they are ready, so a frame
  /// can draw without the picture instead of making it. Main thread only.
  bool PixelsReady() const;
  bool HasPixels() const { return !image_.Empty(); }
  /// Whether its pixels were ever made. A window waits for a picture's first pixels, so a
  /// scene never shows without its pictures, and goes without one whose pixels are made again.
  bool EverMade() const { return everMade_; }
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
  friend struct TextureAccess; // the registry hands a picture made ahead to its sprite
  mutable Image image_;
  std::function<Image()> remake_;
  // The first pixels, being made ahead on a worker: taken once, in place of remake_.
  mutable std::function<Image()> first_;
  mutable std::future<Image> remaking_; // made again on a worker, not collected yet
  std::function<Image()> TakeMaker() const;
  void TakeRemade() const;
  int width_, height_;
  uint64_t id_;
  mutable bool everMade_;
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

/// Named pictures, made by the factory registered for the name: on first request, or, when the
/// size is registered too, once something needs the pixels (or ahead, on a worker).
class Sprites {
public:
  using Factory = std::function<Image()>;
  /// `width` and `height`, when given, are the size the factory makes: the sprite is handed out
  /// at once and its pixels made later.
  static void Register(const std::string& name, Factory factory, float pixelsPerUnit = 100.0f,
                       int width = 0, int height = 0);
  /// Registers an already made sprite under its name.
  static void Add(std::shared_ptr<Sprite> sprite);
  /// The sprite of that name; nullptr (and one log line per name) when unknown. A picture of
  /// registered size comes without its pixels (made ahead on a worker while MakeAhead is on,
  /// else when first needed); one of unknown size is made at once, or waited for if a worker
  /// is making it.
  static SpritePtr Get(std::string_view name);
  static bool Has(std::string_view name);
  /// Builds every registered sprite that has not been built yet (loading screens).
  static void Warm();
  /// Starts making every registered picture not made yet on worker threads, those named in
  /// `first` before the rest. Factories must be safe to run on any thread. A later Register,
  /// Clear or WaitForWarm drops what has not started.
  static void WarmAsync(const std::vector<std::string>& first = {});
  /// While on, each picture handed out by Get (those a scene builds with) is made ahead on a
  /// worker, in the order asked for; turning it on lines up those handed out already. Pictures
  /// no scene asked for are never made. Workers hold at most AheadBytes of pixels not yet taken
  /// by a draw (the next picture waits for room, WarmStep starts it), so a window never holds a
  /// whole scene's pictures at once. Off again after Clear or WaitForWarm.
  static void MakeAhead(bool on);
  /// About one badge-sized picture and a few small ones: what is made ahead and not shown yet
  /// is held for the whole scene, while one made when first drawn shows a frame or so late.
  static constexpr long long AheadBytes = 1 << 20;
  /// Where no thread can be started, WarmAsync and MakeAhead only line the pictures up: this
  /// makes some of them on the calling thread, for about this long (at least one). Does nothing
  /// otherwise.
  static void WarmStep(double budgetSeconds);
  /// Drops the pictures not started yet and waits for those in progress (before shutting down
  /// what the factories use); MakeAhead is off again.
  static void WaitForWarm();
  /// Lets go the pixels of registered pictures made at least `seconds` ago that still hold them
  /// (nothing has drawn them on a device that keeps its own copy), those made ahead included;
  /// they are made again when needed. Returns the bytes let go.
  static size_t ReleaseUnshown(double seconds);
  static void Clear();
  /// A 1x1 opaque white sprite, for solid shapes.
  static SpritePtr White();
};

} // namespace engine
