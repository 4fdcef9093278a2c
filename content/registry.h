// The game's content made known to the engine: every picture, sound and effect template by
// name, and the court background shared by the scenes.
#pragma once

#include "engine/texture.h"

namespace content {

/// Registers every picture, sound and effect template.
void RegisterAll();
/// The court background, sized so that a scale of 0.3 fills a 9:16 view of the court.
engine::SpritePtr BackgroundSprite();

} // namespace content
