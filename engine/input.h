// Player input for one frame: the primary pointer (mouse or touch), a few keys, typed text.
// Positions are screen pixels of the logical screen with y measured from the BOTTOM edge,
// as the game measures taps. The platform (window, script, bot) feeds events in; game code reads.
#pragma once

#include "engine/vec.h"

#include <functional>
#include <string>

namespace engine {

enum class KeyCode { Back, F12, Enter, Backspace, Count };

/// What the player points with, as far as the platform knows: texts say "click" or "tap".
enum class PointerKind { Unknown, Mouse, Touch };

/// One thing the platform fed in, as a recording keeps it. Positions are screen pixels with y
/// from the TOP, as they were injected; a window size is in the window's own points.
struct InputEvent {
  enum class Type { Down, Up, Move, Key, Text, Composition, Pointer, WindowSize };
  Type type = Type::Move;
  float x = 0, y = 0;                      // Down, Up, Move; WindowSize (width, height)
  KeyCode key = KeyCode::Back;             // Key
  PointerKind kind = PointerKind::Unknown; // Pointer
  std::string text;                        // Text, Composition
};

class Input {
public:
  /// The primary pointer went down during this frame.
  static bool GetMouseButtonDown(int button = 0);
  /// The primary pointer went up during this frame.
  static bool GetMouseButtonUp(int button = 0);
  static bool GetMouseButton(int button = 0);
  /// Where the pointer is (or was last), screen pixels, y from the bottom.
  static Vec2 mousePosition();
  static bool GetKeyDown(KeyCode key);
  /// Text typed during this frame.
  static const std::string& inputString();
  /// What an input method is composing right now (not yet typed); empty when nothing is.
  static const std::string& compositionString();
  /// The kind of the pointer last used (or expected, before any use). Kept across Reset.
  static PointerKind pointerKind();

  // Fed by the platform. Screen pixels with y from the TOP (as windows and scripts count).
  static void BeginFrame();
  static void InjectPointerDown(float x, float yFromTop);
  static void InjectPointerUp(float x, float yFromTop);
  static void InjectPointerMove(float x, float yFromTop);
  static void InjectKey(KeyCode key);
  static void InjectText(const std::string& utf8);
  static void InjectComposition(const std::string& utf8);
  static void SetScreenHeight(int height);
  static void SetPointerKind(PointerKind kind);
  /// The window now has this size; nothing in the game reads it (positions come in logical
  /// pixels already), but a recording keeps it.
  static void InjectWindowSize(int width, int height);
  static void Reset();

  /// Recording: every event fed in from now on is also handed to `recorder` (empty stops).
  static void SetRecorder(std::function<void(const InputEvent&)> recorder);
  /// Replaying: what the platform feeds in is dropped, so only Replay reaches the game.
  static void SetReplaying(bool replaying);
  /// Feeds a recorded event as if the platform had, while replaying or not.
  static void Replay(const InputEvent& event);
};

} // namespace engine
