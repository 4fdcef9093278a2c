// The page's query string as command-line words, so the browser build reads its options
// through the same ParseOptions as the desktop: "?seed=7&start=battle&autoplay=1" gives
// --seed=7 --start=battle --autoplay.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace app {

struct PageQuery {
  std::vector<std::string> args; // command-line words, without the program's name
  bool fixedStep = false;        // fixed=1: every frame advances 1/60 s, as headless runs do
  bool hasSize = false;          // size= was given; else the page's own size is used
  bool hasScript = false;        // script= was given:
  std::string scriptText;        // the automation script itself, not a path
  bool hasReplay = false;        // replay= was given:
  std::string replayText;        // the replay itself (a desktop's file), not a path
  bool record = false;           // record=1: fixed 1/60 s frames, so the replay kept is small
  int steps = 1;                 // steps=N: N fixed frames per animation frame, a test's fast play
  std::string ignoredKeys;       // keys that are no option of the game, "fbclid, utm_source"
};

/// Where the entry writes the script's text before the options are read.
inline constexpr const char* PageScriptPath = "/tmp/page_script.txt";
inline constexpr const char* PageReplayPath = "/tmp/page_replay.jsonl";
/// The most frames steps= may play per animation frame: a tab stays responsive at it.
inline constexpr int MaxSteps = 30;

/// Reads a query string (with or without its leading '?'). Keys that are no option of the page
/// (a shared link's fbclid, utm_source, ref) are ignored and listed. False, with one line of
/// reason, for an option given twice or without a value, a flag with a value other than
/// 1/0/true/false, or a broken %-escape; steps= outside 1 to MaxSteps, or without fixed frames
/// (fixed=1, record=1 or a replay) to run on.
bool ReadPageQuery(std::string_view query, PageQuery& out, std::string& error);

} // namespace app
