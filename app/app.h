#pragma once

#include <cstdint>
#include <string>

namespace app {

struct Options {
  bool headless = false;
  int width = 1080, height = 1920;
  int windowWidth = 0, windowHeight = 0; // --window: the desktop window's size; 0 fits the display
  std::string dataDir;
  uint64_t seed = 0;
  int startScene = 0;
  bool battle = false;
  int challengeLevel = 0; // --start challenge=N: the level, from 1
  bool autoplay = false;
  double seconds = 0;
  std::string script, screenshot, date, nameService, hostLog;
  bool adsOn = true, networkOn = true, networkSet = false;
  bool summary = false;
  bool fixedStep = false; // every frame advances 1/60 s even in a window (the browser's tests)
  bool logFile = true;    // keep a log file in the data folder (the browser logs to its console)
  bool audit = false;     // walk every screen state and report the layout's faults, then exit
  std::string record;     // --record: write the run's replay here at exit
  std::string replay;     // --replay: play this replay and check its hashes
};

/// Reads the command line; -1 to go on, else the exit status (0 help, 2 bad options).
int ParseOptions(int argc, char** argv, Options& options);
/// Boots the engine and the game and activates the first scene (tests and benchmarks too).
void Boot(const Options& options);
/// Runs the game to its end and returns the exit status: Start, Frame until it returns false,
/// Finish. A browser calls them itself, one frame per animation frame.
int Run(const Options& options);
/// Opens the window, installs the host and boots; -1 to go on with frames, else the exit status
/// (the run is over and Finish must not be called).
int Start(const Options& options);
/// One frame: input, the script, the game, the picture (drawn only when `show`: a browser that
/// plays several frames in one animation frame shows the last). False once the run is over.
bool Frame(bool show = true);
/// The next frame's time counts from now: the loop was held (a browser tab hidden), and the
/// game should not jump over that time.
void RestartFrameClock();
/// Saves what a closed window leaves, writes the screenshot and the summary, shuts down; the
/// exit status.
int Finish();
/// The summary's object (--summary) of this moment, as one line of JSON.
std::string SummaryText();
/// The replay of the run up to this moment, ending here (empty for a replay or the audit).
std::string ReplayText();

} // namespace app
