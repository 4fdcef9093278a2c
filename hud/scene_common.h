// What every scene places while it is built: the services that outlive scenes and the loading
// panel that takes the player to another scene.
#pragma once

#include "engine/object.h"

namespace scenes {

/// Places the sound service, the host callback receiver and the catalogue (duplicates remove
/// themselves).
void EnsureServices();
/// What a court scene does before it builds anything: the services, its music made on a worker
/// meanwhile, and the court's gravity (world units / s², downward).
void BeginCourtScene(const char* music, float gravityY);
/// A hidden loading panel with its percentage, under the canvas.
engine::GameObject* MakeLoadingPanel(engine::GameObject* canvas);

} // namespace scenes
