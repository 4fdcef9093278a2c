/*
 * Retries failed saves each frame and turns storage's count of save problems into toasts on the
 * event bus. The retries come before the checks that hold toasts back, so saving goes on being
 * tried while no toast can show. What was told is static, so a new instance of the service does
 * not repeat it.
 */
#include "persistence/save_warning.h"

#include "core/events_manage.h"
#include "engine/host_bridge.h"
#include "engine/preferences.h"
#include "engine/storage.h"
#include "engine/time.h"
#include "persistence/game_data.h"

using namespace engine;

void SaveWarning::Awake() { ClaimSingleInstance(Instance, this); }

void SaveWarning::Update() {
  const double now = Time::unscaledTime;
  GameData::RetryFailedSave(now);
  PlayerPrefs::RetryFailedSave(now);

  // A toast nobody sees would be lost: wait for a scene with the message widget, and for the
  // host's overlays (the parents' note, a video) to be gone.
  EventsManage& bus = EventsManage::GetInstance();
  if (bus.HandlerCount(EventsKey::GameMessgae) == 0) return;
  if (HostBridge::CallStatus(CoversGameStatus) == "true") return;
  const int problems = Storage::SaveProblemCount();
  // With 2 problems told at 100 s, a third at 130 s waits until 160 s; one toast then covers every
  // problem counted so far.
  if (problems > toldProblems && (!told || now - lastTold >= RepeatSeconds)) {
    told = true;
    toldProblems = problems;
    lastTold = now;
    bus.TriigerEvent(EventsKey::GameMessgae, EventData(Message));
  } else if (GameData::progressUnread && !toldUnread) {
    toldUnread = true;
    bus.TriigerEvent(EventsKey::GameMessgae, EventData(UnreadMessage));
  }
}

void SaveWarning::OnDestroy() {
  if (Instance == this) Instance = nullptr;
}

bool SaveWarning::SavingImpossible() { return Storage::HasSaveProblem(); }

void SaveWarning::CreateInScene() {
  if (Instance) return;
  GameObject::Create(ObjectName)->AddComponent<SaveWarning>();
}

void SaveWarning::ResetForTests() {
  told = toldUnread = false;
  toldProblems = 0;
  lastTold = 0;
}
