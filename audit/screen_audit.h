// The layout audit of the whole game: every screen state the player can meet, each filled with
// the worst contents the game can show, checked by the engine's layout rules (engine/
// layout_audit.h). Run by `hoophop --audit` after the game has booted.
#pragma once

#include <cstdio>
#include <string>

namespace screen_audit {

/// Walks every state at the booted screen size and prints one line per finding to `out`
/// ("rule  state  shape  path  figure"). Returns the number of findings; `states` counts the
/// states walked. Changes the saved game: run it on a data folder of its own.
int Walk(const std::string& shape, std::FILE* out, int& states);

} // namespace screen_audit
