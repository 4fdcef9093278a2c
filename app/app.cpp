// The shell: options, boot, the frame loop and what is reported at exit.
#include "app/app.h"

#include "app/back_ends.h"
#include "app/frame_stats.h"
#include "app/scenario.h"
#include "challenge/challenge_manage.h"
#include "challenge/challenge_scene.h"
#include "content/registry.h"
#include "core/global_variable.h"
#include "core/product_config.h"
#include "engine/audio.h"
#include "engine/compat.h"
#include "engine/device.h"
#include "engine/engine.h"
#include "engine/host_bridge.h"
#include "engine/http.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/random.h"
#include "engine/reachability.h"
#include "engine/render.h"
#include "engine/scene.h"
#include "engine/storage.h"
#include "engine/time.h"
#include "lobby/ball_ownership.h"
#include "lobby/lobby_scene.h"
#include "lobby/name_service.h"
#include "lobby/opponent.h"
#include "lobby/saved_state.h"
#include "persistence/game_data.h"
#include "platform/desktop_host.h"
#include "platform/script.h"
#include "platform/window.h"
#include "shooting/bot.h"
#include "shooting/game_scene.h"
#include "shooting/gm.h"

#include <CLI/CLI.hpp>
#include <cctype>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <nlohmann/json.hpp>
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

bool ParseSize(const std::string& text, int& w, int& h) {
  char x = 0, tail = 0;
  return std::sscanf(text.c_str(), "%d%c%d%c", &w, &x, &h, &tail) == 3 && (x == 'x' || x == 'X') &&
         w >= 64 && h >= 64 && w <= 8192 && h <= 8192;
}

// Whole text as a number, nothing before or after it.
template <class N> bool ParseWhole(const std::string& text, N& out) {
  const char* end = text.data() + text.size();
  auto [ptr, ec] = engine::FromChars(text.data(), end, out);
  return !text.empty() && ec == std::errc() && ptr == end;
}

// HOST:PORT: a host name or IPv4 address, a port from 1 to 65535.
bool ValidHostPort(const std::string& text) {
  const size_t colon = text.rfind(':');
  if (colon == std::string::npos || colon == 0 || colon > 253) return false;
  for (char c : text.substr(0, colon))
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '-') return false;
  int port = 0;
  return ParseWhole(text.substr(colon + 1), port) && port >= 1 && port <= 65535;
}

// "challenge=N" with N a level from 1 to 20.
bool ParseChallengeLevel(const std::string& text, int& level) {
  constexpr std::string_view Prefix = "challenge=";
  int n = 0;
  if (text.rfind(Prefix, 0) != 0 || !ParseWhole(text.substr(Prefix.size()), n)) return false;
  if (n < 1 || n > 20) return false;
  level = n;
  return true;
}

bool WriteScreenshot(const std::string& path, platform::Window* window) {
  if (window) {
    Image shot;
    return window->ReadPixels(shot) && WritePng(shot, path);
  }
  auto device = CreateOffscreenRenderDevice(Screen::width, Screen::height, Screen::outputWidth,
                                            Screen::outputHeight);
  if (!device) return false;
  SceneRenderer::Render(*device);
  Image shot;
  return device->ReadPixels(shot) && WritePng(shot, path);
}

nlohmann::json CpuJson(const app::FrameStats& stats) {
  auto round1 = [](double v) { return std::round(v * 10.0) / 10.0; };
  return {{"mean", round1(stats.Mean())},
          {"p50", round1(stats.Quantile(0.5))},
          {"p99", round1(stats.Quantile(0.99))}};
}

// The data folder is ready and ours alone, or the run stops here with status 2. A folder that
// exists but cannot be written still plays, with progress not saved (the player is told).
int PrepareDataDir(const app::Options& o) {
  std::string why;
  if (!o.dataDir.empty()) {
    if (!Storage::MakeDirectory(o.dataDir, why)) {
      std::fprintf(stderr, "hoophop: --data-dir %s: %s\n", o.dataDir.c_str(), why.c_str());
      return 2;
    }
    Storage::SetDataDir(o.dataDir);
  }
  switch (Storage::LockDataDir(why)) {
  case Storage::DirLock::Held:
    return -1;
  case Storage::DirLock::InUse:
    std::fprintf(stderr, "hoophop: the data folder %s is in use by another copy of Hoop Hop\n",
                 Storage::DataDir().c_str());
    return 2;
  case Storage::DirLock::Unavailable:
    Debug::LogError("Storage: " + why + "; progress is not saved this run");
    Storage::ReportSaveProblem();
    return -1;
  }
  return -1;
}

// Closing the window or answering the exit dialog keeps what the balance already shows, as
// leaving through the pause menu does.
void SaveOnClose() {
  if (!GlobalVariable::currentPlayer) return;
  GameData::Set("Player", GlobalVariable::currentPlayer);
  if (GlobalVariable::gameInfo) GameData::Set("GameInfo", GlobalVariable::gameInfo);
  GameData::Save(false);
}

// What the lobby's bookkeeping left, read back from the save as the next start would see it.
nlohmann::json LobbyFacts() {
  return {{"loginDays", GameData::GetInt("LoginDays", 0)},
          {"challengeDays", GlobalVariable::challengeDays},
          {"todayGiftIndex", GlobalVariable::todayGiftIndex},
          {"ownedBalls", ball_ownership::OwnedBalls()},
          {"playerBallIndex",
           GlobalVariable::currentPlayer ? GlobalVariable::currentPlayer->playerBallIndex : 0}};
}

} // namespace

namespace app {

int ParseOptions(int argc, char** argv, Options& o) {
  CLI::App cli("Hoop Hop", "hoophop");
  std::string size, start, ads = "on", network = "on", seconds, seed;
  cli.add_flag("--headless", o.headless, "no window, no audio device; fixed 1/60 s frames");
  cli.add_option("--size", size, "logical screen size WxH");
  cli.add_option("--data-dir", o.dataDir, "persistent data directory");
  cli.add_option("--seed", seed, "seed of every random draw");
  cli.add_option("--start", start, "lobby | game | battle | challenge=N");
  cli.add_flag("--autoplay", o.autoplay, "a bot plays the player's ball");
  cli.add_option("--seconds", seconds, "quit after this many seconds");
  cli.add_option("--script", o.script, "run an automation script");
  cli.add_option("--screenshot", o.screenshot, "write the last frame as PNG at exit");
  cli.add_option("--ads", ads, "on | off")->check(CLI::IsMember({"on", "off"}));
  cli.add_option("--network", network, "on | off")->check(CLI::IsMember({"on", "off"}));
  cli.add_option("--date", o.date, "local date YYYY-MM-DD");
  cli.add_option("--name-service", o.nameService, "HOST:PORT of the opponent-name service");
  cli.add_option("--host-log", o.hostLog, "write host calls and callbacks as JSON lines");
  cli.add_flag("--summary", o.summary, "print a one-line JSON summary at exit");
  try {
    cli.parse(argc, argv);
  } catch (const CLI::CallForHelp& e) {
    std::printf("%s", cli.help().c_str());
    return 0;
  } catch (const CLI::ParseError& e) {
    std::fprintf(stderr, "hoophop: %s\n", e.what());
    return 2;
  }
  if (!seed.empty() && !ParseWhole(seed, o.seed)) {
    std::fprintf(stderr, "hoophop: --seed must be a whole number from 0 to %llu\n",
                 static_cast<unsigned long long>(UINT64_MAX));
    return 2;
  }
  if (!seconds.empty() &&
      !(ParseWhole(seconds, o.seconds) && std::isfinite(o.seconds) && o.seconds > 0)) {
    std::fprintf(stderr, "hoophop: --seconds must be a number of seconds above 0\n");
    return 2;
  }
  if (!o.nameService.empty() && !ValidHostPort(o.nameService)) {
    std::fprintf(stderr, "hoophop: --name-service must be HOST:PORT, for example 127.0.0.1:8090\n");
    return 2;
  }
  if (!size.empty() && !ParseSize(size, o.width, o.height)) {
    std::fprintf(stderr, "hoophop: --size must be WxH, for example 1080x1920\n");
    return 2;
  }
  if (start.empty() || start == "lobby")
    o.startScene = 0;
  else if (start == "game")
    o.startScene = 1;
  else if (start == "battle")
    o.startScene = 1, o.battle = true;
  else if (!ParseChallengeLevel(start, o.challengeLevel)) {
    std::fprintf(stderr,
                 "hoophop: --start %s is not available (lobby, game, battle or challenge=1..20)\n",
                 start.c_str());
    return 2;
  } else
    o.startScene = 2;
  if (!o.date.empty() && !Device::SetDate(o.date)) {
    std::fprintf(stderr, "hoophop: --date must be YYYY-MM-DD\n");
    return 2;
  }
  o.adsOn = ads == "on";
  o.networkOn = network == "on";
  return -1;
}

void Boot(const Options& o) {
  EngineConfig config;
  config.width = o.width;
  config.height = o.height;
  config.seed = o.seed ? o.seed : uint64_t(std::time(nullptr));
  Engine::Boot(config);
  if (!o.dataDir.empty()) Storage::SetDataDir(o.dataDir);
  if (o.logFile) Debug::SetLogFile(Storage::DataDir() + "/hoophop.log");
  if (!o.hostLog.empty()) HostBridge::SetLogFile(o.hostLog);
  if (o.networkSet || !o.networkOn) Reachability::SetOverride(o.networkOn);
  if (!o.nameService.empty()) NameService::address = o.nameService;
  content::RegisterAll();
  Sprites::WarmAsync();
  Clips::WarmAsync();
  SceneManager::Register(0, "lobby", BuildLobbyScene);
  SceneManager::Register(1, "main", BuildGameScene);
  SceneManager::Register(2, "challenge", BuildChallengeScene);
  // Every start sees the saved state, as the lobby would have loaded it.
  SavedState::LoadIntoGlobals();
  GlobalVariable::isBattle = o.battle;
  if (o.challengeLevel > 0) GlobalVariable::challengeCurrentIndex = o.challengeLevel;
  if (o.battle) {
    // An opponent made up as the matching makes one, with a built-in name.
    const int shownAvatar = Random::IntExclusive(0, 6);
    GlobalVariable::battlePlayer = std::make_shared<Player>(Opponent::Make(
        Opponent::BuiltInName(), shownAvatar, GlobalVariable::currentPlayer->playerWins));
  }
  if (o.startScene >= 0) SceneManager::ActivateNow(o.startScene);
}

namespace {

// One run of the game, from Start to Finish.
struct RunState {
  Options o;
  std::unique_ptr<platform::Window> window;
  platform::Script script;
  std::unique_ptr<ScenarioPlayer> autoplay;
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

nlohmann::json Summary(const FrameStats& cpu) {
  GM* gm = GM::gm;
  const std::string scene = SceneManager::ActiveSceneName();
  const bool inGame = gm && scene == "main";
  nlohmann::json j = {{"frames", Time::frameCount},
                      {"scene", scene},
                      {"score", inGame ? gm->score : 0},
                      {"aiScore", inGame ? gm->aiScore : 0},
                      {"isGameOver", GlobalVariable::isGameOver},
                      {"isBattleOver", GlobalVariable::isBattleOver},
                      {"result", inGame && GlobalVariable::isBattle ? gm->result : "none"},
                      {"whistles", GlobalVariable::currentPlayer
                                       ? GlobalVariable::currentPlayer->playerWhistle
                                       : 0},
                      {"frameCpuUs", CpuJson(cpu)}};
  if (scene == "lobby") j["lobby"] = LobbyFacts();
  if (ChallengeManage* cm = ChallengeManage::gm; cm && scene == "challenge") {
    j["score"] = cm->score;
    j["result"] = cm->result;
    j["level"] = GlobalVariable::challengeCurrentIndex;
    j["kind"] = ChallengeManage::KindName(cm->Row().challengeType);
    j["baskets"] = cm->tempShootTimes;
    j["perfects"] = cm->tempPerfectTimes;
    j["pickups"] = cm->tempWhistle;
    j["lives"] = cm->tempLife;
  }
  return j;
}

} // namespace

int Run(const Options& o) {
  if (int status = Start(o); status >= 0) return status;
  while (Frame())
    PaceFrame(*run);
  return Finish();
}

int Start(const Options& o) {
  if (int status = PrepareDataDir(o); status >= 0) return status;
  run = std::make_unique<RunState>();
  RunState& r = *run;
  r.o = o;
  if (!o.headless) {
    r.window = platform::Window::Open(o.width, o.height);
    if (!r.window) Debug::LogWarning("No window could open; running headless");
  }
  if (r.window) Audio::SetBackend(CreateDeviceAudio());
  InstallHost({o.adsOn, o.dataDir});
  Boot(o);

  if (!o.script.empty()) {
    std::string error;
    if (!r.script.Load(o.script, error)) {
      std::fprintf(stderr, "hoophop: %s\n", error.c_str());
      r.exitCode = 2;
      r.running = false; // and shut down as any run does: the sound warm-up may still be busy
    }
  }
  r.autoplay = std::make_unique<ScenarioPlayer>(Scenario{.autoplay = o.autoplay});
  r.last = std::chrono::steady_clock::now();
  return -1;
}

void RestartFrameClock() {
  if (run) run->last = std::chrono::steady_clock::now();
}

bool Frame() {
  RunState& r = *run;
  if (!r.running) return false;
  float dt = HeadlessStepSeconds;
  if (r.window && !r.o.fixedStep)
    dt = std::chrono::duration<float>(std::chrono::steady_clock::now() - r.last).count();
  Input::BeginFrame();
  if (r.window && !r.window->PumpEvents()) {
    r.closedByPlayer = true;
    r.running = false;
    return false;
  }
  if (!r.o.script.empty()) {
    std::string message, shot;
    const auto step = r.script.Tick(dt, message, shot);
    if (!shot.empty() && !WriteScreenshot(shot, r.window.get()))
      Debug::LogError("Cannot write the screenshot " + shot);
    if (step == platform::Script::Step::Quit) r.running = false;
    if (step == platform::Script::Step::ExpectFailed || step == platform::Script::Step::Error) {
      std::fprintf(stderr, "hoophop: %s\n", message.c_str());
      r.exitCode = step == platform::Script::Step::Error ? 2 : 1;
      r.running = false;
    }
  }
  // Headless frames outrun the clock; while a request is out they keep to real time, so a
  // search plays out as in a window (its answer and its time-out are real-time things).
  if (!r.window && Http::Running() > 0)
    std::this_thread::sleep_until(r.last + std::chrono::microseconds(16667));
  r.last = std::chrono::steady_clock::now();
  r.autoplay->BeforeFrame(dt);
  const double t0 = ThreadCpuMicros();
  Engine::Frame(dt);
  if (r.window) r.window->Present();
  r.cpu.Add(ThreadCpuMicros() - t0);
  if (r.o.seconds > 0 && Time::unscaledTime >= r.o.seconds - 1e-6) r.running = false;
  // The exit dialog's "yes" ends the run at the end of this frame, with a window or without.
  if (auto* host = HostBridge::HostAs<platform::DesktopHost>(); host && host->quitRequested())
    r.running = false, r.closedByPlayer = true;
  return r.running;
}

std::string SummaryText() { return run ? Summary(run->cpu).dump() : "{}"; }

int Finish() {
  RunState& r = *run;
  if (r.closedByPlayer) SaveOnClose();

  if (!r.o.screenshot.empty() && !WriteScreenshot(r.o.screenshot, r.window.get())) {
    std::fprintf(stderr, "hoophop: cannot write %s\n", r.o.screenshot.c_str());
    if (r.exitCode == 0) r.exitCode = 1;
  }
  if (r.o.summary) {
    const std::string line = Summary(r.cpu).dump();
    std::fflush(stderr);
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
  }
  Clips::WaitForWarm();
  Engine::Shutdown();
  r.window.reset();
  const int exitCode = r.exitCode;
  Debug::Log("Hoop Hop exits with status " + std::to_string(exitCode));
  run.reset();
  return exitCode;
}

} // namespace app
