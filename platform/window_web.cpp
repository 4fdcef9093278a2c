// The browser's window: the page's canvas filling the browser window, a WebGL context on it, and
// html5.h events. The browser delivers events between frames; they wait in a queue and reach the
// input layer when the frame pumps them, as SDL's queue does on the desktop.
#include "engine/device.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/render_device.h"
#include "engine/screen_fit.h"
#include "engine/ui_input.h"
#include "engine/utf8.h"
#include "platform/page.h"
#include "platform/window.h"

#include <cstring>
#include <emscripten/em_js.h>
#include <emscripten/html5.h>
#include <string>
#include <vector>

using namespace engine;

// The page-side helpers are JavaScript; the formatter would split its operators.
// clang-format off
// The canvas covers the page, so the whole browser window is the game's output; touches neither
// scroll nor zoom the page, and the page behind the canvas has the bars' colour.
EM_JS(void, hh_canvas_fill_page, (const char* selector), {
  var canvas = document.querySelector(UTF8ToString(selector));
  if (!canvas) return;
  var s = canvas.style;
  s.position = 'fixed';
  s.left = '0';
  s.top = '0';
  s.width = '100%';
  s.height = '100%';
  s.display = 'block';
  s.outline = 'none';
  s.touchAction = 'none';
  s.userSelect = 'none';
  document.documentElement.style.height = '100%';
  document.body.style.margin = '0';
  document.body.style.overflow = 'hidden';
  document.body.style.background = 'rgb(10,10,22)';
});

// Text that did not come as a key press waits here until the frame takes it: a paste (typed
// text, as on the desktop), and what a phone's on-screen keyboard or an input method types into
// a hidden entry that has the focus while the game's text field is edited. A canvas cannot call
// up an on-screen keyboard; a focused text entry can. The entry keeps one space, so a Backspace
// on an otherwise empty entry is still reported.
EM_JS(void, hh_listen_for_text, (), {
  if (Module.hhTextEntry) return;
  Module.hhTyped = "";
  Module.hhBackspaces = 0;
  Module.hhComposition = null;
  window.addEventListener('paste', function(e) {
    var text = e.clipboardData ? e.clipboardData.getData('text') : "";
    if (text) Module.hhTyped += text;
    e.preventDefault();
  });
  var entry = document.createElement('input');
  entry.type = 'text';
  entry.autocomplete = 'off';
  entry.setAttribute('autocapitalize', 'off');
  entry.spellcheck = false;
  entry.setAttribute('aria-hidden', 'true');
  // 16 px keeps a phone from zooming the page when the entry takes the focus.
  entry.style.cssText = 'position:fixed;left:0;bottom:0;width:1px;height:1px;opacity:0;' +
                        'border:0;padding:0;font-size:16px;pointer-events:none';
  entry.value = ' ';
  entry.addEventListener('compositionupdate', function(e) {
    Module.hhComposition = e.data || "";
  });
  entry.addEventListener('compositionend', function(e) {
    Module.hhTyped += e.data || "";
    Module.hhComposition = "";
    entry.value = ' ';
  });
  entry.addEventListener('input', function(e) {
    if (e.isComposing) return;
    if (e.inputType == 'deleteContentBackward') Module.hhBackspaces++;
    else if (e.data) Module.hhTyped += e.data;
    entry.value = ' ';
  });
  document.body.appendChild(entry);
  Module.hhTextEntry = entry;
});

// The entry has the focus exactly while the game's field is edited.
EM_JS(void, hh_text_entry_focus, (int editing), {
  var entry = Module.hhTextEntry;
  if (!entry) return;
  var focused = document.activeElement == entry;
  if (editing && !focused) entry.focus({preventScroll: true});
  if (!editing && focused) entry.blur();
});

EM_JS(int, hh_take_typed, (char* buffer, int capacity), {
  var text = Module.hhTyped || "";
  Module.hhTyped = "";
  if (!text) return 0;
  return stringToUTF8(text, buffer, capacity);
});

EM_JS(int, hh_take_backspaces, (), {
  var n = Module.hhBackspaces || 0;
  Module.hhBackspaces = 0;
  return n;
});

// The input method's text being composed, when it changed since the last call; -1 when not.
EM_JS(int, hh_take_composition, (char* buffer, int capacity), {
  var text = Module.hhComposition;
  if (text == null) return -1; // null or undefined
  Module.hhComposition = null;
  return stringToUTF8(text, buffer, capacity);
});
// clang-format on

namespace platform {
namespace {

constexpr const char* Canvas = "#canvas";
constexpr int MaxCanvasSide = 8192;
constexpr int MaxPreferredSide = 2560; // pixels: a phone's screen, a 1440p monitor
constexpr int MinPreferredSide = 64;   // the smallest logical screen the game accepts
constexpr int MaxTypedBytes = 4096;

struct PendingEvent {
  enum Kind { Down, Up, Move, Key, Text } kind;
  float cssX = 0, cssY = 0; // pointer events: CSS pixels of the page (the canvas fills it)
  PointerKind pointer = PointerKind::Unknown; // what made a press or a move
  KeyCode key = KeyCode::Count;
  std::string text;
};

// The canvas at the size it is laid out, in device pixels, so nothing is blurred by scaling.
void SizeCanvasToPage(double& cssW, double& cssH) {
  cssW = 0, cssH = 0;
  emscripten_get_element_css_size(Canvas, &cssW, &cssH);
  int want[2] = {1, 1}, have[2] = {0, 0};
  CanvasPixelSize(cssW, cssH, emscripten_get_device_pixel_ratio(), MaxCanvasSide, want[0], want[1]);
  emscripten_get_canvas_element_size(Canvas, &have[0], &have[1]);
  if (want[0] != have[0] || want[1] != have[1])
    emscripten_set_canvas_element_size(Canvas, want[0], want[1]);
}

// The printable text a key press types, or empty for a key that types nothing (a named key, a
// shortcut). AltGr arrives as Ctrl+Alt and still types.
std::string TypedText(const EmscriptenKeyboardEvent& e) {
  const size_t n = strnlen(e.key, sizeof e.key);
  if (n == 0 || e.metaKey || (e.ctrlKey && !e.altKey)) return {};
  const std::string key(e.key, n);
  if (utf8::Count(key) != 1) return {}; // "Enter", "ArrowLeft", "Dead", ...
  return utf8::KeepPrintable(key);
}

} // namespace

struct Window::Impl {
  EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = 0;
  std::unique_ptr<RenderDevice> device;
  int logicalW = 0, logicalH = 0; // the play area
  std::vector<PendingEvent> pending;
  long primaryTouch = -1; // the touch that acts as the pointer, until it lifts
  bool mouseHeld = false;
  bool pressOpensField = false; // the entry has the focus for a press the frame has not seen

  ~Impl() {
    // The callbacks hold this object; none may outlive it.
    emscripten_set_mousedown_callback(Canvas, nullptr, false, nullptr);
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, false, nullptr);
    emscripten_set_mousemove_callback(Canvas, nullptr, false, nullptr);
    emscripten_set_touchstart_callback(Canvas, nullptr, false, nullptr);
    emscripten_set_touchmove_callback(Canvas, nullptr, false, nullptr);
    emscripten_set_touchend_callback(Canvas, nullptr, false, nullptr);
    emscripten_set_touchcancel_callback(Canvas, nullptr, false, nullptr);
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, false, nullptr);
    emscripten_set_webglcontextlost_callback(Canvas, nullptr, false, nullptr);
    device.reset();
    if (context) emscripten_webgl_destroy_context(context);
  }

  void Pointer(PendingEvent::Kind kind, float x, float y, PointerKind by) {
    pending.push_back({kind, x, y, by, KeyCode::Count, {}});
  }

  // A phone's browser raises its keyboard only for a focus given inside the touch or click
  // that asked for it, so a press that will open a text field focuses the entry at once, not
  // when the frame gets to the press.
  void FocusEntryForPress(float cssX, float cssY) {
    double cssW = 0, cssH = 0;
    emscripten_get_element_css_size(Canvas, &cssW, &cssH);
    int outW = 1, outH = 1;
    emscripten_get_canvas_element_size(Canvas, &outW, &outH);
    const Vec2 p = FitCanvas(cssW, cssH, outW, outH, logicalW, logicalH).ToLogical({cssX, cssY});
    if (!InputField::AnyAt({p.x, float(logicalH) - p.y})) return;
    hh_text_entry_focus(1);
    pressOpensField = true;
  }

  static EM_BOOL OnMouse(int type, const EmscriptenMouseEvent* e, void* self) {
    auto& w = *static_cast<Impl*>(self);
    const float x = float(e->clientX), y = float(e->clientY);
    switch (type) {
    case EMSCRIPTEN_EVENT_MOUSEDOWN:
      if (e->button != 0) return EM_FALSE;
      w.mouseHeld = true;
      w.Pointer(PendingEvent::Down, x, y, PointerKind::Mouse);
      w.FocusEntryForPress(x, y);
      return EM_TRUE;
    case EMSCRIPTEN_EVENT_MOUSEUP:
      if (e->button != 0 || !w.mouseHeld) return EM_FALSE;
      w.mouseHeld = false;
      w.Pointer(PendingEvent::Up, x, y, PointerKind::Mouse);
      return EM_TRUE;
    default:
      if (w.primaryTouch < 0) w.Pointer(PendingEvent::Move, x, y, PointerKind::Mouse);
      return EM_FALSE;
    }
  }

  // The first finger down is the pointer; others are ignored until it lifts. Handled touches
  // keep the browser from also sending mouse events for them.
  static EM_BOOL OnTouch(int type, const EmscriptenTouchEvent* e, void* self) {
    auto& w = *static_cast<Impl*>(self);
    for (int i = 0; i < e->numTouches; ++i) {
      const EmscriptenTouchPoint& t = e->touches[i];
      if (!t.isChanged) continue;
      const float x = float(t.clientX), y = float(t.clientY);
      if (type == EMSCRIPTEN_EVENT_TOUCHSTART && w.primaryTouch < 0) {
        w.primaryTouch = t.identifier;
        w.Pointer(PendingEvent::Down, x, y, PointerKind::Touch);
        w.FocusEntryForPress(x, y);
      } else if (t.identifier != w.primaryTouch) {
        continue;
      } else if (type == EMSCRIPTEN_EVENT_TOUCHMOVE) {
        w.Pointer(PendingEvent::Move, x, y, PointerKind::Touch);
      } else if (type == EMSCRIPTEN_EVENT_TOUCHEND || type == EMSCRIPTEN_EVENT_TOUCHCANCEL) {
        w.primaryTouch = -1;
        w.Pointer(PendingEvent::Up, x, y, PointerKind::Touch);
        // iOS takes the focus from touchend, not touchstart
        if (type == EMSCRIPTEN_EVENT_TOUCHEND) w.FocusEntryForPress(x, y);
      }
    }
    return EM_TRUE;
  }

  // Escape is the Back key, as on the desktop. F12 still reaches the browser as well.
  // The browser may take the GL context back (a phone short of memory). The pictures' pixels
  // live only in it, so they cannot be uploaded again: say so once rather than fail quietly.
  static EM_BOOL OnContextLost(int, const void*, void*) {
    Debug::LogWarning("WebGL: the page lost its drawing context; reload the page to see the game");
    return EM_TRUE;
  }

  static EM_BOOL OnKey(int, const EmscriptenKeyboardEvent* e, void* self) {
    auto& w = *static_cast<Impl*>(self);
    const std::string_view key(e->key, strnlen(e->key, sizeof e->key));
    KeyCode code = KeyCode::Count;
    if (key == "Escape" || key == "GoBack" || key == "BrowserBack")
      code = KeyCode::Back;
    else if (key == "F12")
      code = KeyCode::F12;
    else if (key == "Enter")
      code = KeyCode::Enter;
    else if (key == "Backspace")
      code = KeyCode::Backspace;
    if (code != KeyCode::Count) {
      if (!e->repeat)
        w.pending.push_back({PendingEvent::Key, 0, 0, PointerKind::Unknown, code, {}});
      return code != KeyCode::F12;
    }
    std::string text = TypedText(*e);
    if (text.empty()) return EM_FALSE; // shortcuts, Ctrl+V among them, stay the browser's
    w.pending.push_back(
        {PendingEvent::Text, 0, 0, PointerKind::Unknown, KeyCode::Count, std::move(text)});
    return EM_TRUE;
  }
};

Window::Window(std::unique_ptr<Impl> impl, RenderDevice& device)
    : impl_(std::move(impl)), device_(device) {}

Window::~Window() = default;

bool Window::PreferredSize(int& w, int& h) {
  hh_canvas_fill_page(Canvas);
  double cssW = 0, cssH = 0;
  SizeCanvasToPage(cssW, cssH);
  if (cssW <= 0 || cssH <= 0 ||
      emscripten_get_canvas_element_size(Canvas, &w, &h) != EMSCRIPTEN_RESULT_SUCCESS)
    return false;
  // Past this the pictures, made for the logical screen, would cost more memory than a sharper
  // picture is worth; the canvas still shows them at its full density.
  ShrinkToFit(w, h, MaxPreferredSide);
  return w >= MinPreferredSide && h >= MinPreferredSide;
}

std::unique_ptr<Window> Window::Open(int w, int h, int, int) {
  hh_canvas_fill_page(Canvas);
  double cssW = 0, cssH = 0;
  SizeCanvasToPage(cssW, cssH);
  EmscriptenWebGLContextAttributes attrs;
  emscripten_webgl_init_context_attributes(&attrs);
  // An opaque canvas, as a window is; no depth, stencil or multisampling, which the desktop's
  // renderer does not use either.
  attrs.alpha = EM_FALSE;
  attrs.depth = EM_FALSE;
  attrs.stencil = EM_FALSE;
  attrs.antialias = EM_FALSE;
  attrs.premultipliedAlpha = EM_FALSE;
  attrs.preserveDrawingBuffer = EM_FALSE;
  attrs.majorVersion = 2;
  auto impl = std::make_unique<Impl>();
  impl->context = emscripten_webgl_create_context(Canvas, &attrs);
  if (impl->context <= 0) {
    attrs.majorVersion = 1;
    impl->context = emscripten_webgl_create_context(Canvas, &attrs);
  }
  if (impl->context <= 0) {
    impl->context = 0;
    Debug::LogWarning("No window: the page's canvas has no WebGL");
    page::Fail("This browser cannot draw the game: WebGL is turned off or not supported. "
               "Turning on hardware acceleration in the browser's settings, or another "
               "browser, helps.");
    return nullptr;
  }
  emscripten_webgl_make_context_current(impl->context);
  // Batches index with 32 bits; WebGL 1 needs the extension for it (every browser has it).
  if (attrs.majorVersion == 1 &&
      !emscripten_webgl_enable_extension(impl->context, "OES_element_index_uint")) {
    Debug::LogWarning("No window: WebGL without 32-bit indices");
    return nullptr;
  }
  int playW = w, playH = h;
  Screen::PlayAreaFor(w, h, playW, playH);
  impl->logicalW = playW, impl->logicalH = playH;
  impl->device = CreateWebGLRenderDevice(playW, playH);
  if (!impl->device) return nullptr;
  // Once on screen, a picture is never read back: WebGL's copy is the only one kept.
  impl->device->SetReleasePixels(true);
  Impl* self = impl.get();
  emscripten_set_mousedown_callback(Canvas, self, false, &Impl::OnMouse);
  // A press that ends outside the page still ends: the window hears every release. The canvas
  // sits at the page's origin, so positions in the page (client coordinates) are the
  // canvas's.
  emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, self, false, &Impl::OnMouse);
  emscripten_set_mousemove_callback(Canvas, self, false, &Impl::OnMouse);
  emscripten_set_touchstart_callback(Canvas, self, false, &Impl::OnTouch);
  emscripten_set_touchmove_callback(Canvas, self, false, &Impl::OnTouch);
  emscripten_set_touchend_callback(Canvas, self, false, &Impl::OnTouch);
  emscripten_set_touchcancel_callback(Canvas, self, false, &Impl::OnTouch);
  emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, self, false, &Impl::OnKey);
  emscripten_set_webglcontextlost_callback(Canvas, self, false, &Impl::OnContextLost);
  hh_listen_for_text();
  RenderDevice& device = *impl->device;
  return std::unique_ptr<Window>(new Window(std::move(impl), device));
}

bool Window::PumpEvents() {
  Impl& w = *impl_;
  // The page may have been resized or turned, or moved to a screen of another density.
  double cssW = 0, cssH = 0;
  SizeCanvasToPage(cssW, cssH);
  int outW = 1, outH = 1;
  emscripten_get_canvas_element_size(Canvas, &outW, &outH);
  const CanvasFit fit = FitCanvas(cssW, cssH, outW, outH, w.logicalW, w.logicalH);
  for (const PendingEvent& e : w.pending) {
    const Vec2 p = fit.ToLogical({e.cssX, e.cssY});
    // The words on screen follow the pointer last used ("Click" for a mouse, "Tap" for a
    // finger), as in a desktop window; the page knows no more until the first input.
    if (e.pointer != PointerKind::Unknown) Input::SetPointerKind(e.pointer);
    switch (e.kind) {
    case PendingEvent::Down:
      Input::InjectPointerDown(p.x, p.y);
      break;
    case PendingEvent::Up:
      Input::InjectPointerUp(p.x, p.y);
      break;
    case PendingEvent::Move:
      Input::InjectPointerMove(p.x, p.y);
      break;
    case PendingEvent::Key:
      Input::InjectKey(e.key);
      break;
    case PendingEvent::Text:
      Input::InjectText(e.text);
      break;
    }
  }
  w.pending.clear();
  char typed[MaxTypedBytes];
  if (hh_take_composition(typed, MaxTypedBytes) >= 0) Input::InjectComposition(typed);
  if (hh_take_typed(typed, MaxTypedBytes) > 0) Input::InjectText(typed);
  if (hh_take_backspaces() > 0) Input::InjectKey(KeyCode::Backspace);
  // The press is handed over above and opens the field in this frame's update: the entry
  // keeps the focus it was given meanwhile.
  if (w.pressOpensField)
    w.pressOpensField = false;
  else
    hh_text_entry_focus(InputField::Focused() != nullptr);
  // A page is closed by the browser, never by the game's loop.
  return true;
}

} // namespace platform
