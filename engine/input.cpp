/*
 * Keeps one shared input state that the platform writes and the game reads. Live events pass from
 * the Inject calls and SetPointerKind through Feed, which drops them while replaying, to Apply,
 * which hands them to the recorder and updates the state; Replay goes straight to Apply.
 * BeginFrame must run before a frame's events are fed, as it clears the presses, keys and text
 * gathered so far.
 */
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

// Flips y with the height in force when the event is applied: at 1920, 100 from the top becomes
// 1820. A later height change does not move a stored position.
Vec2 FromTop(float x, float yFromTop) { return {x, float(in.screenHeight) - yFromTop}; }

std::function<void(const InputEvent&)> recorder;
bool replaying = false;

void Apply(const InputEvent& e) {
  if (recorder) recorder(e);
  switch (e.type) {
  case InputEvent::Type::Down:
    // A press and release within one frame leave down and up both true and held false, so a quick
    // tap is still seen.
    in.down = in.held = true;
    in.position = FromTop(e.x, e.y);
    break;
  case InputEvent::Type::Up:
    in.up = true;
    in.held = false;
    in.position = FromTop(e.x, e.y);
    break;
  case InputEvent::Type::Move:
    in.position = FromTop(e.x, e.y);
    break;
  case InputEvent::Type::Key:
    // Replay does not pass through the check in InjectKey, so the range is tested again before
    // indexing.
    if (e.key < KeyCode::Count) in.keys[int(e.key)] = true;
    break;
  case InputEvent::Type::Text:
    in.text += e.text;
    break;
  case InputEvent::Type::Composition:
    in.composition = e.text;
    break;
  case InputEvent::Type::Pointer:
    in.pointerKind = e.kind;
    break;
  // Changes no state; the event comes this far only for the recorder.
  case InputEvent::Type::WindowSize:
    break;
  }
}

void Feed(InputEvent e) {
  if (!replaying) Apply(e);
}

InputEvent At(InputEvent::Type type, float x, float y) {
  InputEvent e;
  e.type = type;
  e.x = x, e.y = y;
  return e;
}

InputEvent WithText(InputEvent::Type type, const std::string& text) {
  InputEvent e;
  e.type = type;
  e.text = text;
  return e;
}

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
  // held, position and composition stay, since they describe something that lasts beyond one
  // frame.
  in.down = in.up = false;
  for (bool& k : in.keys)
    k = false;
  in.text.clear();
}

void Input::InjectPointerDown(float x, float yFromTop) {
  Feed(At(InputEvent::Type::Down, x, yFromTop));
}
void Input::InjectPointerUp(float x, float yFromTop) {
  Feed(At(InputEvent::Type::Up, x, yFromTop));
}
void Input::InjectPointerMove(float x, float yFromTop) {
  Feed(At(InputEvent::Type::Move, x, yFromTop));
}
void Input::InjectKey(KeyCode key) {
  if (key >= KeyCode::Count) return;
  InputEvent e;
  e.type = InputEvent::Type::Key;
  e.key = key;
  Feed(e);
}
void Input::InjectText(const std::string& utf8) { Feed(WithText(InputEvent::Type::Text, utf8)); }
void Input::InjectComposition(const std::string& utf8) {
  // An input method repeats its state often; only a change is worth an event.
  if (utf8 != in.composition) Feed(WithText(InputEvent::Type::Composition, utf8));
}
void Input::SetScreenHeight(int height) { in.screenHeight = height; }
void Input::SetPointerKind(PointerKind kind) {
  if (kind == in.pointerKind) return; // told at every press: only a change is an event
  InputEvent e;
  e.type = InputEvent::Type::Pointer;
  e.kind = kind;
  Feed(e);
}
void Input::InjectWindowSize(int width, int height) {
  Feed(At(InputEvent::Type::WindowSize, float(width), float(height)));
}
void Input::SetRecorder(std::function<void(const InputEvent&)> r) { recorder = std::move(r); }
void Input::SetReplaying(bool on) { replaying = on; }
void Input::Replay(const InputEvent& event) { Apply(event); }
void Input::Reset() {
  // The height must survive because FromTop needs it for the next event. The recorder and the
  // replaying flag lie outside InputState, so a reset leaves them alone too.
  const int h = in.screenHeight;
  const PointerKind kind = in.pointerKind;
  in = InputState{};
  in.screenHeight = h;
  in.pointerKind = kind;
}

} // namespace engine
