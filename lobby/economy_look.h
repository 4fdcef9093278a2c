// The colours the economy's panels share with the rest of the lobby.
#pragma once

#include "engine/image.h"

namespace economy_look {

inline constexpr engine::Color32 Gold{255, 214, 90, 255};  // titles, amounts
inline constexpr engine::Color32 Soft{220, 226, 255, 255}; // hints and descriptions
// Behind a panel's card: dark enough that the lobby's big title does not compete with the card's.
inline constexpr engine::Color32 Dim{8, 6, 24, 232};

} // namespace economy_look
