// Tells the player when their progress is not being kept: a toast through the game's usual
// message as soon as a scene shows toasts and nothing of the host covers it, again after each
// later refused save (at most once a minute), and once that part of the saved progress could
// not be read. It also tries a failed save again on the frames after it. A service that
// outlives scenes, like the sound service.
#pragma once

#include "engine/object.h"

class SaveWarning : public engine::Component {
public:
  static inline SaveWarning* Instance = nullptr;
  static constexpr const char* ObjectName = "SaveWarning";
  static constexpr const char* Message = "Progress cannot be saved";
  static constexpr const char* UnreadMessage = "Part of your progress could not be read";
  /// The host answers "true" to this status while an overlay of its own covers the game.
  static constexpr const char* CoversGameStatus = "coversGame";
  static constexpr double RepeatSeconds = 60; // real time between two toasts of one problem
  /// The save toast was shown in this process.
  static inline bool told = false;
  static inline bool toldUnread = false;

  void Awake() override;
  void Update() override;
  void OnDestroy() override;

  /// Saving is impossible right now: the lobby shows a lasting mark while this holds.
  static bool SavingImpossible();
  /// Places the service unless it is already there.
  static void CreateInScene();
  static void ResetForTests();

private:
  static inline int toldProblems = 0; // the refusals counted when the toast last showed
  static inline double lastTold = 0;
};
