// The run: the window and the host set up, the frame loop, and what is reported at exit.
#include "app/app.h"

#include "app/back_ends.h"
#include "app/frame_stats.h"
#include "app/replay.h"
#include "app/scenario.h"
#include "app/shell.h"
#include "audit/screen_audit.h"
#include "core/product_name.h"
#include "core/scene_facts.h"
#include "engine/audio.h"
#include "engine/device.h"
#include "engine/engine.h"
#include "engine/host_bridge.h"
#include "engine/http.h"
#include "engine/image.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/preferences.h"
#include "engine/reachability.h"
#include "engine/render.h"
#include "engine/scene.h"
#include "engine/soft_stretch.h"
#include "engine/texture.h"
#include "engine/time.h"
#include "persistence/game_data.h"
#include "platform/desktop_host.h"
#include "platform/script.h"
#include "platform/window.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <random>
#include <thread>

using namespace engine;

namespace {

double ThreadCpuMicros() {
  timespec ts{};
#ifdef __EMSCRIPTEN__
  // A page has no clock of its thread's own time; it runs on one thread, and the frame's wall
  // time is the nearest measure.
  clock_gettime(CLOCK_MONOTONIC, &ts);
#else
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
#endif
  return double(ts.tv_sec) * 1e6 + double(ts.tv_nsec) / 1e3;
}

bool WriteScreenshot(const std::string& path, platform::Window* window) {
  if (window) {
    Image shot;
    return window->ReadPixels(shot) && WritePng(shot, path);
  }
  Sprites::MakeAhead(true); // the pictures this frame shows, made side by side
  auto device = CreateOffscreenRenderDevice(Screen::width, Screen::height, Screen::outputWidth,
                                            Screen::outputHeight);
  if (!device) return false;
  SceneRenderer::Render(*device);
  Image shot;
  return device->ReadPixels(shot) && WritePng(shot, path);
}

// Closing the window or answering the exit dialog keeps what leaving the scene by its own menu
// would keep: a game under way saves as its pause menu does. The lobby and the challenge save
// each change as it is made, so nothing waits there, and a profile editor closed without OK
// stays unsaved.
void SaveOnClose() {
  if (SceneFacts* facts = SceneFacts::For(SceneManager::ActiveSceneName())) facts->SaveOnClose();
}

// Every way out (a script's quit, the time given, a signal, the window) tries once more a save
// that failed: a gift whose save failed would otherwise be lost with the run.
void SavePending() {
  if (!GameData::SavePendingNow())
    Debug::LogError("GameData: the last save failed again at exit; progress since is lost");
  if (PlayerPrefs::SavePending()) PlayerPrefs::Save();
}

// SIGTERM and SIGINT end the run at the end of a frame, through the same shutdown (with its
// save) as closing the window.
volatile std::sig_atomic_t stopSignal = 0;
#ifndef __EMSCRIPTEN__ // a page has no signals
void OnStopSignal(int) { stopSignal = 1; }
#endif

} // namespace

namespace app {

namespace {

// One run of the game, from Start to Finish.
struct RunState {
  Options o;
  std::unique_ptr<platform::Window> window;
  platform::Script script;
  std::unique_ptr<ScenarioPlayer> autoplay;
  std::unique_ptr<ReplayRecorder> recorder; // every run but a replay's and the audit's
  std::unique_ptr<ReplayPlayer> player;     // --replay
  std::string replayDir;                    // the replay's own data folder, removed at the end
  std::string failure;                      // what ended the run badly, for its replay
  bool replayDiffers = false;               // a hash, the end or the summary was not as recorded
  std::chrono::steady_clock::time_point started;
  FrameStats cpu;
  int exitCode = 0;
  bool running = true, closedByPlayer = false;
  std::chrono::steady_clock::time_point last;
};
std::unique_ptr<RunState> run;

constexpr float HeadlessStepSeconds = 1.0f / 60.0f;

// Vsync does not always hold a window's loop to the display (SDL's software renderer has none,
// and a busy X server lets frames through): without this a frame would start as soon as the
// last one ended, burning a core and queueing frames faster than they are shown.
void PaceFrame(const RunState& r) {
  if (r.window && Device::targetFrameRate > 0)
    std::this_thread::sleep_until(r.last +
                                  std::chrono::microseconds(1'000'000 / Device::targetFrameRate));
}

// A fresh folder under the system's temporary one, for a run that must not touch the player's.
std::string TemporaryDataDir(const char* what) {
  namespace fs = std::filesystem;
  std::error_code ec;
  return (fs::temp_directory_path(ec) /
          (std::string("hoophop-") + what + "-" + std::to_string(std::time(nullptr)) + "-" +
           std::to_string(std::random_device{}())))
      .string();
}

} // namespace

// --audit: every screen state at this size, headless, on a data folder of its own unless one is
// named, so the player's save is never touched. Exit status 1 when anything was found.
int Audit(Options o) {
  namespace fs = std::filesystem;
  o.headless = true;
  o.networkSet = o.networkOn = true; // the matching must be able to search
  o.nameService = "127.0.0.1:9";     // nothing answers there: the built-in names, at once
  o.logFile = false;
  if (o.seed == 0) o.seed = 1; // the same walk every time: adverts and names are drawn at random
  std::string temp;
  if (o.dataDir.empty()) o.dataDir = temp = TemporaryDataDir("audit");
  if (int status = Start(o); status >= 0) return status;
  const auto t0 = std::chrono::steady_clock::now();
  int states = 0;
  const std::string shape = std::to_string(o.width) + "x" + std::to_string(o.height);
  const int findings = screen_audit::Walk(shape, stdout, states);
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  std::fprintf(stderr, "audit: %s took %.1f s\n", shape.c_str(), seconds);
  std::printf("audit: %d states, %d findings\n", states, findings);
  std::fflush(stdout);
  run->exitCode = findings > 0 ? 1 : 0;
  const int status = Finish();
  if (!temp.empty()) {
    std::error_code ec;
    fs::remove_all(temp, ec);
  }
  return status;
}

int Run(const Options& o) {
  if (o.audit) return Audit(o);
  if (int status = Start(o); status >= 0) return status;
  while (Frame())
    PaceFrame(*run);
  return Finish();
}

int Start(const Options& given) {
  NameProduct();
  Options o = given;
  std::unique_ptr<ReplayPlayer> player;
  std::string replayDir;
  if (!o.replay.empty()) {
    player = std::make_unique<ReplayPlayer>();
    std::string error;
    if (!player->Load(o.replay, error)) {
      std::fprintf(stderr, "hoophop: %s\n", error.c_str());
      return 2;
    }
    // The player's own save is never touched: the recorded one is laid out in a folder of its own.
    replayDir = TemporaryDataDir("replay");
    if (!player->Prepare(o, replayDir, error)) {
      std::fprintf(stderr, "hoophop: %s\n", error.c_str());
      std::error_code ec;
      std::filesystem::remove_all(replayDir, ec);
      return 2;
    }
  } else if (!o.audit) {
    // What the run would take from the clock is taken now, so the recording holds it.
    if (o.seed == 0) o.seed = uint64_t(std::time(nullptr));
    if (!o.record.empty()) {
      // A recording asked for plays on fixed 1/60 s frames (a window still shows them at
      // real speed), on the date and the network it started with.
      o.fixedStep = true;
      if (o.date.empty() && Device::SetDate(Device::ClockDate())) o.date = Device::ClockDate();
      if (!o.networkSet) o.networkSet = true, o.networkOn = Reachability::IsReachable();
    }
  }
  if (int status = PrepareDataDir(o); status >= 0) return status;
  run = std::make_unique<RunState>();
  RunState& r = *run;
  r.o = o;
  r.player = std::move(player);
  r.replayDir = replayDir;
#ifndef __EMSCRIPTEN__
  // Before the window: SDL keeps a handler it finds in place.
  std::signal(SIGTERM, OnStopSignal);
  std::signal(SIGINT, OnStopSignal);
#endif
  if (!o.headless) {
    r.window = platform::Window::Open(o.width, o.height, o.windowWidth, o.windowHeight);
    if (!r.window) Debug::LogWarning("No window could open; running headless");
  }
  if (r.window) Audio::SetBackend(CreateDeviceAudio());
  InstallHost({o.adsOn, o.dataDir});
  if (!r.player && !o.audit) {
    r.recorder = std::make_unique<ReplayRecorder>();
    r.recorder->Begin(o);
    KeepReplayOnSanitizerDeath(&r.recorder->Text());
  }
  // What draws makes each scene's pictures ahead, on workers, as the scene asks for them.
  if (r.window || o.audit) Sprites::MakeAhead(true);
  Boot(o);
  if (r.player) r.player->Begin();

  if (!o.script.empty()) {
    std::string error;
    if (!r.script.Load(o.script, error)) {
      std::fprintf(stderr, "hoophop: %s\n", error.c_str());
      r.exitCode = 2;
      r.running = false; // and shut down as any run does: the sound warm-up may still be busy
    }
  }
  r.autoplay = std::make_unique<ScenarioPlayer>(Scenario{.autoplay = o.autoplay});
  r.last = r.started = std::chrono::steady_clock::now();
  return -1;
}

void RestartFrameClock() {
  if (run) run->last = std::chrono::steady_clock::now();
}

bool Frame(bool show) {
  RunState& r = *run;
  if (!r.running) return false;
  float dt = HeadlessStepSeconds;
  if (r.window && !r.o.fixedStep)
    dt = std::chrono::duration<float>(std::chrono::steady_clock::now() - r.last).count();
  if (r.player) dt = r.player->FrameDt();
  Input::BeginFrame();
  if (r.window && !r.window->PumpEvents()) {
    r.closedByPlayer = true;
    r.running = false;
    return false;
  }
  if (r.recorder) r.recorder->BeforeFrame(dt);
  if (r.player) r.player->Feed();
  if (!r.o.script.empty()) {
    std::string message, shot;
    const auto step = r.script.Tick(dt, message, shot);
    // A replayed script names no file: it comes from a replay that anyone may have sent.
    if (!shot.empty() && !r.player && !WriteScreenshot(shot, r.window.get()))
      Debug::LogError("Cannot write the screenshot " + shot);
    if (step == platform::Script::Step::Quit) r.running = false;
    if (step == platform::Script::Step::ExpectFailed || step == platform::Script::Step::Error) {
      std::fprintf(stderr, "hoophop: %s\n", message.c_str());
      r.exitCode = step == platform::Script::Step::Error ? 2 : 1;
      r.failure = message;
      r.running = false;
    }
  }
  // Headless frames outrun the clock; while a request is out they keep to real time, so a
  // search plays out as in a window (its answer and its time-out are real-time things).
  if (!r.window && Http::Running() > 0)
    std::this_thread::sleep_until(r.last + std::chrono::microseconds(16667));
  r.last = std::chrono::steady_clock::now();
  r.autoplay->BeforeFrame(dt);
  // A frame that waits for a second thread to draw half of a large picture takes that long too.
  const double t0 = ThreadCpuMicros() + WaitedMicros();
  Engine::Frame(dt);
  if (r.window && show) r.window->Present();
  r.cpu.Add(ThreadCpuMicros() + WaitedMicros() - t0);
  if (r.recorder) r.recorder->AfterFrame();
  if (r.player) {
    std::string message;
    if (!r.player->AfterFrame(message)) {
      std::fprintf(stderr, "%s\n", message.c_str());
      r.exitCode = 1;
      r.replayDiffers = true;
      r.running = false;
    } else if (r.player->Over()) {
      r.running = false;
      r.closedByPlayer = r.player->ClosedByPlayer();
    }
  }
  if (r.o.seconds > 0 && Time::unscaledTime >= r.o.seconds - 1e-6) r.running = false;
  if (stopSignal) r.running = false, r.closedByPlayer = true;
  // The exit dialog's "yes" ends the run at the end of this frame, with a window or without.
  if (auto* host = HostBridge::HostAs<platform::DesktopHost>(); host && host->quitRequested())
    r.running = false, r.closedByPlayer = true;
  return r.running;
}

std::string SummaryText() { return run ? Summary(run->cpu).dump() : "{}"; }

std::string ReplayText() {
  return run && run->recorder ? run->recorder->TextEndingNow(Summary(run->cpu)) : "";
}

// The first error line of the run, for the replay's reason.
std::string FirstErrorLine() {
  for (const LogLine& line : Debug::Lines())
    if (line.level == LogLevel::Error) return line.text;
  return "";
}

int Finish() {
  RunState& r = *run;
  if (r.closedByPlayer) SaveOnClose();
  SavePending();

  if (!r.o.screenshot.empty() && !WriteScreenshot(r.o.screenshot, r.window.get())) {
    std::fprintf(stderr, "hoophop: cannot write %s\n", r.o.screenshot.c_str());
    if (r.exitCode == 0) r.exitCode = 1;
  }
  const nlohmann::json summary = Summary(r.cpu);
  if (r.player) {
    std::string message;
    if (!r.replayDiffers && !r.player->CheckEnd(summary, message)) {
      std::fprintf(stderr, "%s\n", message.c_str());
      r.exitCode = 1;
      r.replayDiffers = true;
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - r.started).count();
    std::fprintf(stderr, "replay: %lld frames in %.2f s, %d hashes checked, %s\n", Time::frameCount,
                 seconds, r.player->hashesChecked(), r.replayDiffers ? "not equal" : "all equal");
    if (const std::string ending = r.player->RecordedEnding(); !ending.empty())
      std::fprintf(stderr, "replay: %s\n", ending.c_str());
    r.player->End();
  }
  if (r.o.summary) {
    const std::string line = summary.dump();
    std::fflush(stderr);
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
  }
  std::string kept;
  if (r.recorder) {
    const int errors = Debug::ErrorCount();
    if (r.failure.empty() && errors > 0) r.failure = FirstErrorLine();
    r.recorder->End(r.exitCode, r.closedByPlayer, r.failure, summary);
    if (!r.o.record.empty()) {
      std::ofstream out(r.o.record, std::ios::binary | std::ios::trunc);
      out << r.recorder->Text();
      if (!out.flush()) {
        std::fprintf(stderr, "hoophop: cannot write the replay %s\n", r.o.record.c_str());
        if (r.exitCode == 0) r.exitCode = 1;
      }
    }
    // A failed run leaves its replay behind, so whoever looks can play it again.
    if ((!r.failure.empty() || errors > 0) && Time::frameCount > 0)
      kept = KeepFailureReplay(r.recorder->Text());
    // A sanitizer's report at exit (a leak) keeps this run's replay unless it is kept already.
    static std::string* finalText = new std::string; // read after every destructor has run
    *finalText = r.recorder->Text();
    KeepReplayOnSanitizerDeath(kept.empty() ? finalText : nullptr);
  }
  Clips::WaitForWarm();
  Engine::Shutdown();
  r.window.reset();
  const int exitCode = r.exitCode;
  Debug::Log("Hoop Hop exits with status " + std::to_string(exitCode));
  if (!kept.empty()) Debug::Log("Replay of this run kept in " + kept);
  if (!r.replayDir.empty()) {
    std::error_code ec;
    std::filesystem::remove_all(r.replayDir, ec);
  }
  run.reset();
  return exitCode;
}

} // namespace app
