// The browser's entry: options from the page's query string, then one frame of the game per
// animation frame of the page. The page around it (platform/page.h) shows the loading screen
// and any problem, and tells a test how the run went:
//   Module.hoophopFrames        frames played so far
//   Module.hoophopFirstFrameMs  when the first was shown, ms after the page began to load
//   Module.hoophopSummary()     the summary's object of this moment, as JSON text
//   Module.hoophopDone          true once the run is over; Module.hoophopExitCode its status
//   Module.hoophopReplay()      the replay of the run so far, as the desktop's --replay reads it
#include "app/app.h"
#include "app/page_query.h"
#include "platform/page.h"
#include "platform/window.h"

#include <emscripten.h>
#include <fstream>
#include <string>
#include <vector>

namespace {

int stepsPerFrame = 1; // steps=N: a test plays N fixed frames per animation frame

void OneFrame() {
  if (platform::page::Stopped()) { // a failure shown, or another tab has the save now
    emscripten_cancel_main_loop();
    platform::page::Finish(app::Finish());
    return;
  }
  bool more = true;
  int played = 0;
  while (more && played < stepsPerFrame) {
    ++played;
    more = app::Frame(played == stepsPerFrame);
  }
  platform::page::FrameShown(app::SummaryText(), played);
  if (more) return;
  emscripten_cancel_main_loop();
  platform::page::Finish(app::Finish());
}

// The options of the page as ParseOptions reads them; -1 to go on, else the exit status.
int ReadOptions(app::Options& options) {
  app::PageQuery page;
  std::string error;
  if (!app::ReadPageQuery(platform::page::QueryText(), page, error)) {
    platform::page::ShowBadLink(error);
    return 2;
  }
  if (!page.ignoredKeys.empty()) platform::page::WarnIgnoredKeys(page.ignoredKeys);
  if (page.hasScript)
    std::ofstream(app::PageScriptPath, std::ios::binary | std::ios::trunc) << page.scriptText;
  if (page.hasReplay)
    std::ofstream(app::PageReplayPath, std::ios::binary | std::ios::trunc) << page.replayText;
  int w = 0, h = 0;
  if (!page.hasSize && platform::Window::PreferredSize(w, h))
    page.args.push_back("--size=" + std::to_string(w) + "x" + std::to_string(h));
  std::vector<std::string> words = {"hoophop"};
  words.insert(words.end(), page.args.begin(), page.args.end());
  std::vector<char*> argv;
  for (std::string& word : words)
    argv.push_back(word.data());
  if (int status = app::ParseOptions(int(argv.size()), argv.data(), options); status >= 0) {
    if (status == 2) platform::page::ShowBadLink(platform::page::LastError());
    return status;
  }
  // A recording on the browser's own frame clock keeps every frame's length; on fixed frames
  // it keeps only the input.
  options.fixedStep = page.fixedStep || page.record;
  stepsPerFrame = page.steps;
  options.logFile = false; // the console keeps the log
  return -1;
}

} // namespace

extern "C" {
/// The replay of the run so far (Module.hoophopReplay(), and the page's download of it).
EMSCRIPTEN_KEEPALIVE const char* hoophop_replay() {
  static std::string text;
  text = app::ReplayText();
  return text.c_str();
}
}

int main() {
  app::Options options;
  platform::page::CheckStore();
  int status = ReadOptions(options);
  if (status < 0) status = app::Start(options);
  if (status < 0 && platform::page::Stopped()) status = app::Finish(); // no WebGL, say
  if (status >= 0) {
    platform::page::Finish(status);
    return status;
  }
  platform::page::PauseWhileHidden(app::RestartFrameClock);
  platform::page::SetLoopRunning(true);
  emscripten_set_main_loop(OneFrame, 0, false);
  return 0;
}
