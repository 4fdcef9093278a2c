// The few calls into the system that differ between the desktop and the browser, each build
// linking one file that defines them (system_desktop.cpp, system_web.cpp). Engine use only.
#pragma once

#include <string>

namespace engine::system {

/// The per-user folder for the game's data, made if needed; empty, with the reason in `why`,
/// when there is none.
std::string DefaultDataDir(std::string& why);
/// A file of the data folder was written in full. Where files live in memory and are only kept
/// by copying them elsewhere (the browser's storage), the copy is started here.
void FileWritten(const std::string& path);
/// The system has a network connection that is up (loopback does not count).
bool ReportsNetwork();
/// "Linux", "Android", "Web", ...
std::string PlatformName();
/// The processor cores this process may run on (a process held to a few of the machine's
/// cores counts those), at least 1.
unsigned UsableCores();
/// A brief rumble of every connected gamepad; nothing where there are none.
void RumbleGamepads();
/// No font at hand draws this character. Where fonts for rarer letters are fetched when a text
/// needs them (the browser), the fetch starts here; once they are in, ResetTextFonts is called
/// and every text is drawn again. True when a font for it may still come that way (a failed
/// fetch is reported where it fails), false when the fonts at hand are all there is. Any
/// thread; cheap to call again for the same character.
bool FontMissing(char32_t cp);

} // namespace engine::system
