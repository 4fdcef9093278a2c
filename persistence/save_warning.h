// Tells the player, once a run, that their progress cannot be saved (a save file that cannot be
// read, or a data folder that cannot be written): a toast through the game's usual message, as
// soon as a scene shows toasts. A service that outlives scenes, like the sound service.
#pragma once

#include "engine/object.h"

class SaveWarning : public engine::Component {
public:
  static inline SaveWarning* Instance = nullptr;
  static constexpr const char* ObjectName = "SaveWarning";
  static constexpr const char* Message = "Progress cannot be saved";
  /// The toast was shown in this process.
  static inline bool told = false;

  void Awake() override;
  void Update() override;
  void OnDestroy() override;

  /// Places the service unless it is already there.
  static void CreateInScene();
};
