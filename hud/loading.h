// The loading panel: loads its target scene in the background and lets it replace the current
// one only once the shown percentage, climbing one a frame, has reached 100.
#pragma once

#include "engine/object.h"
#include "engine/scene.h"
#include "engine/ui.h"

#include <memory>

class Loading : public engine::Component {
public:
  int scene = 0;                        // set by the caller before activating the panel
  engine::Text* progressText = nullptr; // set where the scene is built
  std::shared_ptr<engine::AsyncOperation> op;
  int displayProgress = 0;
  int toProgress = 0;
  bool isLoading = false;

  /// Shows the loading panel `panel` on its way to scene `scene`; no panel, nothing happens.
  static void Open(engine::GameObject* panel, int scene);

  void OnEnable() override;
  void Update() override;
  void SetLoadingPercentage(int progress);
};
