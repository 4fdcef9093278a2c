// Scenes by index and name. A load is carried out at the start of the next frame: every object
// not kept on load is destroyed, the scene's build function makes the new objects, and they
// wake before that frame's updates.
#pragma once

#include <functional>
#include <memory>
#include <string>

namespace engine {

/// A scene load in progress: progress runs from 0 to 0.9 while the scene is prepared, then
/// waits for allowSceneActivation; isDone once the scene is active.
class AsyncOperation {
public:
  float progress = 0;
  bool allowSceneActivation = true;
  bool isDone = false;
};

class SceneManager {
public:
  static void Register(int index, const std::string& name, std::function<void()> build);
  static void LoadScene(int index);
  static void LoadScene(const std::string& name);
  static std::shared_ptr<AsyncOperation> LoadSceneAsync(int index);

  static int ActiveSceneIndex(); // -1 before the first scene
  static std::string ActiveSceneName();
  static bool Exists(int index);
  static int IndexOf(const std::string& name); // -1 when unknown
  /// Called by the frame loop: advances an async load and activates a due scene.
  static void ProcessPendingLoad();
  /// Activates the scene now (boot, tests).
  static void ActivateNow(int index);
  static void Reset();
};

} // namespace engine
