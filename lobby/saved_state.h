// The lobby's loading of the saved state into the global state: the save file once per process,
// the player record, the statistics, the switches and the first ball owned; then the counting
// of a new day. A scene started directly runs both too, so its saves agree with the lobby's.
#pragma once

namespace SavedState {
/// Loads the file (once) and fills the global records and switches from it.
void LoadIntoGlobals();
/// The first start of a new day (by the device's day of the year): login days, the seven-day
/// challenge cycle and the day's gifts move on, and are saved. Nothing on a day already counted.
void CountNewDay();
inline constexpr int ChallengeCycleDays = 7;
} // namespace SavedState
