#include "engine/layout_audit.h"

#include "engine/device.h"
#include "engine/render.h"
#include "engine/text_raster.h"
#include "engine/ui.h"
#include "engine/ui_scroll.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>

namespace engine {
namespace {

// Screen pixels, origin top-left, y down: the picture's own frame.
struct Box {
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  float width() const { return x1 - x0; }
  float height() const { return y1 - y0; }
  bool Empty() const { return x1 <= x0 || y1 <= y0; }
};

std::string Fixed(float v, int decimals = 0) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, double(v));
  return buf;
}

// A shown graphic of a canvas, with what the checks need of it.
struct Shown {
  Graphic* graphic = nullptr;
  float sf = 1;      // canvas units to screen pixels
  Affine2D toCanvas; // the graphic's own space to canvas units
  Box box;           // screen bounds of what it draws (a text's glyphs)
  float alpha = 1;   // its colour's opacity times its groups'
  bool isText = false;
  bool modalBehind = false; // under a modal layer: not checked
  bool peeking = false;     // a scrolled entry only partly in its view: a glimpse, not read
};

float AlphaOf(const GameObject* o) {
  float a = 1;
  for (; o; o = o->parentObject())
    if (auto* g = CanvasGroup::On(o); g && g->enabled()) a *= g->alpha;
  return a;
}

bool IsAncestor(const GameObject* maybeAncestor, const GameObject* o) {
  for (; o; o = o->parentObject())
    if (o == maybeAncestor) return true;
  return false;
}

// Canvas units to picture pixels (origin top-left), as the canvases are drawn.
Vec2 CanvasToScreen(Vec2 c, float sf) { return {c.x * sf, float(Screen::height) - c.y * sf}; }

Box BoxOf(const Affine2D& toCanvas, const Rect& local, float sf) {
  Box b{1e9f, 1e9f, -1e9f, -1e9f};
  const Vec2 corners[4] = {local.min(),
                           {local.x + local.width, local.y},
                           local.max(),
                           {local.x, local.y + local.height}};
  for (const Vec2& c : corners) {
    const Vec2 p = CanvasToScreen(toCanvas.Apply(c), sf);
    b.x0 = std::min(b.x0, p.x), b.x1 = std::max(b.x1, p.x);
    b.y0 = std::min(b.y0, p.y), b.y1 = std::max(b.y1, p.y);
  }
  return b;
}

// The glyphs of a drawn text, in its own space: the part of its picture that is not blank.
Rect InkRect(Text* t) {
  const Rect shown = t->shownRect();
  const Texture* tex = t->shownTexture();
  if (!tex || !tex->HasPixels()) return shown;
  const Image& img = tex->image();
  int x0 = img.width, y0 = img.height, x1 = -1, y1 = -1;
  for (int y = 0; y < img.height; ++y)
    for (int x = 0; x < img.width; ++x)
      if (img.At(x, y)[3] > 64) {
        x0 = std::min(x0, x), x1 = std::max(x1, x);
        y0 = std::min(y0, y), y1 = std::max(y1, y);
      }
  if (x1 < 0) return {};
  const float sx = shown.width / float(img.width), sy = shown.height / float(img.height);
  // Texture rows run top to bottom; the text's space runs up.
  return {shown.x + float(x0) * sx, shown.y + shown.height - float(y1 + 1) * sy,
          float(x1 + 1 - x0) * sx, float(y1 + 1 - y0) * sy};
}

void CollectChildren(GameObject* o, float sf, std::vector<Shown>& out);

void CollectShown(GameObject* o, float sf, std::vector<Shown>& out) {
  if (!o->activeSelf() || o->IsDestroyed()) return;
  if (AlphaOf(o) <= 0.002f) return;
  if (auto* g = o->GetComponent<Graphic>(); g && g->enabled())
    if (auto* rt = o->GetComponent<RectTransform>()) {
      Shown s;
      s.graphic = g;
      s.sf = sf;
      s.alpha = AlphaOf(o) * float(g->color.a) / 255.0f;
      s.toCanvas = rt->LocalToCanvas();
      if (auto* t = dynamic_cast<Text*>(g)) {
        if (s.alpha <= 0.002f) return CollectChildren(o, sf, out); // faded out: not seen
        s.isText = true;
        const Rect ink = InkRect(t);
        s.box = ink.width > 0 ? BoxOf(s.toCanvas, ink, sf) : Box{};
      } else {
        s.box = BoxOf(s.toCanvas, rt->rect(), sf);
      }
      out.push_back(s);
    }
  CollectChildren(o, sf, out);
}

void CollectChildren(GameObject* o, float sf, std::vector<Shown>& out) {
  for (size_t i = 0; i < o->children().size(); ++i)
    CollectShown(o->children()[i].get(), sf, out);
}

// A shown raycast target across the whole width and at least half the height: a layer put up
// to block what is behind it.
bool IsModalLayer(Graphic* g) {
  auto* rt = g->rectTransform();
  if (!rt) return false;
  const Rect r = UI::ScreenRect(rt);
  return r.x <= 0.5f && r.x + r.width >= float(Screen::width) - 0.5f &&
         r.height >= float(Screen::height) * 0.5f;
}

// Whether what takes a press over an element is, or lies on, a modal layer that is not the
// element's own.
bool ModalOver(GameObject* taker, const GameObject* element) {
  for (GameObject* o = taker; o; o = o->parentObject()) {
    if (IsAncestor(o, element)) return false;
    if (auto* g = o->GetComponent<Graphic>(); g && g->raycastTarget && IsModalLayer(g)) return true;
  }
  return false;
}

// WCAG's relative luminance of an sRGB colour.
float Luminance(const uint8_t* rgb) {
  auto lin = [](uint8_t c) {
    const float v = float(c) / 255.0f;
    return v <= 0.04045f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f);
  };
  return 0.2126f * lin(rgb[0]) + 0.7152f * lin(rgb[1]) + 0.0722f * lin(rgb[2]);
}

// How far apart two colours are: the sum of their channels' differences.
int Distance(const uint8_t* rgb, Color32 c) {
  return std::abs(rgb[0] - c.r) + std::abs(rgb[1] - c.g) + std::abs(rgb[2] - c.b);
}

// The value a fraction q of the way up the sorted values (0.5: the median).
float Quantile(std::vector<float>& v, float q) {
  const size_t k = std::min(v.size() - 1, size_t(float(v.size()) * q));
  std::nth_element(v.begin(), v.begin() + std::ptrdiff_t(k), v.end());
  return v[k];
}

// The contrast of a graphic's own pixels against the pixels right behind it, both read from the
// drawn frame: the picture's opaque pixels against the pixels of its rectangle that the picture
// leaves blank. A text's fill is held against its outline when it has one (the text draws it at
// least 2 px wide), since that is what the eye sees around each glyph. 0 when there is too
// little of either.
float MeasuredContrast(const Shown& s, const Image& frame) {
  const Texture* tex = nullptr;
  Rect quad;
  Color32 outline{0, 0, 0, 0};
  bool againstOutline = false;
  float fillQuantile = 0.5f;
  if (auto* t = dynamic_cast<Text*>(s.graphic)) {
    tex = t->shownTexture();
    quad = t->shownRect();
    if (t->outline > 0 || t->shadow > 0) outline = t->outlineColor;
    againstOutline = t->outline > 0; // drawn at least 2 px wide, however small the screen
    // The rims of small glyphs blend into the outline; the glyph's core is its colour.
    if (againstOutline) {
      const uint8_t fillRgb[3] = {t->color.r, t->color.g, t->color.b};
      const uint8_t edgeRgb[3] = {outline.r, outline.g, outline.b};
      fillQuantile = Luminance(fillRgb) > Luminance(edgeRgb) ? 0.75f : 0.25f;
    }
  } else if (auto* img = dynamic_cast<UIImage*>(s.graphic)) {
    if (img->type != UIImage::Type::Simple || !img->sprite) return 0;
    tex = img->sprite->texture.get();
    quad = img->PictureRect(img->rectTransform()->rect());
  }
  if (!tex || !tex->HasPixels() || quad.width <= 0 || quad.height <= 0) return 0;
  const Image& pic = tex->image();
  const Affine2D toLocal = s.toCanvas.Inverse();
  // An image's pixels reach the screen tinted by its colour; a text's colours are its picture's.
  const Color32 tint = s.isText ? Color32{} : s.graphic->color;
  // A text's box is its glyphs only: the whole picture holds blank pixels too.
  const Box whole = BoxOf(s.toCanvas, quad, s.sf);
  std::vector<float> fg, bg;
  // The colours a text is written in: each run of a marked-up text ("<color=#FF0000>3</color>
  // Wins") is read on its own, on the glyph pixels drawn in exactly its colour (the rims are
  // blends with the outline). The weakest run is the text's contrast.
  std::vector<Color32> inks;
  if (auto* t = dynamic_cast<Text*>(s.graphic)) {
    const Color32 base{t->color.r, t->color.g, t->color.b, 255};
    if (t->richText)
      for (const TextRun& run : ParseColorMarkup(t->text, base))
        if (std::find(inks.begin(), inks.end(), run.color) == inks.end()) inks.push_back(run.color);
    if (inks.empty()) inks.push_back(base);
  }
  std::vector<std::vector<float>> inkSeen;
  // Reads the frame with the picture taken `dx`, `dy` screen pixels from where its geometry
  // puts it; gives the share of its opaque own-colour pixels that the frame shows in that colour.
  auto read = [&](float dx, float dy) {
    fg.clear(), bg.clear();
    inkSeen.assign(inks.size(), {});
    int own = 0, matched = 0;
    const int wx0 = std::max(0, int(std::floor(whole.x0 + dx))),
              wx1 = std::min(frame.width, int(std::ceil(whole.x1 + dx)));
    const int wy0 = std::max(0, int(std::floor(whole.y0 + dy))),
              wy1 = std::min(frame.height, int(std::ceil(whole.y1 + dy)));
    for (int py = wy0; py < wy1; ++py)
      for (int px = wx0; px < wx1; ++px) {
        const Vec2 canvas{(float(px) - dx + 0.5f) / s.sf,
                          (float(Screen::height) - float(py) + dy - 0.5f) / s.sf};
        const Vec2 local = toLocal.Apply(canvas);
        const float u = (local.x - quad.x) / quad.width, v = (local.y - quad.y) / quad.height;
        if (u < 0 || u >= 1 || v < 0 || v >= 1) continue;
        const int tx = std::clamp(int(u * float(pic.width)), 0, pic.width - 1);
        const int ty = std::clamp(int((1 - v) * float(pic.height)), 0, pic.height - 1);
        const uint8_t* t = pic.At(tx, ty);
        const uint8_t* f = frame.At(px, py);
        if (t[3] <= 10) {
          if (!againstOutline) bg.push_back(Luminance(f));
        } else if (t[3] >= 230) {
          if (outline.a == 0 || Distance(t, outline) > 90) {
            fg.push_back(Luminance(f));
            for (size_t k = 0; k < inks.size(); ++k)
              if (Distance(t, inks[k]) <= 6) inkSeen[k].push_back(fg.back());
            ++own;
            const Color32 drawn{uint8_t(t[0] * tint.r / 255), uint8_t(t[1] * tint.g / 255),
                                uint8_t(t[2] * tint.b / 255), 255};
            if (Distance(f, drawn) < 60) ++matched;
          } else if (againstOutline) {
            bg.push_back(Luminance(f));
          }
        }
      }
    return own > 0 ? float(matched) / float(own) : 0.0f;
  };
  // A renderer may lay a picture on whole pixels (SDL cuts an unscaled copy's place to an int),
  // up to a pixel from where its geometry puts it. Small glyphs are only a pixel or two wide:
  // read a pixel off, half the glyph is its outline. So when the frame does not show the
  // picture where its geometry says, it is read where the frame shows it, within a pixel.
  if (read(0, 0) < 0.8f) {
    float best = -1, bestDx = 0, bestDy = 0;
    for (float dy : {0.0f, -0.5f, 0.5f, -1.0f, 1.0f})
      for (float dx : {0.0f, -0.5f, 0.5f, -1.0f, 1.0f})
        if (float share = read(dx, dy); share > best + 0.01f)
          best = share, bestDx = dx, bestDy = dy;
    read(bestDx, bestDy);
  }
  if (fg.size() < 6 || bg.size() < 6) return 0;
  const float b = Quantile(bg, 0.5f);
  auto ratio = [b](float a) { return (std::max(a, b) + 0.05f) / (std::min(a, b) + 0.05f); };
  float worst = 0;
  for (std::vector<float>& seen : inkSeen)
    if (seen.size() >= 6) {
      const float r = ratio(Quantile(seen, 0.5f));
      worst = worst > 0 ? std::min(worst, r) : r;
    }
  // Glyphs too small for a pixel of their pure colour: their brightest (or darkest) part.
  return worst > 0 ? worst : ratio(Quantile(fg, fillQuantile));
}

Button* ButtonOf(const GameObject* o) {
  for (; o; o = o->parentObject())
    if (auto* b = o->GetComponent<Button>()) return b;
  return nullptr;
}

// The scroll view an element is scrolled in, if any.
const GameObject* ScrollViewOf(const GameObject* o) {
  for (const GameObject* p = o->parentObject(); p; p = p->parentObject())
    if (p->GetComponent<ScrollRect>()) return p;
  return nullptr;
}

// The card or button a text sits on: the nearest enclosing shown image whose rectangle holds the
// text's centre.
const GameObject* ContainerOf(const Shown& s, Vec2 centre) {
  for (const GameObject* p = s.graphic->gameObject()->parentObject(); p; p = p->parentObject()) {
    auto* img = p->GetComponent<UIImage>();
    auto* rt = p->GetComponent<RectTransform>();
    if (!img || !rt || !img->enabled() || img->color.a == 0) continue;
    const Rect r = UI::ScreenRect(rt);
    const Vec2 c{centre.x, float(Screen::height) - centre.y};
    if (r.Contains(c)) return p;
  }
  return nullptr;
}

Box ScreenBox(const GameObject* o) {
  const Rect r = UI::ScreenRect(o->GetComponent<RectTransform>());
  return {r.x, float(Screen::height) - r.y - r.height, r.x + r.width, float(Screen::height) - r.y};
}

// How far a box reaches past another, in screen pixels, and on which side; 0 when inside.
float Overrun(const Box& inner, const Box& outer, const char*& side) {
  const float over[4] = {outer.x0 - inner.x0, inner.x1 - outer.x1, outer.y0 - inner.y0,
                         inner.y1 - outer.y1};
  static const char* const sides[4] = {"left", "right", "top", "bottom"};
  float worst = 0;
  for (int i = 0; i < 4; ++i)
    if (over[i] > worst) worst = over[i], side = sides[i];
  return worst;
}

void AddWorldSprites(GameObject* o, const Affine2D& worldToPixels, const AuditOptions& opts,
                     std::vector<AuditFinding>& out) {
  if (!o || !o->activeInHierarchy()) return;
  if (auto* sr = o->GetComponent<SpriteRenderer>();
      sr && sr->enabled() && sr->sprite && sr->color.a > 0) {
    const Vec2 sz = (sr->size.x != 0 || sr->size.y != 0) ? sr->size : sr->sprite->WorldSize();
    const Vec2 pivot = sr->sprite->pivot;
    const float x0 = -pivot.x * sz.x, y0 = -pivot.y * sz.y;
    const Affine2D m = worldToPixels * o->transform().LocalToWorld();
    Box b{1e9f, 1e9f, -1e9f, -1e9f};
    for (Vec2 c :
         {Vec2{x0, y0}, Vec2{x0 + sz.x, y0}, Vec2{x0, y0 + sz.y}, Vec2{x0 + sz.x, y0 + sz.y}}) {
      const Vec2 p = m.Apply(c);
      b.x0 = std::min(b.x0, p.x), b.x1 = std::max(b.x1, p.x);
      b.y0 = std::min(b.y0, p.y), b.y1 = std::max(b.y1, p.y);
    }
    const char* side = "";
    const Box screen{0, 0, float(Screen::width), float(Screen::height)};
    if (float over = Overrun(b, screen, side); over > 1.0f)
      out.push_back({"on-screen", ObjectPath(o),
                     Fixed(over) + " px past the " + side + " edge of the screen"});
  }
  for (size_t i = 0; i < o->children().size(); ++i)
    AddWorldSprites(o->children()[i].get(), worldToPixels, opts, out);
}

} // namespace

std::string ObjectPath(const GameObject* o) {
  std::string path;
  for (; o; o = o->parentObject())
    path = path.empty() ? o->name : o->name + "/" + path;
  return path;
}

std::vector<AuditFinding> AuditLayout(const Image& frame, const AuditOptions& opts) {
  std::vector<AuditFinding> out;
  // Every shown graphic, in the order the canvases draw them.
  std::vector<Canvas*> canvases = Canvas::All();
  std::stable_sort(canvases.begin(), canvases.end(),
                   [](Canvas* a, Canvas* b) { return a->sortingOrder < b->sortingOrder; });
  std::vector<Shown> shown;
  for (Canvas* c : canvases)
    if (c->isActiveAndEnabled()) CollectShown(c->gameObject(), c->scaleFactor(), shown);

  // The modal layers, and what each hides: everything drawn before it, outside it, under it.
  std::vector<size_t> modals;
  for (size_t i = 0; i < shown.size(); ++i)
    if (shown[i].graphic->raycastTarget && IsModalLayer(shown[i].graphic)) modals.push_back(i);
  const Box screenBox{0, 0, float(Screen::width), float(Screen::height)};
  for (size_t i = 0; i < shown.size(); ++i) {
    Shown& s = shown[i];
    if (s.box.Empty()) continue;
    const GameObject* o = s.graphic->gameObject();
    const Vec2 centre{(s.box.x0 + s.box.x1) * 0.5f, (s.box.y0 + s.box.y1) * 0.5f};
    for (size_t m : modals) {
      const GameObject* layer = shown[m].graphic->gameObject();
      if (m <= i || IsAncestor(layer, o)) continue;
      const Box b = shown[m].box;
      if (centre.y >= b.y0 && centre.y <= b.y1) s.modalBehind = true;
    }
    if (const GameObject* view = ScrollViewOf(o)) {
      const char* side = "";
      s.peeking =
          Overrun(s.box, ScreenBox(view), side) > 1.0f || Overrun(s.box, screenBox, side) > 1.0f;
    }
  }

  const Box screen{0, 0, float(Screen::width), float(Screen::height)};
  std::vector<const Shown*> texts;
  for (const Shown& s : shown) {
    if (s.modalBehind || s.box.Empty()) continue;
    GameObject* o = s.graphic->gameObject();
    const bool drawsSomething = s.isText || s.graphic->color.a > 0;
    const char* side = "";

    if (drawsSomething && !ScrollViewOf(o))
      if (float over = Overrun(s.box, screen, side); over > 1.0f)
        out.push_back({"on-screen", ObjectPath(o),
                       Fixed(over) + " px past the " + side + " edge of the screen"});

    Button* owner = ButtonOf(o);
    const bool ownerEnabled = owner && owner->isActiveAndEnabled() && owner->IsInteractable();
    if (s.isText) {
      if (!s.peeking) texts.push_back(&s);
      auto* rt = s.graphic->rectTransform();
      const Box own = BoxOf(s.toCanvas, rt->rect(), s.sf);
      const float unit = 1.0f / s.sf; // screen px to canvas units
      if (float over = Overrun(s.box, own, side); over * unit > 1.0f)
        out.push_back({"text-fits", ObjectPath(o),
                       "glyphs " + Fixed(over * unit) + " units past the " + side +
                           " edge of its rectangle"});
      const Vec2 centre{(own.x0 + own.x1) * 0.5f, (own.y0 + own.y1) * 0.5f};
      if (const GameObject* card = ContainerOf(s, centre)) {
        Box inside = ScreenBox(card);
        const float inset = opts.cardInset * s.sf;
        inside = {inside.x0 + inset, inside.y0 + inset, inside.x1 - inset, inside.y1 - inset};
        if (float over = Overrun(s.box, inside, side); over * unit > 0.5f)
          out.push_back({"text-fits", ObjectPath(o),
                         "glyphs " + Fixed(over * unit) + " units past the " + side + " edge of " +
                             card->name + " (less its " + Fixed(opts.cardInset) + "-unit margin)"});
      }
    }

    // Contrast: texts, and the icons of enabled buttons; a disabled button is faded on purpose.
    const bool isIcon = !s.isText && owner && owner->targetGraphic != s.graphic &&
                        dynamic_cast<UIImage*>(s.graphic) != nullptr;
    // What is fading in or out, or only glimpsed, is not read now.
    const bool steady = s.alpha >= 0.9f && !s.peeking;
    if (steady && ((s.isText && (!owner || ownerEnabled)) || (isIcon && ownerEnabled))) {
      const float need = owner ? opts.graphicContrast : opts.textContrast;
      if (float ratio = MeasuredContrast(s, frame); ratio > 0 && ratio < need)
        out.push_back(
            {"contrast", ObjectPath(o),
             Fixed(ratio, 2) + ":1 against the colours behind it, under " + Fixed(need, 1) + ":1"});
    }
  }

  // Buttons: the press area's size, and whether a press at its centre reaches it, as the
  // pointer finds them.
  for (const Shown& s : shown) {
    GameObject* o = s.graphic->gameObject();
    auto* b = o->GetComponent<Button>();
    if (!b || !b->isActiveAndEnabled() || !b->IsInteractable()) continue;
    if (b->targetGraphic && b->targetGraphic != s.graphic) continue; // each button once
    const UI::PressReach reach = UI::ReachOf(b);
    if (reach.area.width <= 0 || reach.area.height <= 0) {
      out.push_back({"reachable", ObjectPath(o), "shows nothing that takes a press"});
      continue;
    }
    if (s.modalBehind || ModalOver(reach.taker, o)) continue;
    const float w = reach.area.width / s.sf, h = reach.area.height / s.sf;
    if (std::min(w, h) < opts.minTarget - 0.5f)
      out.push_back(
          {"target-size", ObjectPath(o),
           "press area " + Fixed(w) + " x " + Fixed(h) + " units, under " + Fixed(opts.minTarget)});
    const Vec2 centre = reach.area.center();
    if (centre.x < 0 || centre.y < 0 || centre.x > screen.x1 || centre.y > screen.y1) continue;
    if (!reach.reaches)
      out.push_back({"reachable", ObjectPath(o),
                     reach.taker ? "a press at its centre is taken by " + ObjectPath(reach.taker)
                                 : std::string("a press at its centre reaches nothing")});
  }

  for (size_t i = 0; i < texts.size(); ++i)
    for (size_t j = i + 1; j < texts.size(); ++j) {
      const Box& a = texts[i]->box;
      const Box& b = texts[j]->box;
      const float w = std::min(a.x1, b.x1) - std::max(a.x0, b.x0);
      const float h = std::min(a.y1, b.y1) - std::max(a.y0, b.y0);
      if (w > 1 && h > 1)
        out.push_back({"no-overlap", ObjectPath(texts[i]->graphic->gameObject()),
                       "overlaps " + ObjectPath(texts[j]->graphic->gameObject()) + " by " +
                           Fixed(w) + " x " + Fixed(h) + " px"});
    }

  // A text running under a picture drawn after it in the next group of the same row (as a
  // counter's number and the next counter's icon): the picture hides its glyphs. What a group
  // draws over its own text (a lock on a level's number) and what is pressed is left alone.
  for (const Shown* t : texts) {
    const GameObject* to = t->graphic->gameObject();
    const GameObject* g = to->parentObject() ? to->parentObject()->parentObject() : nullptr;
    if (!g) continue;
    for (const Shown* s = t + 1; s < shown.data() + shown.size(); ++s) {
      auto* img = dynamic_cast<UIImage*>(s->graphic);
      if (!img || img->type != UIImage::Type::Simple || !img->sprite || s->modalBehind ||
          s->peeking || s->alpha < 0.5f)
        continue;
      const GameObject* io = img->gameObject();
      const GameObject* ip = io->parentObject();
      if (img->raycastTarget || !ip || ip == to->parentObject() || ip->parentObject() != g)
        continue;
      const Box b = BoxOf(s->toCanvas, img->PictureRect(img->rectTransform()->rect()), s->sf);
      const float w = std::min(t->box.x1, b.x1) - std::max(t->box.x0, b.x0);
      const float h = std::min(t->box.y1, b.y1) - std::max(t->box.y0, b.y0);
      if (w > 1 && h > 1)
        out.push_back(
            {"no-overlap", ObjectPath(to),
             "runs under " + ObjectPath(io) + " by " + Fixed(w) + " x " + Fixed(h) + " px"});
    }
  }

  if (Camera* cam = Camera::main(); cam && !opts.worldObjects.empty()) {
    const Affine2D toPixels = cam->WorldToPixels(Screen::width, Screen::height);
    for (GameObject* o : opts.worldObjects)
      AddWorldSprites(o, toPixels, opts, out);
  }
  return out;
}

} // namespace engine
