// The lobby's loading of the saved state into the global state: the save file once per process,
// the player record, the statistics, the switches and the first ball owned.
#pragma once

namespace SavedState {
/// Loads the file (once) and fills the global records and switches from it.
void LoadIntoGlobals();
} // namespace SavedState
