// What every scene places while it is built: the services that outlive scenes and the loading
// panel that takes the player to another scene.
#pragma once

#include "core/scene_facts.h"
#include "engine/object.h"
#include "host/event_listener.h"

namespace scenes {

/// Places the sound service, the host callback receiver and the catalogue (duplicates remove
/// themselves).
void EnsureServices();
/// What a court scene does before it builds anything: the services, its music made on a worker
/// meanwhile, and the court's gravity (world units / s², downward).
void BeginCourtScene(const char* music, float gravityY);
/// While a scene's manager lives, the host's video result of `videoTag` runs its `onVideo` and
/// the shell reads its facts under the scene's name: the manager joins when it is created and
/// leaves when it is destroyed (the next scene may have joined already).
template <class Manager>
void JoinScene(Manager* manager, const char* scene, const char* videoTag,
               void (Manager::*onVideo)()) {
  EventListener::SetVideoReward(videoTag, manager, [manager, onVideo] { (manager->*onVideo)(); });
  SceneFacts::Publish(scene, manager);
}
template <class Manager> void LeaveScene(Manager* manager, const char* videoTag) {
  EventListener::ClearVideoReward(videoTag, manager);
  SceneFacts::Withdraw(manager);
}
/// A hidden loading panel with its percentage, under the canvas.
engine::GameObject* MakeLoadingPanel(engine::GameObject* canvas);

} // namespace scenes
