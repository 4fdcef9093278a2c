/*
 * Runs editable text fields, of which at most one holds the focus through a shared pointer. Each
 * field's Update turns presses into focus changes and, while focused, appends typed text or
 * deletes from the end. Refresh then composes what the Text shows. Enter, a press outside,
 * disabling and focusing another field all end in Unfocus, which reports the final text.
 */
#include "engine/ui_input.h"

#include "engine/guard.h"
#include "engine/input.h"
#include "engine/time.h"
#include "engine/utf8.h"

#include <algorithm>
#include <vector>

namespace engine {
namespace {

InputField* focused = nullptr;
std::vector<InputField*> fields;           // every field that has woken and is not destroyed
constexpr float CaretBlinkSeconds = 0.53f; // on, then off, for this long each

} // namespace

InputField* InputField::Focused() { return focused; }

bool InputField::AnyAt(Vec2 screenFromBottom) {
  return std::any_of(fields.begin(), fields.end(), [&](InputField* f) {
    auto* rect = f->gameObject()->GetComponent<RectTransform>();
    return f->isActiveAndEnabled() && rect && UI::ScreenRect(rect).Contains(screenFromBottom);
  });
}

void InputField::SetText(const std::string& value) {
  // Filtering comes before truncation, so dropped characters don't use up the limit; a limit of 0
  // or less means none.
  text_ = utf8::KeepPrintable(value);
  if (characterLimit > 0) text_ = utf8::Truncate(text_, characterLimit);
  Refresh();
}

void InputField::Focus() {
  if (focused == this) return;
  if (focused) focused->Unfocus();
  focused = this;
  blink_ = 0;
  Refresh();
}

void InputField::Unfocus() {
  if (focused != this) return;
  // Cleared before the handlers run, so a nested Unfocus returns at once.
  focused = nullptr;
  Refresh();
  // Copied first: a handler may change the field or its listeners.
  const auto handlers = onEndEdit_;
  const std::string value = text_;
  for (const auto& fn : handlers)
    Guarded("onEndEdit", this, [&] { fn(value); });
}

void InputField::Awake() {
  fields.push_back(this);
  if (textComponent) textComponent->richText = false;
  Refresh();
}

void InputField::Update() {
  if (Input::GetMouseButtonDown()) {
    auto* rect = gameObject()->GetComponent<RectTransform>();
    const bool inside = rect && UI::ScreenRect(rect).Contains(Input::mousePosition());
    if (inside)
      Focus();
    else if (isFocused())
      Unfocus();
  }
  if (!isFocused()) return;
  bool changed = false;
  if (const std::string typed = utf8::KeepPrintable(Input::inputString()); !typed.empty()) {
    std::string next = text_ + typed;
    if (characterLimit > 0) next = utf8::Truncate(next, characterLimit);
    // At the limit nothing changes: with a limit of 3, "abc" plus "d" is cut back to "abc".
    changed = next != text_;
    text_ = std::move(next);
  }
  // While an input method composes, Backspace belongs to it.
  if (Input::GetKeyDown(KeyCode::Backspace) && Input::compositionString().empty() &&
      !text_.empty()) {
    text_ = utf8::DropLast(text_);
    changed = true;
  }
  if (changed) blink_ = 0;
  blink_ += Time::unscaledDeltaTime;
  // Needed each focused frame, as the caret and composition change without text_ changing.
  Refresh();
  // Comes last so text typed in the same frame reaches the handlers.
  if (Input::GetKeyDown(KeyCode::Enter)) Unfocus();
}

void InputField::OnDisable() { Unfocus(); }

void InputField::OnDestroy() {
  std::erase(fields, this);
  // Drops the focus without calling the end-edit handlers.
  if (focused == this) focused = nullptr;
}

void InputField::Refresh() {
  if (placeholder) placeholder->gameObject()->SetActive(text_.empty() && !isFocused());
  if (!textComponent) return;
  std::string shown = text_;
  if (isFocused()) {
    shown += Input::compositionString();
    // At 0.6 s the quotient truncates to 1, so the caret is off; at 1.1 s it is 2, so on.
    const bool caretOn = int(blink_ / CaretBlinkSeconds) % 2 == 0;
    shown += caretOn ? "|" : " ";
  }
  if (shown != shown_) {
    shown_ = shown;
    textComponent->text = shown;
  }
}

} // namespace engine
