// The command line: every option read and checked, with a one-line message for a bad one.
#include "hoophop_version.h"

#include "app/app.h"
#include "engine/compat.h"
#include "engine/device.h"

#include <CLI/CLI.hpp>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>

using namespace engine;

namespace {

bool ParseSize(const std::string& text, int& w, int& h) {
  char x = 0, tail = 0;
  // The fourth conversion has to fail: "1080x1920" fills three fields and passes, "1080x1920p"
  // fills four and is refused. w and h may be overwritten even when the result is false, so a
  // caller must not use them then.
  return std::sscanf(text.c_str(), "%d%c%d%c", &w, &x, &h, &tail) == 3 && (x == 'x' || x == 'X') &&
         w >= 64 && h >= 64 && w <= 8192 && h <= 8192;
}

// Whole text as a number, nothing before or after it.
template <class N> bool ParseWhole(const std::string& text, N& out) {
  const char* end = text.data() + text.size();
  auto [ptr, ec] = engine::FromChars(text.data(), end, out);
  // A parse without error is not enough: "12a" yields 12 but stops at the a, short of the end.
  return !text.empty() && ec == std::errc() && ptr == end;
}

// HOST:PORT: a host name or IPv4 address, a port from 1 to 65535.
bool ValidHostPort(const std::string& text) {
  // Splitting at the last colon leaves any earlier one in the host part, where the character check
  // refuses it. The colon's index is also the host's length, so 0 means no host and 253 is the
  // longest taken.
  const size_t colon = text.rfind(':');
  if (colon == std::string::npos || colon == 0 || colon > 253) return false;
  // The cast below matters because isalnum is undefined for a negative char, which a non-ASCII
  // byte can be.
  for (char c : text.substr(0, colon))
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '-') return false;
  int port = 0;
  return ParseWhole(text.substr(colon + 1), port) && port >= 1 && port <= 65535;
}

// "challenge=N" with N a level from 1 to 20.
bool ParseChallengeLevel(const std::string& text, int& level) {
  constexpr std::string_view Prefix = "challenge=";
  int n = 0;
  // rfind from position 0 can match only at the start, so this is a prefix test, and substr then
  // begins inside the text or at its end. level is written only once the range holds:
  // "challenge=21" leaves it as it was.
  if (text.rfind(Prefix, 0) != 0 || !ParseWhole(text.substr(Prefix.size()), n)) return false;
  if (n < 1 || n > 20) return false;
  level = n;
  return true;
}

} // namespace

namespace app {

// CLI11 fills the flags and strings first; the checks after it turn the text held in locals into
// typed fields. The first bad value prints its message and returns 2, leaving the options partly
// filled.
int ParseOptions(int argc, char** argv, Options& o) {
  CLI::App cli(std::string("Hoop Hop ") + hoophop::Version, "hoophop");
  // Numbers and sizes arrive as text so that the strict parsers here judge them. An empty string
  // counts as not given and keeps the default from Options.
  std::string size, window, start, ads = "on", network = "on", seconds, seed;
  bool version = false;
  cli.add_flag("--version", version, "print the version and the commit it was built from");
  cli.add_flag("--headless", o.headless, "no window, no audio device; fixed 1/60 s frames");
  cli.add_option("--size", size, "logical screen size WxH, each between 64 and 8192 (1080x1920)");
  cli.add_option("--window", window, "window size WxH (default: the screen fitted to the display)");
  // The handle is kept because its count tells an option given as empty from one not given.
  CLI::Option* dataDir = cli.add_option("--data-dir", o.dataDir, "persistent data directory");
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
  cli.add_flag("--audit", o.audit, "check the layout of every screen state at --size, then exit");
  cli.add_option("--record", o.record, "write a replay of the run to this file");
  cli.add_option("--replay", o.replay,
                 "play a replay again (its own options and save) and check its hashes");
  cli.footer("Play: click or tap below the top strip to hop. Escape is Back (pause in a game, the\n"
             "exit question in the lobby).");
  // CLI11's CallForHelp is itself a ParseError, so it has to be caught first, or --help would end
  // with status 2.
  try {
    cli.parse(argc, argv);
  } catch (const CLI::CallForHelp& e) {
    std::printf("%s", cli.help().c_str());
    return 0;
  } catch (const CLI::ParseError& e) {
    std::fprintf(stderr, "hoophop: %s\n", e.what());
    return 2;
  }
  // This comes after the parse but before the value checks: an unknown option still fails beside
  // --version, a malformed seed does not.
  if (version) {
    std::printf("hoophop %s\ncommit %s\n", hoophop::Version, hoophop::Commit);
    return 0;
  }
  // An unset variable in a script must not send the run into the player's own save.
  if (dataDir->count() > 0 && o.dataDir.empty()) {
    std::fprintf(stderr, "hoophop: --data-dir needs a folder; it was given an empty one\n");
    return 2;
  }
  // 0 is accepted but means the same as no seed: Start then takes the clock, and the audit uses 1.
  if (!seed.empty() && !ParseWhole(seed, o.seed)) {
    std::fprintf(stderr, "hoophop: --seed must be a whole number from 0 to %llu\n",
                 static_cast<unsigned long long>(UINT64_MAX));
    return 2;
  }
  // The finite test stops "inf", which is above 0 and would never end the run. 0 is refused
  // because Frame reads it as no time limit.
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
    std::fprintf(stderr,
                 "hoophop: --size must be WxH between 64 and 8192, for example 1080x1920\n");
    return 2;
  }
  if (!window.empty() && !ParseSize(window, o.windowWidth, o.windowHeight)) {
    std::fprintf(stderr, "hoophop: --window must be WxH, for example 540x960\n");
    return 2;
  }
  // The numbers are the indices Boot registers the scenes under. A battle is the game scene plus a
  // flag that makes Boot create an opponent. The last condition also stores the level:
  // "challenge=7" sets challengeLevel to 7 and falls through to scene 2.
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
  // The check is the call that hands the date to Device, so it happens here, before Start.
  if (!o.date.empty() && !Device::SetDate(o.date)) {
    std::fprintf(stderr, "hoophop: --date must be YYYY-MM-DD\n");
    return 2;
  }
  // IsMember has already limited both to on or off. networkSet is left alone, so with "on" Boot
  // overrides reachability only if a recording or the audit has set it; "off" overrides it by
  // itself.
  o.adsOn = ads == "on";
  o.networkOn = network == "on";
  if (!o.replay.empty() && (!o.record.empty() || !o.script.empty() || o.autoplay || o.audit)) {
    // Their input would come on top of the recorded input; the recorded script runs again.
    std::fprintf(stderr, "hoophop: --replay plays the recorded input alone: leave out --record, "
                         "--script, --autoplay and --audit\n");
    return 2;
  }
  return -1;
}

} // namespace app
