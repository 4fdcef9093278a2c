// What every scene places: the services that outlive scenes, the shared loading panel, and
// the game's registered pictures, sounds, templates and catalogue.
#pragma once

#include "engine/object.h"
#include "engine/texture.h"

namespace content {

/// Registers every picture, sound and effect template.
void RegisterAll();
/// Places the sound service and the catalogue (duplicates remove themselves).
void EnsureServices();
/// The court background, sized so that a scale of 0.3 fills a 9:16 view of the court.
engine::SpritePtr BackgroundSprite();
/// A hidden loading panel with its percentage, under the canvas.
engine::GameObject* MakeLoadingPanel(engine::GameObject* canvas);

} // namespace content
