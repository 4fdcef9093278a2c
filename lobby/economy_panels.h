// The lobby's economy in the scene: the shop and free gift buttons, the shop with its paged
// list, the gift panel, the unlock and reward panels and the free trial offer.
#pragma once

#include "engine/object.h"

class MenuManager;

namespace economy_panels {

/// The shop and gift buttons beside the ball, and the ball picture that follows the player's
/// choice. Call with the lobby's main buttons, below the panels.
void BuildButtons(engine::GameObject* canvas, MenuManager* menu);
/// The economy's panels, over everything built so far, and the buttons' wiring.
void BuildPanels(engine::GameObject* canvas, MenuManager* menu);

} // namespace economy_panels
