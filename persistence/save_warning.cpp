#include "persistence/save_warning.h"

#include "core/events_manage.h"
#include "engine/storage.h"

using namespace engine;

void SaveWarning::Awake() { ClaimSingleInstance(Instance, this); }

void SaveWarning::Update() {
  if (told || !Storage::HasSaveProblem()) return;
  // A toast nobody shows would be lost: wait for a scene with the message widget.
  EventsManage& bus = EventsManage::GetInstance();
  if (bus.HandlerCount(EventsKey::GameMessgae) == 0) return;
  told = true;
  bus.TriigerEvent(EventsKey::GameMessgae, EventData(Message));
}

void SaveWarning::OnDestroy() {
  if (Instance == this) Instance = nullptr;
}

void SaveWarning::CreateInScene() {
  if (Instance) return;
  GameObject::Create(ObjectName)->AddComponent<SaveWarning>();
}
