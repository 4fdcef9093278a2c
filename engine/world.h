// The live object world: root objects, the component registry walked each frame, the
// lifecycle points and the deferred destroys. Internal to the engine; game code uses
// GameObject, Component and SceneManager.
#pragma once

#include "engine/object.h"

#include <memory>
#include <vector>

namespace engine {

class World {
public:
  static std::vector<std::shared_ptr<GameObject>>& Roots();

  /// Awake/OnEnable for components added since the last point, then Start for those due.
  static void RunLifecyclePoint();
  static void RunUpdate();
  static void RunLateUpdate();
  /// Frees what was destroyed during the frame.
  static void FlushDestroyed();
  /// Destroys every object not kept on load, at once (a scene activation).
  static void DestroySceneObjects();
  /// Destroys everything (tests, shutdown).
  static void Clear();

  static int SceneSerial();
  static void NextSceneSerial();
  static size_t ComponentCount();

private:
  friend class GameObject;
  friend class Component;
  static void Register(Component* c);
  static void MarkDestroyed(GameObject* o);
  static void CallEnable(Component* c);
  static void CallDisable(Component* c);
  static void JoinWalks(Component* c);
};

} // namespace engine
