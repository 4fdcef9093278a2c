/*
 * Lays out, draws and hit-tests the object trees under the canvases. Rectangles and matrices are
 * worked out on demand by climbing the parents, while each Graphic keeps its mesh until its key
 * changes. DrawCanvases goes through the canvases from the lowest sorting order up, and GraphicAt
 * searches from the highest down. ProcessPointer turns the graphic found into a button and clicks
 * it when press and release meet on the same one. The canvas list, the group list and the pressed
 * button are shared state without locks, so these calls belong on one thread.
 */
#include "engine/ui.h"

#include "engine/device.h"
#include "engine/guard.h"
#include "engine/input.h"
#include "engine/render.h"
#include "engine/text_raster.h"
#include "engine/threads.h"
#include "engine/time.h"
#include "engine/utf8.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace engine {
namespace {

// The list does not own its canvases: Awake adds one and OnDestroy must remove it. Being a local
// static, it is built on first use, whatever the order of static initialisation.
std::vector<Canvas*>& CanvasList() {
  static std::vector<Canvas*> list;
  return list;
}

// The result depends on the order of mixing, so keys being compared must mix their fields in the
// same sequence.
size_t Mix(size_t h, size_t v) { return h ^ (v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2)); }
size_t MixF(size_t h, float f) { return Mix(h, std::hash<float>{}(f)); }
size_t MixC(size_t h, Color32 c) {
  return Mix(h, size_t(c.r) | size_t(c.g) << 8 | size_t(c.b) << 16 | size_t(c.a) << 24);
}

// 255 is neutral and results are cut, not rounded: 128 times 128 gives 64. Only the alpha channel
// takes the extra factor, clamped because a group's alpha may exceed 1.
Color32 Multiply(Color32 a, Color32 b, float alpha = 1.0f) {
  return {uint8_t(a.r * b.r / 255), uint8_t(a.g * b.g / 255), uint8_t(a.b * b.b / 255),
          uint8_t(std::clamp(a.a * b.a / 255.0f * alpha, 0.0f, 255.0f))};
}

// The rectangle a child is laid out in: its parent's rect, or the canvas's for objects
// directly under it. Objects without a RectTransform pass their parent's rect through.
Rect ParentRect(const GameObject* o) {
  const GameObject* p = o->parentObject();
  // At the root the rectangle is the screen in pixels, with no canvas scale applied.
  if (!p) return {0, 0, float(Screen::width), float(Screen::height)};
  if (auto* rt = p->GetComponent<RectTransform>()) return rt->rect();
  return ParentRect(p);
}

Affine2D ParentToCanvas(const GameObject* o) {
  const GameObject* p = o->parentObject();
  if (!p) return {};
  // The nearest RectTransform above already includes everything over it, so the climb stops there.
  // Plain objects on the way add their own local matrix.
  if (auto* rt = p->GetComponent<RectTransform>()) return rt->LocalToCanvas();
  return ParentToCanvas(p) * p->transform().LocalMatrix();
}

// Multiplies the enabled groups on the object and its ancestors: 0.5 inside 0.5 gives 0.25.
// DrawNode builds the same product on its way down.
float GroupAlpha(const GameObject* o) {
  float a = 1;
  for (; o; o = o->parentObject())
    if (auto* g = CanvasGroup::On(o); g && g->enabled()) a *= g->alpha;
  return a;
}

std::vector<CanvasGroup*>& Groups() {
  static std::vector<CanvasGroup*> groups;
  return groups;
}

// One refusing group anywhere up the chain is enough. With needInteractable false, graphics of a
// non-interactable group still pass, so they go on covering what lies behind them.
bool GroupsAllow(const GameObject* o, bool needInteractable) {
  for (; o; o = o->parentObject())
    if (auto* g = CanvasGroup::On(o); g && g->enabled()) {
      if (!g->blocksRaycasts) return false;
      if (needInteractable && !g->interactable) return false;
    }
  return true;
}

// Canvas y runs up and pixel y runs down. With sf 2 and height 600, canvas point (10, 20) lands on
// pixel (20, 560).
Affine2D CanvasToPixels(float sf, int height) { return {sf, 0, 0, -sf, 0, float(height)}; }

// At most one button is held at a time; this is null between presses.
Ref<Button> pressedButton;

// A graphic's rectangle in its own space, grown by the reach it gives presses.
Rect HitRect(const Graphic* g, const RectTransform* rt) {
  Rect r = rt->rect();
  // Padding applies on both sides: 5 on a width of 40 gives 50. A negative value shrinks the area.
  const Vec2 pad = g->raycastPadding;
  return {r.x - pad.x, r.y - pad.y, r.width + 2 * pad.x, r.height + 2 * pad.y};
}

// Whether a graphic can take presses at all: enabled, a raycast target, laid out.
bool TakesPresses(GameObject* o, Graphic*& g, RectTransform*& rt) {
  // Both outputs are set even when the answer is false and may then be null, so callers use them
  // only after true.
  g = o->GetComponent<Graphic>();
  rt = o->GetComponent<RectTransform>();
  return g && rt && g->raycastTarget && g->enabled();
}

// Finds the top-most raycast target under a canvas point: children drawn later sit on top.
Graphic* HitTest(GameObject* o, Vec2 canvasPoint) {
  if (!o->activeSelf() || o->IsDestroyed()) return nullptr;
  if (!GroupsAllow(o, false)) return nullptr;
  const auto& children = o->children();
  // Children are tried before their parent, even where they reach outside its rectangle, because
  // they are drawn over it.
  for (size_t i = children.size(); i-- > 0;)
    if (Graphic* g = HitTest(children[i].get(), canvasPoint)) return g;
  Graphic* g;
  RectTransform* rt;
  if (!TakesPresses(o, g, rt)) return nullptr;
  // Taking the point into the graphic's own space lets a plain rectangle test work under rotation
  // and scale.
  const Vec2 local = rt->LocalToCanvas().Inverse().Apply(canvasPoint);
  return HitRect(g, rt).Contains(local) ? g : nullptr;
}

// Grows `bounds` (screen pixels) by the press-taking graphics under `o` that belong to `owner`.
void AddPressArea(GameObject* o, const Button* owner, float sf, bool& any, Rect& bounds) {
  if (!o->activeSelf() || o->IsDestroyed() || !GroupsAllow(o, false)) return;
  if (auto* b = o->GetComponent<Button>(); b && b != owner) return; // a nested button's own
  Graphic* g;
  RectTransform* rt;
  if (TakesPresses(o, g, rt)) {
    const Rect r = HitRect(g, rt);
    const Affine2D m = rt->LocalToCanvas();
    // All four corners are needed, since a rotated rectangle can have its extremes at any of them.
    const Vec2 corners[4] = {m.Apply(r.min()), m.Apply(r.max()), m.Apply({r.x, r.y + r.height}),
                             m.Apply({r.x + r.width, r.y})};
    for (const Vec2& c : corners) {
      const Vec2 p = c * sf;
      // The first corner starts an empty rectangle at itself; until `any` is true, bounds holds no
      // result.
      if (!any) bounds = {p.x, p.y, 0, 0};
      any = true;
      const float x0 = std::min(bounds.x, p.x), y0 = std::min(bounds.y, p.y);
      const float x1 = std::max(bounds.x + bounds.width, p.x);
      const float y1 = std::max(bounds.y + bounds.height, p.y);
      bounds = {x0, y0, x1 - x0, y1 - y0};
    }
  }
  for (const auto& child : o->children())
    AddPressArea(child.get(), owner, sf, any, bounds);
}

void DrawNode(GameObject* o, DrawList& list, const Affine2D& toPixels, float alpha, float sf) {
  if (!o->activeSelf() || o->IsDestroyed()) return;
  // alpha is this call's own copy, so a group dims its subtree but not its siblings.
  if (auto* g = CanvasGroup::On(o); g && g->enabled()) alpha *= g->alpha;
  // At this level even a full 255 comes to 0.51 and is cut to 0, so the whole subtree can be
  // skipped.
  if (alpha <= 0.002f) return;
  if (auto* graphic = o->GetComponent<Graphic>(); graphic && graphic->enabled())
    if (auto* rt = o->GetComponent<RectTransform>())
      graphic->Draw(list, toPixels * rt->LocalToCanvas(), alpha, sf);
  for (size_t i = 0; i < o->children().size(); ++i)
    DrawNode(o->children()[i].get(), list, toPixels, alpha, sf);
}

} // namespace

// ---------------------------------------------------------------- canvas groups

CanvasGroup::CanvasGroup() { Groups().push_back(this); }
// The list holds plain pointers, so a group has to leave it before its memory goes.
CanvasGroup::~CanvasGroup() { std::erase(Groups(), this); }

// The first live group on the object is returned even when disabled; callers check enabled()
// themselves.
CanvasGroup* CanvasGroup::On(const GameObject* object) {
  for (CanvasGroup* g : Groups())
    if (g->gameObject() == object && !g->IsDestroyed()) return g;
  return nullptr;
}

// ---------------------------------------------------------------- layout

Rect RectTransform::rect() const {
  // A canvas object ignores its own anchors and covers the whole canvas from (0, 0).
  if (auto* c = gameObject()->GetComponent<Canvas>()) {
    const Vec2 s = c->size();
    return {0, 0, s.x, s.y};
  }
  const Rect pr = ParentRect(gameObject());
  // sizeDelta is added to the anchor span: full-width anchors in a parent 800 wide with -20 give
  // 780. With equal anchors it is the size itself.
  const Vec2 size{(anchorMax.x - anchorMin.x) * pr.width + sizeDelta.x,
                  (anchorMax.y - anchorMin.y) * pr.height + sizeDelta.y};
  // The pivot is the origin of local space: width 100 with pivot 0.5 runs from -50 to 50.
  return {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
}

Affine2D RectTransform::LocalToCanvas() const {
  // The identity here ends the mutual recursion with ParentToCanvas.
  if (gameObject()->GetComponent<Canvas>()) return {};
  const Rect pr = ParentRect(gameObject());
  const Vec2 aMin{pr.x + anchorMin.x * pr.width, pr.y + anchorMin.y * pr.height};
  const Vec2 aMax{pr.x + anchorMax.x * pr.width, pr.y + anchorMax.y * pr.height};
  // The pivot sits at its own fraction of the anchor span, then moves by anchoredPosition. In a
  // parent from -400 to 400 with anchors 0 and 1, pivot 0.5 and position 10 give x = 10.
  const Vec2 local{aMin.x + (aMax.x - aMin.x) * pivot.x + anchoredPosition.x,
                   aMin.y + (aMax.y - aMin.y) * pivot.y + anchoredPosition.y};
  const Transform& t = gameObject()->transform();
  return ParentToCanvas(gameObject()) *
         Affine2D::TRS(local, t.localRotation(), {t.localScale().x, t.localScale().y});
}

Canvas* RectTransform::canvas() const { return gameObject()->GetComponentInParent<Canvas>(); }

// With no extra size the rectangle always takes its parent's size; pivot, rotation and scale stay
// as they were.
void RectTransform::Stretch() {
  anchorMin = {0, 0};
  anchorMax = {1, 1};
  anchoredPosition = {0, 0};
  sizeDelta = {0, 0};
}

float Canvas::scaleFactor() const {
  auto* scaler = gameObject()->GetComponent<CanvasScaler>();
  if (!scaler) return 1.0f;
  // Blending the logarithms averages the two ratios evenly: width ratio 2 and height ratio 1 at
  // match 0.5 give about 1.41, not 1.5. Match 0 follows the width alone, 1 the height.
  const float w = std::log2(float(Screen::width) / scaler->referenceResolution.x);
  const float h = std::log2(float(Screen::height) / scaler->referenceResolution.y);
  return std::exp2(w + (h - w) * std::clamp(scaler->matchWidthOrHeight, 0.0f, 1.0f));
}

// The screen measured in canvas units: 1920 pixels at factor 2 make 960.
Vec2 Canvas::size() const {
  const float sf = scaleFactor();
  return {float(Screen::width) / sf, float(Screen::height) / sf};
}

void Canvas::Awake() { CanvasList().push_back(this); }
void Canvas::OnDestroy() { std::erase(CanvasList(), this); }
const std::vector<Canvas*>& Canvas::All() { return CanvasList(); }

// ---------------------------------------------------------------- meshes

void VertexHelper::AddQuad(const UIVertex q[4]) {
  // Taken before the vertices are added, so the indices point at this quad. The corners must go
  // round the edge, as both triangles share the diagonal from 0 to 2.
  const int base = currentVertCount();
  for (int i = 0; i < 4; ++i)
    AddVert(q[i]);
  AddTriangle(base, base + 1, base + 2);
  AddTriangle(base, base + 2, base + 3);
}

// Shared vertices are written once per use, so a quad becomes six; a modifier can then change each
// triangle alone.
void VertexHelper::GetUIVertexStream(std::vector<UIVertex>& stream) const {
  stream.clear();
  stream.reserve(indices_.size());
  for (int i : indices_)
    stream.push_back(verts_[size_t(i)]);
}

void VertexHelper::AddUIVertexTriangleStream(const std::vector<UIVertex>& stream) {
  // An incomplete triple at the end is dropped, and writing i + 2 avoids unsigned wrap-around on a
  // short stream. Triangles are added to what the helper already holds.
  for (size_t i = 0; i + 2 < stream.size(); i += 3) {
    const int base = currentVertCount();
    AddVert(stream[i]);
    AddVert(stream[i + 1]);
    AddVert(stream[i + 2]);
    AddTriangle(base, base + 1, base + 2);
  }
}

// Whatever a mesh is built from has to be in this key or set dirty_, or the old mesh stays. tint
// and group alpha are left out because Draw applies them to every frame's vertices.
size_t Graphic::MeshKey(const Rect& r, float scaleFactor) {
  size_t h = MixF(MixF(MixF(MixF(0, r.x), r.y), r.width), r.height);
  return MixF(MixC(h, color), scaleFactor);
}

void Graphic::Draw(DrawList& list, const Affine2D& toPixels, float alpha, float scaleFactor) {
  RectTransform* rt = rectTransform();
  if (!rt) return;
  // Set before the mesh is built, because Text rasterises at this scale while populating.
  drawScale_ = scaleFactor;
  const Rect r = rt->rect();
  const size_t key = MeshKey(r, scaleFactor);
  if (dirty_ || key != key_) {
    mesh_.Clear();
    OnPopulateMesh(mesh_, r);
    // Modifiers run only on a rebuild, in component order, each on the result of the one before.
    // Their own settings are not in the key, so changing one needs dirty_.
    for (auto& c : gameObject()->components())
      if (auto* mod = dynamic_cast<MeshModifier*>(c.get()); mod && c->enabled())
        mod->ModifyMesh(mesh_);
    key_ = key;
    dirty_ = false;
  }
  const auto& verts = mesh_.vertices();
  if (verts.empty()) return;
  out_.resize(verts.size());
  for (size_t i = 0; i < verts.size(); ++i) {
    const Vec2 p = toPixels.Apply(verts[i].position);
    out_[i] = {p.x, p.y, Multiply(verts[i].color, tint, alpha), verts[i].uv.x, verts[i].uv.y};
  }
  // The texture is asked for last, since building a Text mesh may have replaced it.
  list.Mesh(mainTexture(), out_.data(), int(out_.size()), mesh_.indices().data(),
            int(mesh_.indices().size()));
}

// ---------------------------------------------------------------- Image

void UIImage::SetNativeSize() {
  if (!sprite) return;
  // sizeDelta equals the size only where the anchors coincide; stretched anchors add their span to
  // it.
  if (auto* rt = rectTransform()) rt->sizeDelta = {float(sprite->width()), float(sprite->height())};
}

const Texture* UIImage::mainTexture() const {
  return sprite && sprite->texture ? sprite->texture.get() : Sprites::White()->texture.get();
}

// The sprite counts by its address, so a different sprite rebuilds the mesh but a change inside
// the same one does not.
size_t UIImage::MeshKey(const Rect& r, float sf) {
  size_t h = Graphic::MeshKey(r, sf);
  h = Mix(h, std::hash<const void*>{}(sprite.get()));
  h = Mix(h, size_t(type) * 7 + size_t(fillMethod) * 3 + size_t(fillOrigin));
  return Mix(MixF(h, fillAmount), preserveAspect);
}

// Fits the picture inside the rectangle and centres it. A 200 by 100 sprite in a 100 by 100
// rectangle becomes 100 by 50, moved up by 25.
Rect UIImage::PictureRect(Rect r) const {
  if (!preserveAspect || !sprite || sprite->height() <= 0 || r.height <= 0) return r;
  const float aspect = float(sprite->width()) / float(sprite->height());
  if (r.width / r.height > aspect) {
    const float w = r.height * aspect;
    r.x += (r.width - w) * 0.5f;
    r.width = w;
  } else {
    const float h = r.width / aspect;
    r.y += (r.height - h) * 0.5f;
    r.height = h;
  }
  return r;
}

void UIImage::OnPopulateMesh(VertexHelper& vh, const Rect& r0) {
  const Rect r = PictureRect(r0);
  // Callers give v as a fraction from the bottom, like y; the flip is made here once.
  auto quad = [&](float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1) {
    // uv v runs top to bottom in the texture, y runs up on the canvas
    const UIVertex q[4] = {{{x0, y0}, color, {u0, 1 - v0}},
                           {{x1, y0}, color, {u1, 1 - v0}},
                           {{x1, y1}, color, {u1, 1 - v1}},
                           {{x0, y1}, color, {u0, 1 - v1}}};
    vh.AddQuad(q);
  };
  if (type == Type::Filled) {
    const float f = std::clamp(fillAmount, 0.0f, 1.0f);
    if (f <= 0) return;
    if (fillMethod == FillMethod::Horizontal) {
      // Origin 0 fills from the left, or from the bottom in the vertical case. The texture range
      // is cut along with the rectangle, so 0.25 reveals a quarter of the picture instead of
      // squeezing it.
      if (fillOrigin == 0)
        quad(r.x, r.y, r.x + r.width * f, r.y + r.height, 0, 0, f, 1);
      else
        quad(r.x + r.width * (1 - f), r.y, r.x + r.width, r.y + r.height, 1 - f, 0, 1, 1);
    } else {
      if (fillOrigin == 0)
        quad(r.x, r.y, r.x + r.width, r.y + r.height * f, 0, 0, 1, f);
      else
        quad(r.x, r.y + r.height * (1 - f), r.x + r.width, r.y + r.height, 0, 1 - f, 1, 1);
    }
    return;
  }
  if (type == Type::Sliced && sprite && sprite->width() > 0) {
    const float tw = float(sprite->width()), th = float(sprite->height());
    float l = sprite->border[0], b = sprite->border[1], rr = sprite->border[2],
          t = sprite->border[3];
    // Borders shrink together when the rectangle is smaller than they are.
    const float sx = (l + rr) > r.width ? r.width / (l + rr) : 1.0f;
    const float sy = (b + t) > r.height ? r.height / (b + t) : 1.0f;
    const float xs[4] = {r.x, r.x + l * sx, r.x + r.width - rr * sx, r.x + r.width};
    const float ys[4] = {r.y, r.y + b * sy, r.y + r.height - t * sy, r.y + r.height};
    // Texture cuts use the full borders even when the drawn ones shrink, so a corner is scaled
    // down rather than cropped.
    const float us[4] = {0, l / tw, 1 - rr / tw, 1};
    const float vs[4] = {0, b / th, 1 - t / th, 1};
    // Up to nine quads; empty columns and rows are skipped. Borders of 30 and 30 on a width of 40
    // shrink to 20 each and leave no middle.
    for (int j = 0; j < 3; ++j)
      for (int i = 0; i < 3; ++i)
        if (xs[i + 1] > xs[i] && ys[j + 1] > ys[j])
          quad(xs[i], ys[j], xs[i + 1], ys[j + 1], us[i], vs[j], us[i + 1], vs[j + 1]);
    return;
  }
  // Also reached by a sliced image that has no sprite.
  quad(r.x, r.y, r.x + r.width, r.y + r.height, 0, 0, 1, 1);
}

// ---------------------------------------------------------------- Text

constexpr float MinOutlinePx = 2.0f; // output pixels

constexpr std::string_view Ellipsis = "\xE2\x80\xA6"; // U+2026

void Text::FitInBox(std::string& shown, TextStyle& style, float sf) const {
  // The box is in output pixels, with half a pixel of tolerance for rounding.
  const float boxW = fitBox_.x * sf + 0.5f, boxH = fitBox_.y * sf + 0.5f;
  if (boxW <= 1 || boxH <= 1 || shown.empty()) return;
  // The lower limit never exceeds the normal size, so fitting cannot enlarge a text.
  const float full = style.sizePx, minPx = std::min(full, minFontSize * sf);
  const float shadowPerPx = full > 0 ? style.shadowPx / full : 0;
  auto measure = [&](std::string_view s, float px, int& w, int& h) {
    // The outline keeps its width: a shrunk text needs its dark edge no less.
    style.sizePx = px;
    style.shadowPx = shadowPerPx * px;
    MeasureText(s, style, w, h);
  };
  auto fits = [&](int w, int h) { return float(w) <= boxW && float(h) <= boxH; };
  int w = 0, h = 0;
  measure(shown, full, w, h);
  if (fits(w, h)) return;
  // Glyphs grow almost in proportion to the size: a jump to the proportional size, then small
  // steps for the rounding of the font's metrics.
  float px = std::max(minPx, std::floor(full * std::min(boxW / float(w), boxH / float(h))));
  // Each step takes about 5 percent off and rounds down, as in 20, 19, 18, 17. The loop also ends
  // after eight measurements.
  for (int tries = 0; tries < 8; ++tries) {
    measure(shown, px, w, h);
    if (fits(w, h) || px <= minPx) break;
    px = std::max(minPx, std::floor(px * 0.95f));
  }
  if (fits(w, h)) return;
  // Still too long at the smallest size: keep as many characters as fit, then an ellipsis. Cut
  // only plain text; cutting through a colour tag would show the tag.
  if (richText && shown.find('<') != std::string::npos) return;
  const std::string source = shown;
  const size_t total = utf8::Count(source);
  size_t lo = 0, hi = total; // lo characters always fit (0 does, as far as anything can)
  while (lo < hi) {
    // Rounding up makes `lo = mid` always advance; with lo 3 and hi 4, rounding down would try 3
    // forever.
    const size_t mid = (lo + hi + 1) / 2;
    measure(utf8::Truncate(source, mid).append(Ellipsis), px, w, h);
    if (fits(w, h))
      lo = mid;
    else
      hi = mid - 1;
  }
  std::string cut = utf8::Truncate(source, lo);
  // Trailing blanks go, so the ellipsis follows directly on the last visible character.
  while (!cut.empty() && (cut.back() == ' ' || cut.back() == '\n'))
    cut.pop_back();
  shown = cut.append(Ellipsis);
  measure(shown, px, w, h);
}

void Text::Rasterize(float sf) {
  TextStyle style;
  style.sizePx = fontSize * sf;
  style.bold = bold;
  // Alpha is fixed at 255 here and in the key below, so fading a text does not rasterise it again.
  style.color = {color.r, color.g, color.b, 255};
  // However small the screen, an outline stays wide enough to be seen around each glyph.
  style.outlinePx = outline > 0 ? std::max(outline * sf, MinOutlinePx) : 0;
  style.outlineColor = outlineColor;
  style.shadowPx = shadow * sf;
  style.lineSpacing = lineSpacing;
  style.markup = richText;
  const int col = int(alignment) % 3;
  style.align = col == 0 ? TextAlign::Left : col == 1 ? TextAlign::Center : TextAlign::Right;
  size_t styleKey =
      MixC(MixC(MixF(MixF(MixF(MixF(0, fontSize), outline), shadow), lineSpacing), style.color),
           outlineColor);
  styleKey = Mix(Mix(Mix(styleKey, bold), size_t(alignment)), richText);
  // The box matters only to a fitted text; any other can be resized without a new picture.
  if (bestFit) styleKey = MixF(MixF(MixF(Mix(styleKey, 1), minFontSize), fitBox_.x), fitBox_.y);
  styleKey = Mix(styleKey, size_t(TextFontsGeneration())); // fonts that came since: draw again
  if ((texture_ || pending_) && rasterText_ == text && rasterScale_ == sf &&
      rasterStyle_ == styleKey)
    return;
  std::string shown = text;
  if (bestFit) FitInBox(shown, style, sf);
  shownSize_ = sf > 0 ? style.sizePx / sf : fontSize;
  // A picture still pending belongs to an older text or style and must not replace the new one
  // later.
  pending_ = nullptr;
  // The sizes stay 0 unless a worker may draw the text, and that is what selects the immediate
  // drawing below.
  int w = 0, h = 0;
  if (!shown.empty() && !SceneRenderer::WaitsForPictures() && Threads::Available())
    MeasureText(shown, style, w, h);
  if (shown.empty()) {
    texture_ = nullptr;
  } else if (w > 0 && h > 0) {
    // Drawn on a worker; the frame that first needs it goes without it (but a scene's first
    // frame, which waits for its pictures), and a text that was showing stays until then.
    auto later = std::make_shared<Texture>(
        w, h, [shown, style] { return RasterizeTextAnyThread(shown, style); });
    (texture_ ? pending_ : texture_) = std::move(later);
    if (pending_) pending_->PixelsReady(); // started now: nothing draws it until it is ready
  } else {
    texture_ = std::make_shared<Texture>(RasterizeText(shown, style));
  }
  // The full text is remembered, not the shortened one, because the check above compares against
  // `text`.
  rasterText_ = text;
  rasterScale_ = sf;
  rasterStyle_ = styleKey;
}

Vec2 Text::preferredSize() {
  // Before the first draw no scale is known yet, so 1 is used.
  const float sf = drawScale_ > 0 ? drawScale_ : 1.0f;
  // A fitted text measures as it will be drawn: in its rectangle as it is now.
  if (RectTransform* rt = rectTransform(); bestFit && rt) {
    const Rect r = rt->rect();
    fitBox_ = {r.width, r.height};
  }
  Rasterize(sf);
  // A pending picture already has the new size although the old one is still on show.
  const Texture* latest = pending_ ? pending_.get() : texture_.get();
  if (!latest) return {0, 0};
  return {latest->width() / sf, latest->height() / sf};
}

size_t Text::MeshKey(const Rect& r, float sf) {
  if (pending_) {
    if (SceneRenderer::WaitsForPictures()) pending_->image(); // a screenshot shows the text now
    // Swapping in the finished picture changes the texture id mixed in below, and that makes Draw
    // rebuild the mesh.
    if (pending_->PixelsReady()) texture_ = std::move(pending_);
  }
  size_t h = Mix(Graphic::MeshKey(r, sf), texture_ ? size_t(texture_->id()) : 0);
  h = Mix(Mix(h, std::hash<std::string>{}(text)), size_t(TextFontsGeneration()));
  h = MixF(MixF(MixF(MixF(MixF(h, fontSize), outline), shadow), lineSpacing), minFontSize);
  return MixC(Mix(Mix(Mix(Mix(h, size_t(alignment)), bold), richText), bestFit), outlineColor);
}

void Text::OnPopulateMesh(VertexHelper& vh, const Rect& r) {
  // Rasterize reads fitBox_ for a fitted text, so it has to be current first.
  fitBox_ = {r.width, r.height};
  Rasterize(drawScale_);
  shownRect_ = {};
  if (!texture_ || texture_->width() == 0) return;
  const float w = texture_->width() / drawScale_, h = texture_->height() / drawScale_;
  // The alignment value packs both axes in threes: 5 gives column 2 and row 1, right and middle.
  const int col = int(alignment) % 3, row = int(alignment) / 3;
  // A centred text wider than its box overflows evenly: 140 in 100 starts 20 to the left of it.
  const float x = col == 0 ? r.x : col == 1 ? r.x + (r.width - w) * 0.5f : r.x + r.width - w;
  const float y = row == 0 ? r.y + r.height - h : row == 1 ? r.y + (r.height - h) * 0.5f : r.y;
  shownRect_ = {x, y, w, h};
  // The text's colours are in its picture; the vertices carry only its opacity.
  const Color32 c{255, 255, 255, color.a};
  const UIVertex q[4] = {{{x, y}, c, {0, 1}},
                         {{x + w, y}, c, {1, 1}},
                         {{x + w, y + h}, c, {1, 0}},
                         {{x, y + h}, c, {0, 0}}};
  vh.AddQuad(q);
}

// ---------------------------------------------------------------- Button

void Button::Awake() {
  if (!targetGraphic) targetGraphic = gameObject()->GetComponent<Graphic>();
}

void Button::OnEnable() { enabledFrame_ = Time::frameCount; }
void Button::OnDisable() { enabledFrame_ = -1; }
// A button enabled in frame 10 takes presses from frame 11 on, so the press that made it appear
// cannot also land on it.
bool Button::CanTakePress() const { return enabledFrame_ >= 0 && enabledFrame_ < Time::frameCount; }

bool Button::IsInteractable() const { return interactable && GroupsAllow(gameObject(), true); }

void Button::Click() {
  if (!IsInteractable()) return;
  ++clicks_;
  auto handlers = onClick_; // a handler may change the listeners or destroy the button
  for (auto& fn : handlers)
    Guarded("onClick", this, fn);
}

void Button::LateUpdate() {
  const bool on = IsInteractable();
  // tint is applied while drawing, so a change of state costs no mesh rebuild.
  if (targetGraphic)
    targetGraphic->tint = !on ? disabledColor : pressed_ ? pressedColor : normalColor;
  Transform& t = transform();
  // scaled_ lets the scale be applied once per press; without it the button would shrink further
  // every frame. The scale saved here is put back on release or when interaction is lost.
  if (pressed_ && on && !scaled_) {
    baseScale_ = t.localScale();
    t.SetLocalScale(baseScale_ * pressedScale);
    scaled_ = true;
  } else if ((!pressed_ || !on) && scaled_) {
    t.SetLocalScale(baseScale_);
    scaled_ = false;
  }
}

// ---------------------------------------------------------------- UI

Graphic* UI::GraphicAt(Vec2 screen) {
  // A copy is sorted, leaving the registration order alone.
  std::vector<Canvas*> canvases = CanvasList();
  std::stable_sort(canvases.begin(), canvases.end(),
                   [](Canvas* a, Canvas* b) { return a->sortingOrder > b->sortingOrder; });
  for (Canvas* c : canvases) {
    if (!c->isActiveAndEnabled()) continue;
    const float sf = c->scaleFactor();
    if (Graphic* g = HitTest(c->gameObject(), {screen.x / sf, screen.y / sf})) return g;
  }
  return nullptr;
}

// Climbing the parents makes a label or icon inside a button count as the button.
Button* UI::ButtonOf(const Graphic* g) {
  return g ? g->gameObject()->GetComponentInParent<Button>() : nullptr;
}

// Only the top-most graphic decides: one without a button blocks whatever lies beneath it.
Button* UI::ButtonAt(Vec2 screen) {
  Button* b = ButtonOf(GraphicAt(screen));
  return b && b->isActiveAndEnabled() && b->IsInteractable() ? b : nullptr;
}

UI::PressReach UI::ReachOf(const Button* button) {
  PressReach reach;
  if (!button || !IsShown(button->gameObject())) return reach;
  Canvas* canvas = button->gameObject()->GetComponentInParent<Canvas>();
  if (!canvas) return reach;
  bool any = false;
  AddPressArea(button->gameObject(), button, canvas->scaleFactor(), any, reach.area);
  if (!any || reach.area.width <= 0 || reach.area.height <= 0) return reach;
  // Only the centre of the area is probed. taker names whatever gets a press there, which may be
  // an object covering the button.
  Graphic* top = GraphicAt(reach.area.center());
  reach.taker = top ? top->gameObject() : nullptr;
  reach.reaches = top && ButtonOf(top) == button;
  return reach;
}

void UI::CancelPress() {
  if (pressedButton) pressedButton->pressed_ = false;
  pressedButton = nullptr;
}

void UI::ProcessPointer() {
  if (Input::GetMouseButtonDown()) {
    // A press whose release was never handled is dropped before a new one begins.
    if (pressedButton) pressedButton->pressed_ = false;
    Button* b = ButtonAt(Input::mousePosition());
    pressedButton = b && b->CanTakePress() ? b : nullptr;
    if (pressedButton) pressedButton->pressed_ = true;
  }
  // Not an else branch, so a press and release within one frame still click.
  if (Input::GetMouseButtonUp() && pressedButton) {
    Button* b = pressedButton.get();
    b->pressed_ = false;
    // Cleared before Click, because a handler may cancel presses or destroy the button.
    pressedButton = nullptr;
    // Releasing elsewhere cancels the click, and so does a button that stopped being interactable
    // meanwhile.
    if (ButtonAt(Input::mousePosition()) == b) b->Click();
  }
}

bool UI::ScreenPointToLocalPointInRectangle(RectTransform* rect, Vec2 screen, Camera* camera,
                                            Vec2& local) {
  (void)camera; // canvases are drawn over the screen, not through the camera
  // On failure `local` is left untouched. Success says only that the point was converted, not that
  // it lies inside the rectangle.
  if (!rect) return false;
  Canvas* c = rect->canvas();
  if (!c) return false;
  const float sf = c->scaleFactor();
  local = rect->LocalToCanvas().Inverse().Apply({screen.x / sf, screen.y / sf});
  return true;
}

Rect UI::ScreenRect(RectTransform* rect) {
  if (!rect || !rect->canvas()) return {};
  const float sf = rect->canvas()->scaleFactor();
  const Rect r = rect->rect();
  const Affine2D m = rect->LocalToCanvas();
  const Vec2 a = m.Apply(r.min()), b = m.Apply(r.max());
  // A negative scale swaps the corners; min and abs keep the origin low and the size positive.
  return {std::min(a.x, b.x) * sf, std::min(a.y, b.y) * sf, std::abs(b.x - a.x) * sf,
          std::abs(b.y - a.y) * sf};
}

// Uses the same alpha limit as DrawNode, so both agree on what is too faint to show.
bool UI::IsShown(GameObject* o) { return o && o->activeInHierarchy() && GroupAlpha(o) > 0.002f; }

void UI::DrawCanvases(DrawList& list, int width, int height) {
  std::vector<Canvas*> canvases = CanvasList();
  std::stable_sort(canvases.begin(), canvases.end(),
                   [](Canvas* a, Canvas* b) { return a->sortingOrder < b->sortingOrder; });
  for (Canvas* c : canvases) {
    if (!c->isActiveAndEnabled()) continue;
    // The output may differ from the logical screen (a screenshot at another size).
    const float sf = c->scaleFactor() * float(height) / float(Screen::height);
    (void)width;
    DrawNode(c->gameObject(), list, CanvasToPixels(sf, height), 1.0f, sf);
  }
}

} // namespace engine
