// What every scene places while it is built: the services that outlive scenes and the loading
// panel that takes the player to another scene.
#pragma once

#include "engine/object.h"

namespace scenes {

/// Places the sound service, the host callback receiver and the catalogue (duplicates remove
/// themselves).
void EnsureServices();
/// A hidden loading panel with its percentage, under the canvas.
engine::GameObject* MakeLoadingPanel(engine::GameObject* canvas);

} // namespace scenes
