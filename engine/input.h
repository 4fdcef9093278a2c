// Player input for one frame: the primary pointer (mouse or touch), a few keys, typed text.
// Positions are screen pixels of the logical screen with y measured from the BOTTOM edge,
// as the game measures taps. The platform (window, script, bot) feeds events in; game code reads.
#pragma once

#include "engine/vec.h"

#include <string>

namespace engine {

enum class KeyCode { Back, F12, Enter, Backspace, Count };

/// What the player points with, as far as the platform knows: texts say "click" or "tap".
enum class PointerKind { Unknown, Mouse, Touch };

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
  static void Reset();
};

} // namespace engine
