// The browser's entry: options from the page's query string, then one frame of the game per
// animation frame of the page. What a test of the page can read:
//   Module.hoophopFrames    frames shown so far
//   Module.hoophopFirstFrameMs  when the first was shown, ms after the page began to load
//   Module.hoophopSummary() the summary's object of this moment, as JSON text
//   Module.hoophopDone      true once the run is over; Module.hoophopExitCode its status
#include "app/app.h"
#include "app/page_query.h"
#include "engine/log.h"
#include "engine/storage.h"
#include "platform/window.h"

#include <cstdio>
#include <cstdlib>
#include <emscripten.h>
#include <fstream>
#include <string>
#include <vector>

namespace {

std::string lastSummary = "{}";

EM_JS(char*, PageQueryText, (), {
  const text = location.search || "";
  const size = lengthBytesUTF8(text) + 1;
  const out = _malloc(size);
  stringToUTF8(text, out, size);
  return out;
});

void Done(int exitCode) {
  EM_ASM(
      {
        Module.hoophopExitCode = $0;
        Module.hoophopDone = true;
      },
      exitCode);
}

void OneFrame() {
  const bool more = app::Frame();
  lastSummary = app::SummaryText();
  EM_ASM({
    Module.hoophopFrames = (Module.hoophopFrames || 0) + 1;
    if (!Module.hoophopFirstFrameMs) Module.hoophopFirstFrameMs = performance.now();
  });
  if (more) return;
  emscripten_cancel_main_loop();
  Done(app::Finish());
}

// The options of the page as ParseOptions reads them; -1 to go on, else the exit status.
int ReadOptions(app::Options& options) {
  char* raw = PageQueryText();
  const std::string query = raw ? raw : "";
  std::free(raw);
  app::PageQuery page;
  std::string error;
  if (!app::ReadPageQuery(query, page, error)) {
    std::fprintf(stderr, "hoophop: %s\n", error.c_str());
    return 2;
  }
  if (page.hasScript)
    std::ofstream(app::PageScriptPath, std::ios::binary | std::ios::trunc) << page.scriptText;
  int w = 0, h = 0;
  if (!page.hasSize && platform::Window::PreferredSize(w, h))
    page.args.push_back("--size=" + std::to_string(w) + "x" + std::to_string(h));
  std::vector<std::string> words = {"hoophop"};
  words.insert(words.end(), page.args.begin(), page.args.end());
  std::vector<char*> argv;
  for (std::string& word : words)
    argv.push_back(word.data());
  if (int status = app::ParseOptions(int(argv.size()), argv.data(), options); status >= 0)
    return status;
  options.fixedStep = page.fixedStep;
  options.logFile = false; // the console keeps the log
  return -1;
}

} // namespace

extern "C" EMSCRIPTEN_KEEPALIVE const char* hoophop_summary() { return lastSummary.c_str(); }

// The browser's store could not be read (web/pre.js): what it holds must not be replaced by a
// new player's progress, so nothing is written back this run and the player is told.
void CheckStore() {
  if (!EM_ASM_INT({ return Module.hoophopStoreFailed ? 1 : 0; })) return;
  engine::Debug::LogError("Storage: the browser's store could not be read; progress is not saved "
                          "this run");
  engine::Storage::ReportSaveProblem();
}

int main() {
  app::Options options;
  CheckStore();
  int status = ReadOptions(options);
  if (status < 0) status = app::Start(options);
  if (status >= 0) {
    Done(status);
    return status;
  }
  emscripten_set_main_loop(OneFrame, 0, false);
  return 0;
}
