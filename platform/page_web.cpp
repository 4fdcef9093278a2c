#include "engine/log.h"
#include "engine/storage.h"
#include "engine/text_raster.h"
#include "platform/page.h"

#include <cstdlib>
#include <emscripten.h>
#include <emscripten/html5.h>

// The page-side helpers are JavaScript; the formatter would split its operators.
// clang-format off
EM_JS(char*, hh_page_text, (int which), {
  var text = which == 0 ? (location.search || "") : (Module.hoophopLastError || "");
  var size = lengthBytesUTF8(text) + 1;
  var out = _malloc(size);
  stringToUTF8(text, out, size);
  return out;
});

// Music and sounds stop with the tab hidden, and start again when it is shown.
EM_JS(void, hh_page_audio_setup, (), {
  Module.hoophopSetAudio = function(on) {
    if (typeof AL == 'undefined' || !AL.contexts) return;
    for (var id in AL.contexts) {
      var ctx = AL.contexts[id];
      if (!ctx || !ctx.audioCtx) continue;
      if (on && ctx.audioCtx.state == 'suspended') ctx.audioCtx.resume();
      if (!on && ctx.audioCtx.state == 'running') ctx.audioCtx.suspend();
    }
  };
  // Whether any sound can be heard now (a test of the hidden tab asks).
  Module.hoophopAudioRunning = function() {
    if (typeof AL == 'undefined' || !AL.contexts) return false;
    for (var id in AL.contexts) {
      var ctx = AL.contexts[id];
      if (ctx && ctx.audioCtx && ctx.audioCtx.state == 'running') return true;
    }
    return false;
  };
});
// clang-format on

namespace platform::page {
namespace {

std::string summaryText = "{}";
void (*onShown)() = nullptr;
bool loopRunning = false;
bool hiddenPaused = false;

std::string TakeText(int which) {
  char* raw = hh_page_text(which);
  std::string text = raw ? raw : "";
  std::free(raw);
  return text;
}

EM_BOOL OnVisibility(int, const EmscriptenVisibilityChangeEvent* e, void*) {
  if (e->hidden) {
    if (!loopRunning || hiddenPaused) return EM_TRUE;
    hiddenPaused = true;
    emscripten_pause_main_loop();
    EM_ASM({ Module.hoophopSetAudio(false); });
  } else if (hiddenPaused) {
    hiddenPaused = false;
    if (!loopRunning || Stopped()) return EM_TRUE;
    if (onShown) onShown();
    EM_ASM({ Module.hoophopSetAudio(true); });
    emscripten_resume_main_loop();
  }
  return EM_TRUE;
}

} // namespace

std::string QueryText() { return TakeText(0); }
std::string LastError() { return TakeText(1); }

void WarnIgnoredKeys(const std::string& keys) {
  EM_ASM(
      {
        console.warn("hoophop: the link's " + UTF8ToString($0) +
                     " are not options of the game; ignored");
      },
      keys.c_str());
}

void ShowBadLink(const std::string& why) {
  EM_ASM({ Module.hoophopBadLink(UTF8ToString($0)); }, why.c_str());
}

void Fail(const std::string& text) {
  EM_ASM({ Module.hoophopFail(UTF8ToString($0), false); }, text.c_str());
}

bool Stopped() {
  return EM_ASM_INT({ return Module.hoophopSaveGiven || Module.hoophopDone ? 1 : 0; }) != 0;
}

// The browser's store could not be read (web/pre.js): what it holds must not be replaced by a
// new player's progress, so nothing is written back this run and the player is told.
void CheckStore() {
  if (!EM_ASM_INT({ return Module.hoophopStoreFailed ? 1 : 0; })) return;
  engine::Debug::LogError("Storage: the browser's store could not be read; progress is not saved "
                          "this run");
  engine::Storage::ReportSaveProblem();
}

void Finish(int status) {
  loopRunning = false;
  EM_ASM(
      {
        if (Module.hoophopDone) return;
        Module.hoophopExitCode = $0;
        Module.hoophopDone = true;
      },
      status);
}

void FrameShown(const std::string& summary, int played) {
  summaryText = summary;
  EM_ASM(
      {
        Module.hoophopFrames = (Module.hoophopFrames || 0) + $0;
        if (Module.hoophopFirstFrameMs) return;
        Module.hoophopFirstFrameMs = performance.now();
        if (Module.hoophopFirstFrame) Module.hoophopFirstFrame();
      },
      played);
}

void PauseWhileHidden(void (*shown)()) {
  onShown = shown;
  hh_page_audio_setup();
  emscripten_set_visibilitychange_callback(nullptr, false, &OnVisibility);
}

void SetLoopRunning(bool running) { loopRunning = running; }

} // namespace platform::page

extern "C" {

/// The summary's object of this moment, as JSON text (Module.hoophopSummary()).
EMSCRIPTEN_KEEPALIVE const char* hoophop_summary() { return platform::page::summaryText.c_str(); }

/// A font the page fetched for a text is in place (web/pre.js): every text is drawn again.
EMSCRIPTEN_KEEPALIVE void hoophop_fonts_changed() { engine::ResetTextFonts(); }
}
