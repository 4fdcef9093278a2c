// Pieces of the game scene shared by its single-game and battle parts.
#pragma once

#include "court/court_fit.h"
#include "court/hoop.h"
#include "engine/object.h"
#include "engine/ui.h"
#include "engine/vec.h"

#include <functional>
#include <string>

class GM;

/// The rival's ball and hoops, the battle display and the battle panels.
void BuildBattleParts(GM* gm, engine::GameObject* canvas, engine::GameObject* battleMode,
                      const CourtFit& fit);
