// The desktop window: an SDL window, its accelerated renderer at the logical size, and SDL's
// event queue.
#include "engine/device.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/render_sdl.h"
#include "engine/screen_fit.h"
#include "platform/window.h"

#include <SDL.h>
#include <algorithm>

using namespace engine;

namespace platform {

struct Window::Impl {
  SDL_Window* window = nullptr;
  std::unique_ptr<RenderDevice> device;
  int playW = 0, playH = 0; // the logical screen the device scales into the window
  ~Impl() {
    device.reset();
    if (window) SDL_DestroyWindow(window);
  }
};

Window::Window(std::unique_ptr<Impl> impl, RenderDevice& device)
    : impl_(std::move(impl)), device_(device) {}

Window::~Window() = default;

std::unique_ptr<Window> Window::Open(int w, int h, int windowW, int windowH) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER) != 0) {
    Debug::LogWarning(std::string("No video: ") + SDL_GetError());
    return nullptr;
  }
  // The portrait screen scaled to fit the display, leaving room for the desktop's bars.
  SDL_Rect usable{0, 0, 1280, 800};
  SDL_GetDisplayUsableBounds(0, &usable);
  const float scale = std::min({1.0f, usable.h * 0.92f / float(h), usable.w * 0.92f / float(w)});
  if (windowW <= 0 || windowH <= 0) windowW = int(w * scale), windowH = int(h * scale);
  SDL_Window* sw =
      SDL_CreateWindow("Hoop Hop", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, windowW, windowH,
                       SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!sw) {
    Debug::LogWarning(std::string("No window: ") + SDL_GetError());
    return nullptr;
  }
  auto impl = std::make_unique<Impl>();
  impl->window = sw;
  // The renderer's logical size is the play area; a wider window shows it between side bars.
  int playW = w, playH = h;
  Screen::PlayAreaFor(w, h, playW, playH);
  impl->playW = playW, impl->playH = playH;
  impl->device = CreateWindowRenderDevice(sw, playW, playH);
  if (!impl->device) return nullptr;
  // Once on screen, a picture is never read back: the renderer's copy is the only one kept.
  impl->device->SetReleasePixels(true);
  RenderDevice& device = *impl->device;
  // A window on a machine without a touch screen is played with a mouse; the events tell later.
  Input::SetPointerKind(SDL_GetNumTouchDevices() > 0 ? PointerKind::Touch : PointerKind::Mouse);
  return std::unique_ptr<Window>(new Window(std::move(impl), device));
}

// A desktop window is made to the game's size.
bool Window::PreferredSize(int&, int&) { return false; }

bool Window::PumpEvents() {
  // The device scales the logical screen into the window as it is now; the pointer goes back
  // through the same fit (window points and pixels differ on a dense display, the fit not).
  int winW = 0, winH = 0;
  SDL_GetWindowSize(impl_->window, &winW, &winH);
  const ScreenFit fit = FitLogicalScreen(winW, winH, impl_->playW, impl_->playH);
  auto logical = [&](int x, int y) { return OutputToLogical(fit, {float(x), float(y)}); };
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
    case SDL_QUIT:
      return false;
    case SDL_MOUSEBUTTONDOWN:
      Input::SetPointerKind(e.button.which == SDL_TOUCH_MOUSEID ? PointerKind::Touch
                                                                : PointerKind::Mouse);
      if (e.button.button == SDL_BUTTON_LEFT) {
        const Vec2 p = logical(e.button.x, e.button.y);
        Input::InjectPointerDown(p.x, p.y);
      }
      break;
    case SDL_MOUSEBUTTONUP:
      if (e.button.button == SDL_BUTTON_LEFT) {
        const Vec2 p = logical(e.button.x, e.button.y);
        Input::InjectPointerUp(p.x, p.y);
      }
      break;
    case SDL_MOUSEMOTION: {
      if (e.motion.which != SDL_TOUCH_MOUSEID) Input::SetPointerKind(PointerKind::Mouse);
      const Vec2 p = logical(e.motion.x, e.motion.y);
      Input::InjectPointerMove(p.x, p.y);
      break;
    }
    case SDL_KEYDOWN:
      if (e.key.repeat) break;
      if (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK)
        Input::InjectKey(KeyCode::Back);
      else if (e.key.keysym.sym == SDLK_F12)
        Input::InjectKey(KeyCode::F12);
      else if (e.key.keysym.sym == SDLK_RETURN)
        Input::InjectKey(KeyCode::Enter);
      else if (e.key.keysym.sym == SDLK_BACKSPACE)
        Input::InjectKey(KeyCode::Backspace);
      else if (e.key.keysym.sym == SDLK_v && (e.key.keysym.mod & KMOD_CTRL) &&
               SDL_HasClipboardText()) {
        // A paste is typed text; the field keeps what it can show.
        char* clip = SDL_GetClipboardText();
        if (clip) Input::InjectText(clip);
        SDL_free(clip);
      }
      break;
    case SDL_TEXTINPUT:
      Input::InjectComposition("");
      Input::InjectText(e.text.text);
      break;
    case SDL_TEXTEDITING:
      Input::InjectComposition(e.edit.text);
      break;
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
        Input::InjectWindowSize(e.window.data1, e.window.data2);
      break;
    default:
      break;
    }
  }
  return true;
}

} // namespace platform
