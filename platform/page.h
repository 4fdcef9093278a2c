// The web page around the browser build (web/page.js and web/pre.js are its other half): the
// address's options, the loading screen, the messages a player reads instead of a black page,
// the save that only one tab owns, and the pause while the tab is hidden. Browser build only.
#pragma once

#include <string>

namespace platform::page {

/// The address's query string, with its '?' ("" without one).
std::string QueryText();
/// One console warning for query keys the game does not know (a shared link's fbclid, utm_...),
/// which are ignored.
void WarnIgnoredKeys(const std::string& keys);
/// The link's options cannot be used: the page says why (`why` is one line, as the command
/// line's messages are) and links to the game without them. The run ends with status 2.
void ShowBadLink(const std::string& why);
/// The last complaint the options' reader wrote, for ShowBadLink.
std::string LastError();
/// The game cannot run here (no WebGL, say): the page says so in words a player understands.
/// The run ends with status 1.
void Fail(const std::string& text);
/// The page has stopped the game: a failure shown, or another tab took the save over.
bool Stopped();
/// Tells the player when the browser's store could not be read or is missing (web/pre.js).
void CheckStore();

/// The run is over with this exit status; a test waiting for the page sees it.
void Finish(int status);
/// After every frame drawn (`played` frames of the game in it): the count and the first frame's
/// time for tests, and the loading screen goes with the first one. `summary` is what
/// Module.hoophopSummary() answers.
void FrameShown(const std::string& summary, int played = 1);

/// While the tab is hidden the frames stop and the sounds are silent; `shown` runs before the
/// first frame after it is shown again (so game time does not jump over the hidden time).
void PauseWhileHidden(void (*shown)());
/// The frame loop runs (true) or is over (false), so a tab shown again does not restart it.
void SetLoopRunning(bool running);

} // namespace platform::page
