/*
 * Runs the loading panel: enabling it starts the background load with activation held back, and
 * Update moves the shown percentage until the scene may take over.
 */
#include "hud/loading.h"

#include "core/sound_manage.h"

using namespace engine;

void Loading::OnEnable() {
  // Drawn over every panel of its canvas, whichever one the player left from.
  transform().SetAsLastSibling();
  if (SoundManage::Instance) SoundManage::Instance->StopBGM();
  SetLoadingPercentage(displayProgress);
  op = SceneManager::LoadSceneAsync(scene);
  op->allowSceneActivation = false;
  isLoading = true;
}

void Loading::Update() {
  if (!isLoading || !op) return;
  if (op->progress < 0.9f) {
    toProgress = int(op->progress * 100);
    if (displayProgress < toProgress) SetLoadingPercentage(++displayProgress);
    return;
  }
  // From 0.9 on the target is 100, whatever the reported progress: a display at 30 climbs for 70
  // more frames and releases the scene on the last.
  toProgress = 100;
  SetLoadingPercentage(displayProgress);
  if (displayProgress < toProgress) SetLoadingPercentage(++displayProgress);
  if (displayProgress >= 100) {
    op->allowSceneActivation = true;
    isLoading = false;
  }
}

void Loading::SetLoadingPercentage(int progress) {
  if (progressText) progressText->text = std::to_string(progress) + "%";
}

void Loading::Open(GameObject* panel, int sceneIndex) {
  if (!panel) return;
  // Set before activation, because OnEnable reads the scene index to start the load.
  if (auto* l = panel->GetComponent<Loading>()) l->scene = sceneIndex;
  panel->SetActive(true);
}
