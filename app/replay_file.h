// A replay file: what a run took from outside (its options, its starting save, every input and
// every answer from the network, by frame) and the world's hash along the way, so that the run
// can be played again exactly. One JSON object a line:
//   {"replay":1,"version":"1.0.0","size":"1080x1920","start":"lobby","seed":7,
//    "date":"2026-12-26","ads":"on","network":"on","nameService":"","pointer":"mouse",
//    "autoplay":false,
//    "dataHash":"…"}                           always the first line
//   {"file":"GameData.txt","base64":"…"}       the starting save, a line per file
//   {"script":"wait 1\nquit\n"}                 the automation script the run followed, if any
//   {"f":12,"down":[540,1200]}  "up", "move"    the pointer, screen pixels from the top
//   {"f":20,"key":"Back"}  {"f":30,"text":"Al"}  {"f":30,"compose":"…"}  {"f":1,"pointer":"touch"}
//   {"f":40,"window":[540,960]}                 the window's new size
//   {"f":41,"dt":0.021}                         a frame that was not 1/60 s long
//   {"f":300,"http":0,"status":200,"base64":"…","error":"","networkError":false,
//    "truncated":false}                         the n-th request's outcome, in at that frame
//   {"f":400,"host":"EventListener","method":"VideoRewardResult","arg":"gift"}
//                                               a host's answer, delivered at that frame
//   {"f":60,"hash":"0123456789abcdef"}          the world after that frame
//   {"f":3600,"end":"…","status":0,"closed":false,"reason":"","summary":{…}}   the last line
// A replay is outside input (a player sends it): reading checks every field and its size, and
// a file of the starting save may only carry one of the save's own names.
#pragma once

#include "engine/http.h"
#include "engine/input.h"

#include <array>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace app::replay {

inline constexpr int FormatVersion = 1;
inline constexpr size_t MaxFileBytes = size_t(64) << 20;   // a whole replay
inline constexpr size_t MaxLineBytes = size_t(8) << 20;    // one line (a save file, base64)
inline constexpr size_t MaxSavedBytes = size_t(4) << 20;   // one file of the starting save
inline constexpr size_t MaxTextBytes = 4096;               // typed text, a log reason
inline constexpr long long MaxFrame = 60LL * 60 * 60 * 24; // a day of play
inline constexpr long long HashEvery = 60;                 // frames between two world hashes

/// The files of the data folder that a run reads at its start; nothing else is kept or written.
inline constexpr std::array<const char*, 4> SavedFileNames = {
    "GameData.txt", "prefs.txt", "leaderboard.json", "child_protection_seen"};
bool IsSavedFileName(std::string_view name);

struct Header {
  std::string version; // the game's
  std::string size = "1080x1920";
  std::string start = "lobby"; // lobby, game, battle or challenge=N
  uint64_t seed = 1;
  std::string date; // YYYY-MM-DD
  bool adsOn = true, networkOn = true;
  std::string nameService; // empty: the built-in address
  engine::PointerKind pointer = engine::PointerKind::Unknown;
  bool autoplay = false; // the bot played: it runs again for its draws, its taps come from here
  uint64_t dataHash = 0; // of the starting save, names and bytes
};

struct SavedFile {
  std::string name, bytes;
};

struct Event {
  enum class Kind { Input, Dt, Http, Hash, Host };
  Kind kind = Kind::Input;
  long long frame = 0;
  engine::InputEvent input;                    // Input
  float dt = 0;                                // Dt
  int httpIndex = 0;                           // Http
  engine::HttpResult http;                     // Http
  uint64_t hash = 0;                           // Hash
  std::string hostObject, hostMethod, hostArg; // Host
};

struct End {
  long long frame = 0;
  std::optional<uint64_t> hash; // none when the run died where nothing could be measured
  int status = 0;
  bool closed = false; // the player closed the window (or answered the exit dialog)
  std::string reason;  // why the run failed, when it did
  nlohmann::json summary = nlohmann::json::object();
};

struct Replay {
  Header header;
  std::vector<SavedFile> files;
  std::optional<std::string> script;
  std::vector<Event> events; // in frame order
  std::optional<End> end;    // none for a run cut off
};

/// The hash of a starting save (names and bytes, in the order given).
uint64_t DataHash(const std::vector<SavedFile>& files);

std::string HeaderLine(const Header& header);
std::string FileLine(const SavedFile& file);
std::string ScriptLine(const std::string& script);
std::string EventLine(const Event& event);
std::string EndLine(const End& end);

/// A whole replay as its file holds it, one line each, in the order the reader expects.
std::string Write(const Replay& replay);

/// Reads a whole replay. False, with "line N: why", for anything malformed or too big.
bool Read(std::string_view text, Replay& out, std::string& error);

/// A hash as the file writes it: 16 hexadecimal digits.
std::string HashText(uint64_t hash);

} // namespace app::replay
