#pragma once

#include <cstdint>
#include <string>

namespace app {

struct Options {
  bool headless = false;
  int width = 1080, height = 1920;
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
};

/// Reads the command line; -1 to go on, else the exit status (0 help, 2 bad options).
int ParseOptions(int argc, char** argv, Options& options);
/// Boots the engine and the game and activates the first scene (tests and benchmarks too).
void Boot(const Options& options);
/// Runs the game to its end and returns the exit status.
int Run(const Options& options);

} // namespace app
