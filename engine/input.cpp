#include "engine/input.h"

namespace engine {
namespace {

struct InputState {
  bool down = false, up = false, held = false;
  Vec2 position;
  bool keys[int(KeyCode::Count)] = {};
  std::string text;
  std::string composition; // lasts across frames until the input method changes it
  int screenHeight = 1920;
  PointerKind pointerKind = PointerKind::Unknown;
} in;

Vec2 FromTop(float x, float yFromTop) { return {x, float(in.screenHeight) - yFromTop}; }

} // namespace

bool Input::GetMouseButtonDown(int button) { return button == 0 && in.down; }
bool Input::GetMouseButtonUp(int button) { return button == 0 && in.up; }
bool Input::GetMouseButton(int button) { return button == 0 && in.held; }
Vec2 Input::mousePosition() { return in.position; }
bool Input::GetKeyDown(KeyCode key) { return key < KeyCode::Count && in.keys[int(key)]; }
const std::string& Input::inputString() { return in.text; }
const std::string& Input::compositionString() { return in.composition; }
PointerKind Input::pointerKind() { return in.pointerKind; }

void Input::BeginFrame() {
  in.down = in.up = false;
  for (bool& k : in.keys)
    k = false;
  in.text.clear();
}

void Input::InjectPointerDown(float x, float yFromTop) {
  in.down = in.held = true;
  in.position = FromTop(x, yFromTop);
}

void Input::InjectPointerUp(float x, float yFromTop) {
  in.up = true;
  in.held = false;
  in.position = FromTop(x, yFromTop);
}

void Input::InjectPointerMove(float x, float yFromTop) { in.position = FromTop(x, yFromTop); }
void Input::InjectKey(KeyCode key) {
  if (key < KeyCode::Count) in.keys[int(key)] = true;
}
void Input::InjectText(const std::string& utf8) { in.text += utf8; }
void Input::InjectComposition(const std::string& utf8) { in.composition = utf8; }
void Input::SetScreenHeight(int height) { in.screenHeight = height; }
void Input::SetPointerKind(PointerKind kind) { in.pointerKind = kind; }
void Input::Reset() {
  const int h = in.screenHeight;
  const PointerKind kind = in.pointerKind;
  in = InputState{};
  in.screenHeight = h;
  in.pointerKind = kind;
}

} // namespace engine
