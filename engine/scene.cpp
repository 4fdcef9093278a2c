/*
 * Loading only records a target here; the scene changes later, when the frame loop calls
 * ProcessPendingLoad. Plain and async requests sit in separate slots of one shared state, and both
 * end in ActivateNow, which clears old objects, builds new ones and runs their lifecycle. Scenes
 * must be registered first, since a load request for an unknown one is logged and dropped.
 */
#include "engine/scene.h"

#include "engine/guard.h"
#include "engine/log.h"
#include "engine/texture.h"
#include "engine/world.h"

#include <map>

namespace engine {
namespace {

struct SceneEntry {
  std::string name;
  std::function<void()> build;
};

struct SceneState {
  std::map<int, SceneEntry> scenes;
  int active = -1;
  int pending = -1;
  std::shared_ptr<AsyncOperation> async;
  int asyncTarget = -1;
} sm;

// An async load prepares in a few steps, so a loading screen shows its progress moving.
constexpr float AsyncProgressPerFrame = 0.3f;

} // namespace

void SceneManager::Register(int index, const std::string& name, std::function<void()> build) {
  sm.scenes[index] = {name, std::move(build)};
}

bool SceneManager::Exists(int index) { return sm.scenes.count(index) > 0; }

int SceneManager::IndexOf(const std::string& name) {
  for (auto& [i, e] : sm.scenes)
    if (e.name == name) return i;
  return -1;
}

void SceneManager::LoadScene(int index) {
  if (!Exists(index)) {
    Debug::LogError("No scene with index " + std::to_string(index));
    return;
  }
  sm.pending = index;
}

void SceneManager::LoadScene(const std::string& name) {
  const int index = IndexOf(name);
  if (index < 0) {
    Debug::LogError("No scene named " + name);
    return;
  }
  LoadScene(index);
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(int index) {
  auto op = std::make_shared<AsyncOperation>();
  if (!Exists(index)) {
    Debug::LogError("No scene with index " + std::to_string(index));
    // Done at once, so a caller polling isDone does not wait forever.
    op->isDone = true;
    return op;
  }
  sm.async = op;
  sm.asyncTarget = index;
  return op;
}

int SceneManager::ActiveSceneIndex() { return sm.active; }

std::string SceneManager::ActiveSceneName() {
  auto it = sm.scenes.find(sm.active);
  return it == sm.scenes.end() ? "" : it->second.name;
}

void SceneManager::ActivateNow(int index) {
  auto it = sm.scenes.find(index);
  if (it == sm.scenes.end()) return;
  World::DestroySceneObjects();
  World::NextSceneSerial();
  // Set before the build runs, so build code asking for the active scene gets the new one.
  sm.active = index;
  if (it->second.build) Guarded("Building", "the scene " + it->second.name, it->second.build);
  World::RunLifecyclePoint();
}

void SceneManager::ProcessPendingLoad() {
  if (sm.async) {
    AsyncOperation& op = *sm.async;
    if (op.progress < 0.9f) {
      // From 0, three passes give 0.3, 0.6 and 0.9; the fourth activates if allowed.
      op.progress = std::min(0.9f, op.progress + AsyncProgressPerFrame);
    } else if (op.allowSceneActivation) {
      // Keeps the operation alive past the reset, to be marked done after activation.
      auto done = sm.async;
      const int target = sm.asyncTarget;
      sm.async.reset();
      // Drops an earlier plain request; emptying both slots before activation lets a load
      // requested by the build itself survive for a later pass.
      sm.pending = -1;
      ActivateNow(target);
      done->progress = 1.0f;
      done->isDone = true;
      return;
    }
  }
  if (sm.pending >= 0) {
    const int target = sm.pending;
    sm.pending = -1;
    ActivateNow(target);
  }
}

void SceneManager::Reset() {
  sm.active = -1;
  sm.pending = -1;
  sm.async.reset();
}

} // namespace engine
