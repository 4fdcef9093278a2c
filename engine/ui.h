// The user-interface toolkit: canvases scaled from a reference resolution, rectangles
// anchored in their parents, images, texts, buttons and fade groups.
//
// Canvas units: a canvas is referenceResolution-sized after scaling (1080 x 1920 by default),
// origin at its bottom-left corner, y up. A graphic's mesh is rebuilt only when something it
// shows changed; mesh modifiers on the same object see every rebuild.
#pragma once

#include "engine/object.h"
#include "engine/render.h"
#include "engine/texture.h"

#include <functional>
#include <string>
#include <vector>

namespace engine {

class Canvas;
class Camera;
struct TextStyle;

struct Rect {
  float x = 0, y = 0, width = 0, height = 0;
  Vec2 min() const { return {x, y}; }
  Vec2 max() const { return {x + width, y + height}; }
  Vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
  bool Contains(Vec2 p) const {
    return p.x >= x && p.y >= y && p.x <= x + width && p.y <= y + height;
  }
};

class RectTransform : public Component {
public:
  Vec2 anchorMin{0.5f, 0.5f};
  Vec2 anchorMax{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};
  Vec2 anchoredPosition{};
  Vec2 sizeDelta{100, 100};

  /// The rectangle in this object's own space (pivot at the origin).
  Rect rect() const;
  /// This object's own space to canvas units.
  Affine2D LocalToCanvas() const;
  Canvas* canvas() const;
  /// Fills the parent (anchors at the corners, no offsets).
  void Stretch();
};

class Canvas : public Component {
public:
  int sortingOrder = 0;
  /// Canvas units to output pixels.
  float scaleFactor() const;
  /// Size in canvas units.
  Vec2 size() const;
  void Awake() override;
  void OnDestroy() override;
  static const std::vector<Canvas*>& All();
};

/// Scales its canvas so the reference resolution fits the screen, matching width (0), height (1)
/// or a blend between them.
class CanvasScaler : public Component {
public:
  Vec2 referenceResolution{1080, 1920};
  float matchWidthOrHeight = 0.5f;
};

/// Fades and blocks a subtree.
class CanvasGroup : public Component {
public:
  float alpha = 1.0f;
  bool interactable = true;
  bool blocksRaycasts = true;

  CanvasGroup();
  ~CanvasGroup() override;
  /// The live group on that object, or nullptr. Groups are few, so this is a short scan of
  /// pointers: the UI asks it for every ancestor of every button and node each frame.
  static CanvasGroup* On(const GameObject* object);
};

struct UIVertex {
  Vec2 position; // canvas units, in the graphic's own space
  Color32 color;
  Vec2 uv;
};

/// A graphic's mesh while it is built: vertices and triangles.
class VertexHelper {
public:
  void Clear() {
    verts_.clear();
    indices_.clear();
  }
  int currentVertCount() const { return int(verts_.size()); }
  void AddVert(const UIVertex& v) { verts_.push_back(v); }
  void AddTriangle(int a, int b, int c) { indices_.insert(indices_.end(), {a, b, c}); }
  void AddQuad(const UIVertex q[4]); // bottom-left, bottom-right, top-right, top-left
  /// The mesh as a plain list of triangles (three vertices each).
  void GetUIVertexStream(std::vector<UIVertex>& stream) const;
  /// Replaces the mesh by a plain list of triangles.
  void AddUIVertexTriangleStream(const std::vector<UIVertex>& stream);
  const std::vector<UIVertex>& vertices() const { return verts_; }
  const std::vector<int>& indices() const { return indices_; }

private:
  std::vector<UIVertex> verts_;
  std::vector<int> indices_;
};

/// Implemented by components that reshape or recolour the mesh of a graphic on the same object.
class MeshModifier {
public:
  virtual ~MeshModifier() = default;
  virtual void ModifyMesh(VertexHelper& vh) = 0;
};

class Graphic : public Component {
public:
  Color32 color{255, 255, 255, 255};
  bool raycastTarget = true;
  /// How far a press reaches past the rectangle on each side, canvas units (x: left and right,
  /// y: bottom and top): a small picture can take presses over a finger-sized area.
  Vec2 raycastPadding{};
  Color32 tint{255, 255, 255, 255}; // multiplied in at draw time (button states)

  /// Forces the mesh to be rebuilt (and modifiers to run) before the next draw.
  void SetVerticesDirty() { dirty_ = true; }
  void Draw(DrawList& list, const Affine2D& toPixels, float alpha, float scaleFactor);
  RectTransform* rectTransform() const { return gameObject()->GetComponent<RectTransform>(); }

protected:
  virtual void OnPopulateMesh(VertexHelper& vh, const Rect& r) = 0;
  virtual const Texture* mainTexture() const = 0;
  /// A cheap summary of what the mesh depends on; a change rebuilds the mesh.
  virtual size_t MeshKey(const Rect& r, float scaleFactor);
  float drawScale_ = 1.0f; // canvas scale factor at the last draw

private:
  VertexHelper mesh_;
  size_t key_ = 0;
  bool dirty_ = true;
  std::vector<Vertex> out_;
};

class UIImage : public Graphic {
public:
  enum class Type { Simple, Sliced, Filled };
  enum class FillMethod { Horizontal, Vertical };
  SpritePtr sprite;
  Type type = Type::Simple;
  FillMethod fillMethod = FillMethod::Horizontal;
  int fillOrigin = 0;      // 0: fills from the left/bottom, 1: from the right/top
  float fillAmount = 1.0f; // 0..1, for Filled
  bool preserveAspect = false;
  /// Where the picture sits in the rectangle `r`: all of it, or centred on one side when the
  /// aspect is kept.
  Rect PictureRect(Rect r) const;

  /// Sizes the rectangle to the sprite's own pixel size.
  void SetNativeSize();

protected:
  void OnPopulateMesh(VertexHelper& vh, const Rect& r) override;
  const Texture* mainTexture() const override;
  size_t MeshKey(const Rect& r, float scaleFactor) override;
};

enum class TextAnchor {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight
};

class Text : public Graphic {
public:
  std::string text;
  float fontSize = 48; // canvas units
  TextAnchor alignment = TextAnchor::MiddleCenter;
  bool bold = true;
  float outline = 0; // canvas units
  Color32 outlineColor{20, 16, 40, 230};
  float shadow = 0; // canvas units
  float lineSpacing = 1.0f;
  bool richText = true; // false for text from outside (names): tags show as typed
  /// Texts whose contents vary (names, numbers, descriptions) shrink to fit their rectangle,
  /// down to minFontSize, and past that end in an ellipsis.
  bool bestFit = false;
  float minFontSize = 28; // canvas units

  /// Size of the drawn text in canvas units (after the last draw or a measure).
  Vec2 preferredSize();
  /// What the last draw showed: its picture (null when empty), where the picture sits in the
  /// text's own space (canvas units) and the font size it was drawn at (canvas units).
  const Texture* shownTexture() const { return texture_.get(); }
  Rect shownRect() const { return shownRect_; }
  float shownFontSize() const { return shownSize_; }

protected:
  void OnPopulateMesh(VertexHelper& vh, const Rect& r) override;
  const Texture* mainTexture() const override { return texture_.get(); }
  size_t MeshKey(const Rect& r, float scaleFactor) override;

private:
  void Rasterize(float scaleFactor);
  /// The best fit of the text in the box: the style's size shrunk and the text cut, in place.
  void FitInBox(std::string& shown, TextStyle& style, float scaleFactor) const;
  std::shared_ptr<Texture> texture_;
  // The text as it changed, being drawn on a worker: texture_ is shown until it is ready, so a
  // changing score never blinks out and no frame waits for the font.
  std::shared_ptr<Texture> pending_;
  std::string rasterText_;
  float rasterScale_ = 0;
  size_t rasterStyle_ = 0;
  Vec2 fitBox_{};    // the rectangle's size at the last draw, canvas units
  Rect shownRect_{}; // the picture's place at the last draw
  float shownSize_ = 0;
};

class Button : public Component {
public:
  bool interactable = true;
  Graphic* targetGraphic = nullptr; // tinted for the pressed and disabled looks
  Color32 normalColor{255, 255, 255, 255};
  Color32 pressedColor{200, 200, 200, 255};
  Color32 disabledColor{150, 150, 150, 160};
  float pressedScale = 0.94f;

  void AddListener(std::function<void()> fn) { onClick_.push_back(std::move(fn)); }
  void RemoveAllListeners() { onClick_.clear(); }
  /// Runs the click handlers (what a release over the button does).
  void Click();
  bool IsInteractable() const; // its own flag and every enclosing group's
  bool isPressed() const { return pressed_; }
  /// Clicks it has taken since it was made (a script asks whether its press arrived).
  int clickCount() const { return clicks_; }

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void LateUpdate() override;
  /// Whether a press now may start on this button: it was already on screen in an earlier
  /// frame. A tap in the frame a panel appears was meant for what the player saw, not for a
  /// button that was not there yet.
  bool CanTakePress() const;

private:
  friend class UI;
  std::vector<std::function<void()>> onClick_;
  long long enabledFrame_ = -1; // frame of the last OnEnable; -1 while disabled
  bool pressed_ = false;
  int clicks_ = 0;
  Vec3 baseScale_{1, 1, 1};
  bool scaled_ = false;
};

class UI {
public:
  /// Routes this frame's pointer to the buttons: a press on the top-most interactable button
  /// under the pointer, a click when released over that same button.
  static void ProcessPointer();
  /// The top-most active, interactable button under a screen point (y from the bottom).
  static Button* ButtonAt(Vec2 screenFromBottom);
  /// The top-most active raycast target under a screen point (y from the bottom), or null.
  static Graphic* GraphicAt(Vec2 screenFromBottom);
  /// The button a press on this graphic goes to, interactable or not; null when none.
  static Button* ButtonOf(const Graphic* graphic);

  /// What a press at the centre of a button meets, as a finger would.
  struct PressReach {
    Rect area;                   // the press area, screen pixels (y from the bottom); zero-sized
                                 // when the button shows no raycast target of its own
    GameObject* taker = nullptr; // whose raycast target is top-most at the area's centre
    bool reaches = false;        // the press goes to the button (shown, on top there)
  };
  /// The press area is the bounds of the shown raycast targets in the button's subtree, padding
  /// included, leaving out those of buttons nested in it. Interactability is not asked.
  static PressReach ReachOf(const Button* button);
  /// Forgets the button being pressed, so its release clicks nothing (a drag took the pointer).
  static void CancelPress();
  /// Screen point (y from the bottom) to a local point of the rectangle; false when outside any
  /// canvas.
  static bool ScreenPointToLocalPointInRectangle(RectTransform* rect, Vec2 screenPoint,
                                                 Camera* camera, Vec2& local);
  /// Screen pixels (y from the bottom) of a rectangle's corners, for scripts and tests.
  static Rect ScreenRect(RectTransform* rect);
  /// Whether this object and all its parents are active, and no group hides it.
  static bool IsShown(GameObject* object);
  /// Draws every canvas (installed into SceneRenderer).
  static void DrawCanvases(DrawList& list, int width, int height);
};

} // namespace engine
