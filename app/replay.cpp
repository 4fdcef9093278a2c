/*
 * Keeps a run as lines of text in memory and plays such a text back on the same frames, comparing
 * the world's hash on the way. The recorder's Begin writes header, save and script, then hooks
 * into input, host and network; those hooks, BeforeFrame and AfterFrame add event lines until End
 * closes the text. The player needs Load, Prepare and Begin in that order, then FrameDt, Feed and
 * AfterFrame around a frame. Both sides count by Time::frameCount: input belongs to the coming
 * frame, a hash to the finished one. The last part writes a failed run's text to disk.
 */
#include "app/replay.h"

#include "hoophop_version.h"

#include "app/scenario.h"
#include "engine/device.h"
#include "engine/host_bridge.h"
#include "engine/http.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/reachability.h"
#include "engine/storage.h"
#include "engine/time.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <vector>

#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(undefined_behavior_sanitizer)
#define HOOPHOP_SANITIZER 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
// Clang answers through __has_feature, GCC through this macro. Defining the same name twice with
// the same value is allowed, so both tests may hit.
#define HOOPHOP_SANITIZER 1
#endif
#ifdef HOOPHOP_SANITIZER
#include <sanitizer/common_interface_defs.h>
#endif

using namespace engine;
using nlohmann::json;

namespace app {
namespace {

// A frame with no dt line has exactly this length: BeforeFrame leaves such frames out and FrameDt
// fills them in. Changing the value changes how existing recordings play.
constexpr float FixedFrame = 1.0f / 60.0f; // seconds
constexpr size_t KeptReplays = 5;
constexpr const char* ReplaysFolder = "replays";
constexpr size_t EndRoom = 4096; // bytes kept for the end line

// Gives the word that --start= takes, since Prepare hands it back to ParseOptions: start scene 2
// with level 7 becomes "challenge=7", played as --start=challenge=7.
std::string StartName(const Options& o) {
  if (o.startScene == 1) return o.battle ? "battle" : "game";
  if (o.startScene == 2) return "challenge=" + std::to_string(o.challengeLevel);
  return "lobby";
}

// The size is checked before reading, so an oversized file is not loaded, and again afterwards,
// since the file may have grown in between. On false, why holds the reason and out is not to be
// used.
bool ReadCapped(const std::string& path, size_t cap, std::string& out, std::string& why) {
  std::error_code ec;
  const auto size = std::filesystem::file_size(path, ec);
  if (ec) return why = ec.message(), false;
  if (size > cap) return why = "bigger than " + std::to_string(cap >> 20) + " MB", false;
  std::ifstream in(path, std::ios::binary);
  if (!in) return why = "cannot be opened", false;
  out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  if (out.size() > cap) return why = "bigger than " + std::to_string(cap >> 20) + " MB", false;
  return true;
}

} // namespace

// Used for the end line and again by CheckEnd, so a key dropped here is missing on both sides.
// Another value that differs from run to run would have to be dropped here too, or the comparison
// fails.
json ComparableSummary(json summary) {
  if (summary.is_object()) summary.erase("frameCpuUs");
  return summary;
}

// --- recording ---

void ReplayRecorder::Begin(const Options& o) {
  // A recording that was asked for may grow to the size Load still accepts; one kept only in case
  // of failure stops at the smaller limit.
  limit_ = o.record.empty() ? UnaskedBytes : replay::MaxFileBytes;
  replay::Header h;
  h.version = hoophop::Version;
  h.size = std::to_string(o.width) + "x" + std::to_string(o.height);
  h.start = StartName(o);
  h.seed = o.seed;
  // A run that reads the clock's date and the machine's network is replayed on what they
  // were at its start.
  h.date = o.date.empty() ? Device::ClockDate() : o.date;
  h.adsOn = o.adsOn;
  // A network state given as an option wins over what the machine reports. Either way the header
  // holds a plain on or off for the replay.
  h.networkOn = o.networkSet ? o.networkOn : Reachability::IsReachable();
  h.nameService = o.nameService;
  h.pointer = Input::pointerKind();
  h.autoplay = o.autoplay;
  std::vector<replay::SavedFile> files;
  // The files are read before any line is added, because the header comes first in the text and
  // already carries their hash. A file that does not exist yet gets no line.
  for (const char* name : replay::SavedFileNames) {
    const std::string path = Storage::DataDir() + "/" + name;
    if (!Storage::FileExists(path)) continue;
    replay::SavedFile file{name, {}};
    std::string why;
    if (!ReadCapped(path, replay::MaxSavedBytes, file.bytes, why)) {
      Debug::LogWarning("Replay: " + file.name + " is left out of the recording (" + why + ")");
      continue;
    }
    files.push_back(std::move(file));
  }
  // Covers only the files that were kept, in the order their lines are written. Read hashes the
  // lines in file order, so a left-out file does no harm but a changed order would.
  h.dataHash = replay::DataHash(files);
  Add(replay::HeaderLine(h));
  for (const replay::SavedFile& f : files)
    Add(replay::FileLine(f));
  if (!o.script.empty()) {
    std::string script, why;
    if (ReadCapped(o.script, size_t(1) << 20, script, why)) Add(replay::ScriptLine(script));
  }
  // The hooks hold a pointer to this recorder, so it must stay alive and in place until End
  // removes them.
  Input::SetRecorder([this](const InputEvent& e) {
    replay::Event event;
    event.frame = Time::frameCount + 1; // fed before the frame that reads it
    event.input = e;
    Add(replay::EventLine(event));
  });
  HostBridge::WatchDeliveries(
      [this](const std::string& object, const std::string& method, const std::string& arg) {
        replay::Event event;
        event.kind = replay::Event::Kind::Host;
        event.frame = Time::frameCount; // delivered at the start of the frame under way
        event.hostObject = object, event.hostMethod = method, event.hostArg = arg;
        Add(replay::EventLine(event));
      });
  HttpTape::Record([this](int index, const HttpTapeAnswer& answer) {
    replay::Event event;
    event.kind = replay::Event::Kind::Http;
    event.frame = answer.frame;
    // ReplayPlayer::Begin files the answers under this number, which tells the tape which answer
    // is which.
    event.httpIndex = index;
    event.http = answer.result;
    Add(replay::EventLine(event));
  });
}

// Takes a line without its newline; the extra 1 in the size test counts it. With a limit of
// 2097152 bytes, ordinary lines stop at 2093056 and the last 4096 are left for the end line.
void ReplayRecorder::Add(const std::string& line, bool endLine) {
  if (full_) return;
  // A recording that would outgrow what a replay may hold stops; what it has still replays,
  // with its end line in the room kept for it.
  if (text_.size() + line.size() + 1 > limit_ - (endLine ? 0 : EndRoom)) {
    // Stays set, so a shorter line that would still fit is dropped as well. The text then breaks
    // off at one point instead of having gaps in the middle.
    full_ = true;
    // The smaller limit means nobody asked for this recording, so filling up is worth a plain log
    // line and no warning.
    if (limit_ < replay::MaxFileBytes)
      Debug::Log("Replay: the recording kept in case this run fails is full; the rest is not "
                 "recorded (--record keeps a whole run)");
    else
      Debug::LogWarning("Replay: the recording is full; the rest of this run is not recorded");
    return;
  }
  text_ += line;
  text_ += '\n';
}

void ReplayRecorder::BeforeFrame(float dt) {
  // An exact comparison is right here: a fixed-step frame passes this very value, and a length
  // that is only close must be recorded, or the replay would advance by a different amount.
  if (dt == FixedFrame) return;
  replay::Event event;
  event.kind = replay::Event::Kind::Dt;
  event.frame = Time::frameCount + 1;
  event.dt = dt;
  Add(replay::EventLine(event));
}

void ReplayRecorder::AfterFrame() {
  // Must run once the frame has been counted. The player takes its hash at the same point, after
  // the frame with the same number.
  if (Time::frameCount % replay::HashEvery != 0) return;
  replay::Event event;
  event.kind = replay::Event::Kind::Hash;
  event.frame = Time::frameCount;
  event.hash = WorldHash();
  Add(replay::EventLine(event));
}

void ReplayRecorder::End(int status, bool closed, const std::string& reason, const json& summary) {
  // The hooks go first, so nothing can be added behind the end line; the reader refuses a line
  // after the end.
  Input::SetRecorder({});
  HostBridge::WatchDeliveries({});
  HttpTape::Stop();
  replay::End end;
  end.frame = Time::frameCount;
  end.hash = WorldHash();
  end.status = status;
  end.closed = closed;
  end.reason = reason;
  end.summary = ComparableSummary(summary);
  full_ = false; // the end line always goes in: the room was kept for it
  Add(replay::EndLine(end), true);
}

// The end line goes on a copy, so the recording itself carries on. Status, closed and reason keep
// the defaults of replay::End.
std::string ReplayRecorder::TextEndingNow(const json& summary) const {
  replay::End end;
  end.frame = Time::frameCount;
  end.hash = WorldHash();
  end.summary = ComparableSummary(summary);
  return text_ + replay::EndLine(end) + "\n";
}

// --- replaying ---

bool ReplayPlayer::Load(const std::string& path, std::string& error) {
  std::string text, why;
  if (!ReadCapped(path, replay::MaxFileBytes, text, why)) {
    error = "--replay " + path + ": " + why;
    return false;
  }
  if (!replay::Read(text, replay_, why)) {
    error = "--replay " + path + ": " + why;
    return false;
  }
  // One pass sorts out what is looked up later. answers_ points into replay_.events, so that
  // vector must not change after this, and a copy of the player would still point into the old
  // one.
  for (const replay::Event& e : replay_.events) {
    lastFrame_ = std::max(lastFrame_, e.frame);
    if (e.kind == replay::Event::Kind::Hash) hashes_.emplace_back(e.frame, e.hash);
    if (e.kind == replay::Event::Kind::Host) answers_.push_back(&e);
  }
  // The end line wins over the last event, because quiet frames after it belong to the run: with
  // the last event on frame 540 and the end on 575, Over turns true at 575.
  if (replay_.end) lastFrame_ = replay_.end->frame;
  return true;
}

// Needs a successful Load. On false the options may already be partly replaced and the folder may
// exist, so the caller should not start a run with them.
bool ReplayPlayer::Prepare(Options& o, const std::string& dataDir, std::string& error) {
  const replay::Header& h = replay_.header;
  if (h.version != hoophop::Version)
    Debug::LogWarning("Replay: recorded by version " + h.version + ", played by " +
                      hoophop::Version + "; its hashes may differ");
  // The recorded options go through the command line's own checks.
  std::vector<std::string> words = {"hoophop",
                                    "--size=" + h.size,
                                    "--start=" + h.start,
                                    "--seed=" + std::to_string(h.seed),
                                    "--ads=" + std::string(h.adsOn ? "on" : "off"),
                                    "--network=" + std::string(h.networkOn ? "on" : "off")};
  // An empty date or name service is left out, as the reader lets both be empty.
  if (!h.date.empty()) words.push_back("--date=" + h.date);
  if (!h.nameService.empty()) words.push_back("--name-service=" + h.nameService);
  // These point into the strings of words, so words must be complete before this loop and stay
  // alive through the parse.
  std::vector<char*> argv;
  for (std::string& w : words)
    argv.push_back(w.data());
  Options recorded;
  // A negative result means the options can be run with; 0 or more is taken as a refusal.
  if (ParseOptions(int(argv.size()), argv.data(), recorded) >= 0) {
    error = "--replay: the recorded options are not this game's";
    return false;
  }
  o.width = recorded.width, o.height = recorded.height;
  o.startScene = recorded.startScene, o.battle = recorded.battle;
  o.challengeLevel = recorded.challengeLevel;
  o.seed = recorded.seed, o.date = recorded.date;
  // networkSet makes the recorded state count as given, even where the recorder got it by asking
  // its own machine.
  o.adsOn = recorded.adsOn, o.networkOn = recorded.networkOn, o.networkSet = true;
  o.nameService = recorded.nameService;
  // The bot runs again for the random draws it makes; its taps are dropped, the recorded play.
  o.autoplay = h.autoplay;
  o.fixedStep = true;
  o.logFile = false;
  o.dataDir = dataDir;
  // A script from the command line must not run on top of the recording; the recorded one, if
  // there is one, is set further down.
  o.script.clear();
  std::error_code ec;
  std::filesystem::create_directories(dataDir, ec);
  if (ec) {
    error = "--replay: cannot make " + dataDir + ": " + ec.message();
    return false;
  }
  // Only the save's own names, checked when the file was read, so nothing lands outside it.
  for (const replay::SavedFile& f : replay_.files)
    if (!replay::IsSavedFileName(f.name) ||
        !Storage::WriteFileAtomic(dataDir + "/" + f.name, f.bytes)) {
      error = "--replay: cannot lay out the starting save in " + dataDir;
      return false;
    }
  if (replay_.script) {
    // The script runs again for its expectations; its input is dropped, the recording's plays.
    o.script = dataDir + "/replay_script.txt";
    if (!Storage::WriteFileAtomic(o.script, *replay_.script)) {
      error = "--replay: cannot write the recorded script";
      return false;
    }
  }
  return true;
}

void ReplayPlayer::Begin() {
  // Recorded events carry only what came in after the start, so the pointer kind in force at that
  // moment comes from the header.
  InputEvent pointer;
  pointer.type = InputEvent::Type::Pointer;
  pointer.kind = replay_.header.pointer;
  Input::Replay(pointer);
  Input::SetReplaying(true);
  // The network's answers are handed over all at once with their frames, which is why Feed passes
  // over them. If an index appears twice, the later line counts.
  std::map<int, HttpTapeAnswer> answers;
  for (const replay::Event& e : replay_.events)
    if (e.kind == replay::Event::Kind::Http) answers[e.httpIndex] = {e.frame, e.http};
  HttpTape::Replay(std::move(answers));
  // The desktop's and the page's hosts answer from the recorded input on the same frames, so
  // their answers come again by themselves: each is checked against the recorded one.
  HostBridge::WatchDeliveries([this](const std::string& object, const std::string& method,
                                     const std::string& arg) {
    // Only the first difference is kept, as later ones may just follow from it. AfterFrame reports
    // it.
    if (!answerDiffers_.empty()) return;
    const std::string got = object + "." + method + "(" + arg + ")";
    // Answers are matched strictly in order. One more than was recorded finds no partner and is
    // reported against "nothing".
    const replay::Event* want = nextAnswer_ < answers_.size() ? answers_[nextAnswer_++] : nullptr;
    const std::string recorded =
        want ? want->hostObject + "." + want->hostMethod + "(" + want->hostArg + ")" : "nothing";
    if (want && want->frame == Time::frameCount && recorded == got) return;
    answerDiffers_ = "replay: the host's answer differs at frame " +
                     std::to_string(Time::frameCount) + " (recorded " + recorded +
                     (want ? " at frame " + std::to_string(want->frame) : "") + ", replayed " +
                     got + ")";
  });
}

// Looks ahead from next_ without moving it, so it must be called before Feed for the same frame.
// Feed steps over the frame's dt line, and a later call would return 1/60 s instead of the
// recorded length.
float ReplayPlayer::FrameDt() const {
  const long long frame = Time::frameCount + 1;
  for (size_t i = next_; i < replay_.events.size() && replay_.events[i].frame <= frame; ++i)
    if (replay_.events[i].frame == frame && replay_.events[i].kind == replay::Event::Kind::Dt)
      return replay_.events[i].dt;
  return FixedFrame;
}

void ReplayPlayer::Feed() {
  const long long frame = Time::frameCount + 1;
  // Steps over events of other kinds too: lengths are read by FrameDt, hashes by AfterFrame, host
  // answers by the watcher. Recorded window sizes are not fed.
  for (; next_ < replay_.events.size() && replay_.events[next_].frame <= frame; ++next_) {
    const replay::Event& e = replay_.events[next_];
    if (e.kind == replay::Event::Kind::Input && e.input.type != InputEvent::Type::WindowSize)
      Input::Replay(e.input);
  }
}

bool ReplayPlayer::AfterFrame(std::string& message) {
  if (!answerDiffers_.empty()) {
    message = answerDiffers_;
    return false;
  }
  // Drops hashes of frames already behind, so that the next one is for this frame or a later one.
  // A frame without a recorded hash passes unchecked.
  while (nextHash_ < hashes_.size() && hashes_[nextHash_].first < Time::frameCount)
    ++nextHash_;
  if (nextHash_ >= hashes_.size() || hashes_[nextHash_].first != Time::frameCount) return true;
  const uint64_t recorded = hashes_[nextHash_++].second;
  ++checked_;
  const uint64_t hash = WorldHash();
  if (hash == recorded) return true;
  message = "replay: the world differs at frame " + std::to_string(Time::frameCount) +
            " (recorded " + replay::HashText(recorded) + ", replayed " + replay::HashText(hash) +
            ")";
  return false;
}

// With neither events nor an end line lastFrame_ is 0, so such a replay is over at once.
bool ReplayPlayer::Over() const { return Time::frameCount >= lastFrame_; }

// Goes from coarse to fine: a different last frame would make hash and summary differ as well, so
// it is reported first.
bool ReplayPlayer::CheckEnd(const json& summary, std::string& message) const {
  if (!replay_.end) return true; // cut off: played as far as it goes
  if (Time::frameCount != replay_.end->frame) {
    message = "replay: the run stopped at frame " + std::to_string(Time::frameCount) +
              ", the recorded one at frame " + std::to_string(replay_.end->frame);
    return false;
  }
  // An end line may come without a hash or with an empty summary; what is absent is not compared.
  if (replay_.end->hash && *replay_.end->hash != WorldHash()) {
    message = "replay: the world differs at the end, frame " + std::to_string(replay_.end->frame) +
              " (recorded " + replay::HashText(*replay_.end->hash) + ", replayed " +
              replay::HashText(WorldHash()) + ")";
    return false;
  }
  const json mine = ComparableSummary(summary);
  if (!replay_.end->summary.empty() && replay_.end->summary != mine) {
    message = "replay: the summary differs: recorded " + replay_.end->summary.dump() +
              ", replayed " + mine.dump();
    return false;
  }
  return true;
}

std::string ReplayPlayer::RecordedEnding() const {
  if (!replay_.end) return "the recording stops at frame " + std::to_string(lastFrame_);
  // Status 0 without a reason counts as a good ending. Status 1 without a reason still gives "the
  // recorded run ended with status 1".
  if (replay_.end->status == 0 && replay_.end->reason.empty()) return "";
  return "the recorded run ended with status " + std::to_string(replay_.end->status) +
         (replay_.end->reason.empty() ? "" : ": " + replay_.end->reason);
}

// The host watcher holds a pointer to this player, so this must run before the player goes away.
void ReplayPlayer::End() {
  Input::SetReplaying(false);
  HostBridge::WatchDeliveries({});
  HttpTape::Stop();
}

// --- failures keep their replay ---

namespace {

std::string ReplaysDir() { return Storage::DataDir() + "/" + ReplaysFolder; }

// Plain file calls only: this also runs from a sanitizer's death, when the game's own
// services may be gone already.
std::string WriteInto(const std::string& dir, const std::string& text) {
  namespace fs = std::filesystem;
  // An error here is not reported on its own: without the folder the file cannot be opened, and
  // the empty path below tells the caller.
  std::error_code ec;
  fs::create_directories(dir, ec);
  const auto now = std::chrono::system_clock::now();
  const std::time_t secs = std::chrono::system_clock::to_time_t(now);
  // The milliseconds keep two replays of the same second apart.
  const long long ms =
      std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
  std::tm tm{};
#if defined(_WIN32)
  // UTC, so a change of the local clock's offset cannot put a newer replay before an older one
  // when the names are sorted.
  gmtime_s(&tm, &secs);
#else
  gmtime_r(&secs, &tm);
#endif
  // The remainders hold each number to its printed width, which sorting by name relies on. The
  // whole name is 32 characters, well within the buffer.
  char name[64];
  std::snprintf(name, sizeof name, "replay-%04d%02d%02d-%02d%02d%02d-%03lld.jsonl",
                (tm.tm_year + 1900) % 10000, (tm.tm_mon + 1) % 100, tm.tm_mday % 100,
                tm.tm_hour % 100, tm.tm_min % 100, tm.tm_sec % 100, ms);
  const std::string path = dir + "/" + name;
  {
    // The inner block closes the file before the folder is listed. A failed open or write returns
    // before the clean-up, so older replays are not given up for one that was not written.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    if (!out.flush()) return "";
  }
  // The last few are kept: the names sort by time.
  std::vector<fs::path> kept;
  // Both prefix and extension must match, so other files in the folder are left alone.
  for (const auto& entry : fs::directory_iterator(dir, ec))
    if (entry.path().extension() == ".jsonl" &&
        entry.path().filename().string().rfind("replay-", 0) == 0)
      kept.push_back(entry.path());
  std::sort(kept.begin(), kept.end());
  // With 7 replays, indexes 0 and 1 go and the newest 5 stay. The sum on the left avoids a
  // subtraction that would wrap around when there are fewer than 5.
  for (size_t i = 0; i + KeptReplays < kept.size(); ++i)
    fs::remove(kept[i], ec);
  return path;
}

// What the death callback needs, worked out ahead. The folder is a finished string because Storage
// may be gone by then; the text is only pointed at, so it is written as it stands at that moment.
struct DeathKeep {
  std::string dir;
  // Not owned: whoever set it must pass null before the string is destroyed.
  const std::string* text = nullptr;
};
DeathKeep* deathKeep = nullptr; // never freed: a sanitizer may read it after every destructor

#ifdef HOOPHOP_SANITIZER
void OnSanitizerDeath() {
  if (!deathKeep || !deathKeep->text || deathKeep->dir.empty()) return;
  const std::string path = WriteInto(deathKeep->dir, *deathKeep->text);
  // Cleared so that a second call does not write the same run again.
  deathKeep->text = nullptr;
  if (!path.empty()) std::fprintf(stderr, "[info] Replay of this run kept in %s\n", path.c_str());
}
#endif

} // namespace

std::string KeepFailureReplay(const std::string& text) {
  // A refused write looks the same to the caller as a failed one: an empty path.
  if (Storage::WritesRefused()) return "";
  return WriteInto(ReplaysDir(), text);
}

void KeepReplayOnSanitizerDeath(const std::string* text) {
  if (!deathKeep) deathKeep = new DeathKeep;
  // An empty folder name makes the callback do nothing, which is how refused writes are respected
  // at death. Passing null leaves the folder and only takes the text away.
  if (text) deathKeep->dir = Storage::WritesRefused() ? "" : ReplaysDir();
  deathKeep->text = text;
#ifdef HOOPHOP_SANITIZER
  static bool installed = false;
  if (!installed) __sanitizer_set_death_callback(OnSanitizerDeath);
  installed = true;
#endif
}

} // namespace app
