// A one-line text input field: focus by a press on it, typing (UTF-8, through the platform's
// text input), the composition of an input method shown while composing, a blinking caret,
// Backspace by whole characters, a length limit in characters, and an end-of-edit event.
// Its text is shown as typed: colour tags in it are never interpreted.
#pragma once

#include "engine/ui.h"

#include <functional>
#include <string>

namespace engine {

class InputField : public Component {
public:
  Text* textComponent = nullptr; // draws the text, the composition and the caret
  Text* placeholder = nullptr;   // shown while the field is empty and not being edited
  size_t characterLimit = 0;     // characters (not bytes); 0: no limit

  const std::string& text() const { return text_; }
  /// Sets the text (cut to the limit and to printable characters) without an end-of-edit.
  void SetText(const std::string& value);
  bool isFocused() const { return Focused() == this; }
  void Focus();
  /// Leaves editing; fires the end-of-edit handlers if the field was focused.
  void Unfocus();
  /// Called with the text when editing ends (Enter, a press elsewhere, the field hidden).
  void AddEndEditListener(std::function<void(const std::string&)> fn) {
    onEndEdit_.push_back(std::move(fn));
  }
  /// The field being edited, if any.
  static InputField* Focused();
  /// An active field holds this screen point (pixels, y from the bottom), so a press there
  /// starts editing it. For a platform that must act inside the press's own event (a phone's
  /// browser raises its keyboard only then).
  static bool AnyAt(Vec2 screenFromBottom);

  void Awake() override;
  void Update() override;
  void OnDisable() override;
  void OnDestroy() override;

private:
  void Refresh();
  std::string text_;
  std::vector<std::function<void(const std::string&)>> onEndEdit_;
  float blink_ = 0;
  std::string shown_;
};

} // namespace engine
