// The cheer pictures and the tap mark every scene shows over its court.
#pragma once

#include "engine/object.h"
#include "engine/ui.h"

#include <string>

/// Shows a cheer picture at its own size: it grows in over 0.2 s, holds, and is gone at 1.3 s.
void PlayTip(engine::UIImage* tips, engine::SpritePtr picture);
/// The hidden tap mark, which fades and grows away each time it is shown.
engine::UIImage* MakeTapMark(engine::GameObject* canvas, const std::string& name);
