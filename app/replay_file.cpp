/*
 * Turns a replay into text with one JSON object per line, and reads such text back under strict
 * checks. The line functions build single lines, which the recorder adds as they happen and Write
 * joins for a whole Replay. Read splits the text and gives each line to ReadLine, which expects
 * the header first, then save files and script, then events in frame order, then the end. Fields
 * checks the values key by key, and the first fault stops the reading with its line number. Writer
 * and reader share key names, name tables and size limits, so a change on one side needs the
 * other.
 */
#include "app/replay_file.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <set>

using engine::InputEvent;
using engine::KeyCode;
using engine::PointerKind;
using nlohmann::json;

namespace app::replay {
namespace {

// A key's place here is its KeyCode, so the order must follow the enum. A KeyCode added without a
// name would leave a null entry, which the comparison in ReadEvent cannot take.
constexpr std::array<const char*, int(KeyCode::Count)> KeyNames = {"Back", "F12", "Enter",
                                                                   "Backspace"};
constexpr float MaxCoordinate = 100000; // far past any screen, short of what floats lose

constexpr char Base64Chars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Packs 3 bytes into 24 bits and writes them as four 6-bit characters, with '=' where bytes are
// missing. "Hi" is 0x48 0x69, so n is 0x486900, the groups are 18, 6 and 36, and the text is
// "SGk=".
std::string ToBase64(std::string_view bytes) {
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  for (size_t i = 0; i < bytes.size(); i += 3) {
    // Through uint8_t first: where char is signed, a byte from 0x80 up would otherwise spread its
    // sign over the upper bits of n.
    uint32_t n = uint32_t(uint8_t(bytes[i])) << 16;
    if (i + 1 < bytes.size()) n |= uint32_t(uint8_t(bytes[i + 1])) << 8;
    if (i + 2 < bytes.size()) n |= uint32_t(uint8_t(bytes[i + 2]));
    out += Base64Chars[(n >> 18) & 63];
    out += Base64Chars[(n >> 12) & 63];
    out += i + 1 < bytes.size() ? Base64Chars[(n >> 6) & 63] : '=';
    out += i + 2 < bytes.size() ? Base64Chars[n & 63] : '=';
  }
  return out;
}

int Base64Value(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  // '=' ends up here as well, so padding anywhere but at the very end makes the decoding fail.
  return -1;
}

// The reverse of ToBase64; empty text gives empty bytes. On false, out may hold the part decoded
// so far.
bool FromBase64(std::string_view text, std::string& out) {
  out.clear();
  if (text.size() % 4 != 0) return false;
  for (size_t i = 0; i < text.size(); i += 4) {
    const bool last = i + 4 == text.size();
    // Only the last group may be padded. One '=' leaves 2 bytes in it, two leave 1: "SGk=" has pad
    // 1 and gives back the two bytes of "Hi".
    const int pad = last ? (text[i + 3] == '=') + (text[i + 2] == '=') : 0;
    if (pad == 1 && text[i + 2] == '=') return false; // "x=y=" is no padding
    uint32_t n = 0;
    for (int k = 0; k < 4 - pad; ++k) {
      const int v = Base64Value(text[i + size_t(k)]);
      if (v < 0) return false;
      // The four characters land at shifts 18, 12, 6 and 0, the places ToBase64 took them from.
      n |= uint32_t(v) << (18 - 6 * k);
    }
    out += char((n >> 16) & 255);
    if (pad < 2) out += char((n >> 8) & 255);
    if (pad < 1) out += char(n & 255);
  }
  return true;
}

// Text the game or the network produced may carry bytes that are not UTF-8; a JSON writer must
// not throw on them. Typed text is UTF-8 from the platform, so nothing is lost there.
std::string Dump(const json& j) { return j.dump(-1, ' ', false, json::error_handler_t::replace); }

// The words here and in ReadPointer must stay the same, as the header and the pointer events are
// written with one and read with the other.
const char* PointerName(PointerKind kind) {
  switch (kind) {
  case PointerKind::Mouse:
    return "mouse";
  case PointerKind::Touch:
    return "touch";
  case PointerKind::Unknown:
    break;
  }
  return "unknown";
}

bool ReadPointer(const std::string& name, PointerKind& kind) {
  if (name == "mouse") return kind = PointerKind::Mouse, true;
  if (name == "touch") return kind = PointerKind::Touch, true;
  if (name == "unknown") return kind = PointerKind::Unknown, true;
  return false;
}

// Takes exactly what HashText writes in length. from_chars stops at the first character that is no
// digit, so the end pointer is compared too; otherwise a text with a stray letter would pass as a
// shorter number.
bool ReadHash(const std::string& text, uint64_t& hash) {
  if (text.size() != 16) return false;
  auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), hash, 16);
  return ec == std::errc() && ptr == text.data() + text.size();
}

// The reader's checks, each failing with one line of reason.
struct Fields {
  // References to the caller's line and message, so a Fields lives no longer than the call that
  // reads the line.
  const json& j;
  std::string& error;

  // Returns false so that a check can end in "return Fail(...)" and checks can be chained with &&
  // or ||. The chain stops at the first failure, so its reason is the one reported.
  bool Fail(std::string why) {
    error = std::move(why);
    return false;
  }
  bool String(const char* key, std::string& out, size_t cap, bool required = true) {
    const auto it = j.find(key);
    if (it == j.end()) return !required || Fail(std::string("no \"") + key + "\"");
    if (!it->is_string()) return Fail(std::string("\"") + key + "\" is not a text");
    out = it->get<std::string>();
    if (out.size() > cap) return Fail(std::string("\"") + key + "\" is too long");
    return true;
  }
  // The limit is on the text, rounded up to whole groups: a cap of 10 allows 16 characters, which
  // can hold 12 bytes. A caller that needs the exact cap has to check the decoded size itself.
  bool Bytes64(const char* key, std::string& out, size_t cap) {
    std::string text;
    if (!String(key, text, cap / 3 * 4 + 4)) return false;
    if (!FromBase64(text, out)) return Fail(std::string("\"") + key + "\" is not base64");
    return true;
  }
  template <class N> bool Whole(const char* key, N& out, N lo, N hi, bool required = true) {
    const auto it = j.find(key);
    if (it == j.end()) return !required || Fail(std::string("no \"") + key + "\"");
    // A number with a fraction or exponent, even 5.0, is stored as a float by the JSON reader and
    // refused here. So is one too big for 64 bits.
    if (!it->is_number_integer()) return Fail(std::string("\"") + key + "\" is not a whole number");
    const auto outOfRange = [&] { return Fail(std::string("\"") + key + "\" is out of range"); };
    if (it->is_number_unsigned()) { // the reader keeps every number from 0 up as unsigned
      const uint64_t u = it->get<uint64_t>();
      // A lower bound below 0 must not be cast to unsigned, where it would become huge. With a
      // status from -1 to 255, the value 7 would then be refused.
      if (u > uint64_t(hi) || (lo > N(0) && u < uint64_t(lo))) return outOfRange();
      out = N(u);
    } else { // below 0, and so below any upper bound used here
      const int64_t v = it->get<int64_t>();
      // With a lower bound of 0 this refuses every negative number; for a status only -1 gets
      // through.
      if (v >= 0 || v < int64_t(lo)) return outOfRange();
      out = N(v);
    }
    return true;
  }
  bool Flag(const char* key, bool& out) {
    const auto it = j.find(key);
    if (it == j.end()) return Fail(std::string("no \"") + key + "\"");
    if (!it->is_boolean()) return Fail(std::string("\"") + key + "\" is not true or false");
    out = it->get<bool>();
    return true;
  }
  bool OnOff(const char* key, bool& out) {
    std::string text;
    if (!String(key, text, 16)) return false;
    if (text != "on" && text != "off") return Fail(std::string("\"") + key + "\" is not on or off");
    out = text == "on";
    return true;
  }
  bool Point(const char* key, float& x, float& y) {
    // at() throws when the key is absent, so callers test for it first.
    const json& p = j.at(key);
    if (!p.is_array() || p.size() != 2 || !p[0].is_number() || !p[1].is_number())
      return Fail(std::string("\"") + key + "\" is not a pair of numbers");
    // Checked as double before narrowing, since a number such as 1e300 does not fit in a float.
    const double dx = p[0].get<double>(), dy = p[1].get<double>();
    if (!std::isfinite(dx) || !std::isfinite(dy) || std::fabs(dx) > MaxCoordinate ||
        std::fabs(dy) > MaxCoordinate)
      return Fail(std::string("\"") + key + "\" is off any screen");
    x = float(dx), y = float(dy);
    return true;
  }
};

bool ReadHeader(const json& j, Header& h, std::string& error) {
  Fields f{j, error};
  int format = 0;
  // The format comes before everything else, so a file of another format is refused for that
  // reason and not for a field it happens to lack.
  if (!f.Whole("replay", format, 0, 1000000)) return false;
  if (format != FormatVersion)
    return f.Fail("a replay of format " + std::to_string(format) + "; this game reads format " +
                  std::to_string(FormatVersion));
  std::string pointer, hash;
  // Each of these must be present, though a text may be empty. Prepare leaves an empty date or
  // name service off the command line.
  if (!f.String("version", h.version, 64) || !f.String("size", h.size, 32) ||
      !f.String("start", h.start, 32) || !f.Whole("seed", h.seed, uint64_t(0), UINT64_MAX) ||
      !f.String("date", h.date, 10) || !f.OnOff("ads", h.adsOn) ||
      !f.OnOff("network", h.networkOn) || !f.String("nameService", h.nameService, 300) ||
      !f.String("pointer", pointer, 16) || !f.Flag("autoplay", h.autoplay) ||
      !f.String("dataHash", hash, 16))
    return false;
  if (!ReadPointer(pointer, h.pointer)) return f.Fail("\"pointer\" is not mouse, touch or unknown");
  if (!ReadHash(hash, h.dataHash)) return f.Fail("\"dataHash\" is not 16 hexadecimal digits");
  return true;
}

bool ReadEvent(const json& j, long long frame, Event& e, std::string& error) {
  Fields f{j, error};
  e.frame = frame;
  // The kind for all input lines below; the dt, hash, host and http branches replace it. The first
  // key that matches decides what the line is, and further keys are not looked at.
  e.kind = Event::Kind::Input;
  InputEvent& in = e.input;
  if (j.contains("down") || j.contains("up") || j.contains("move")) {
    const char* key = j.contains("down") ? "down" : j.contains("up") ? "up" : "move";
    // The first letter is enough, since key is one of three words chosen just above.
    in.type = key[0] == 'd'   ? InputEvent::Type::Down
              : key[0] == 'u' ? InputEvent::Type::Up
                              : InputEvent::Type::Move;
    return f.Point(key, in.x, in.y);
  }
  if (j.contains("window")) {
    in.type = InputEvent::Type::WindowSize;
    return f.Point("window", in.x, in.y);
  }
  if (j.contains("key")) {
    std::string name;
    if (!f.String("key", name, 16)) return false;
    for (size_t k = 0; k < KeyNames.size(); ++k)
      if (name == KeyNames[k]) {
        in.type = InputEvent::Type::Key;
        in.key = KeyCode(k);
        return true;
      }
    return f.Fail("\"key\" " + name + " is no key of the game");
  }
  if (j.contains("text") || j.contains("compose")) {
    const bool text = j.contains("text");
    in.type = text ? InputEvent::Type::Text : InputEvent::Type::Composition;
    return f.String(text ? "text" : "compose", in.text, MaxTextBytes);
  }
  if (j.contains("pointer")) {
    std::string name;
    in.type = InputEvent::Type::Pointer;
    if (!f.String("pointer", name, 16)) return false;
    return ReadPointer(name, in.kind) || f.Fail("\"pointer\" is not mouse, touch or unknown");
  }
  if (j.contains("dt")) {
    e.kind = Event::Kind::Dt;
    if (!j["dt"].is_number()) return f.Fail("\"dt\" is not a number");
    const double dt = j["dt"].get<double>();
    // Both ends are allowed. The negated form would also turn away a value that is not a number.
    if (!(dt >= 0 && dt <= 1)) return f.Fail("\"dt\" is not a frame's length in seconds");
    e.dt = float(dt);
    return true;
  }
  if (j.contains("hash")) {
    e.kind = Event::Kind::Hash;
    std::string hash;
    return f.String("hash", hash, 16) &&
           (ReadHash(hash, e.hash) || f.Fail("\"hash\" is not 16 hexadecimal digits"));
  }
  if (j.contains("host")) {
    e.kind = Event::Kind::Host;
    return f.String("host", e.hostObject, MaxTextBytes) &&
           f.String("method", e.hostMethod, MaxTextBytes) &&
           f.String("arg", e.hostArg, MaxTextBytes);
  }
  if (j.contains("http")) {
    e.kind = Event::Kind::Http;
    engine::HttpResult& r = e.http;
    // The body travels as base64 because a network answer may be any bytes, and the replayed game
    // has to get the same ones.
    return f.Whole("http", e.httpIndex, 0, 1000000) && f.Whole("status", r.status, 0, 999) &&
           f.Bytes64("base64", r.body, engine::Http::DefaultBodyCap * 16) &&
           f.String("error", r.error, MaxTextBytes) && f.Flag("networkError", r.networkError) &&
           f.Flag("truncated", r.bodyTruncated);
  }
  return f.Fail("a line of no known kind");
}

// A summary is a few levels deep; comparing or printing a deeper one would recurse through it.
bool ShallowEnough(const json& j, int levels) {
  if (!j.is_structured()) return true;
  if (levels == 0) return false;
  for (const json& v : j)
    if (!ShallowEnough(v, levels - 1)) return false;
  return true;
}

bool ReadEnd(const json& j, long long frame, End& end, std::string& error) {
  Fields f{j, error};
  end.frame = frame;
  std::string hash;
  if (!f.String("end", hash, 16)) return false;
  // An empty "end" means that no hash was taken. The field then stays unset and CheckEnd skips
  // that comparison.
  if (!hash.empty()) {
    uint64_t h = 0;
    if (!ReadHash(hash, h)) return f.Fail("\"end\" is not empty or 16 hexadecimal digits");
    end.hash = h;
  }
  // Unlike these three, the summary may be missing altogether.
  if (!f.Whole("status", end.status, -1, 255) || !f.Flag("closed", end.closed) ||
      !f.String("reason", end.reason, MaxTextBytes))
    return false;
  if (j.contains("summary")) {
    if (!j["summary"].is_object()) return f.Fail("\"summary\" is not an object");
    if (!ShallowEnough(j["summary"], 4)) return f.Fail("\"summary\" is nested too deep");
    end.summary = j["summary"];
  }
  return true;
}

// Places one parsed line into out. index counts the lines that were not blank, from 0. Read goes
// by the error text and not by the result, so each failure here must set a reason.
bool ReadLine(const json& j, size_t index, Replay& out, std::set<std::string>& names,
              std::string& error) {
  if (!j.is_object()) return error = "not a JSON object", false;
  if (index == 0) {
    if (!j.contains("replay")) return error = "the first line is no replay's header", false;
    return ReadHeader(j, out.header, error);
  }
  Fields f{j, error};
  // Stands before the other kinds, so the end line closes the file for all of them.
  if (out.end) return f.Fail("a line after the end");
  if (j.contains("file")) {
    // The save has to be complete before the first event, as it is laid out before the run starts.
    if (!out.events.empty()) return f.Fail("a file of the starting save among the events");
    SavedFile file;
    if (!f.String("file", file.name, 64)) return false;
    if (!IsSavedFileName(file.name)) return f.Fail("\"" + file.name + "\" is no file of a save");
    // Two lines for one name would both be hashed, while only the later one would remain on disk.
    if (!names.insert(file.name).second) return f.Fail("the file " + file.name + " comes twice");
    if (!f.Bytes64("base64", file.bytes, MaxSavedBytes)) return false;
    // Bytes64 rounds its limit up to a whole group, so up to a few bytes too many can still arrive
    // here.
    if (file.bytes.size() > MaxSavedBytes) return f.Fail("the file " + file.name + " is too big");
    out.files.push_back(std::move(file));
    return true;
  }
  if (j.contains("script")) {
    if (out.script || !out.events.empty()) return f.Fail("a script line out of place");
    std::string script;
    if (!f.String("script", script, size_t(1) << 20)) return false;
    out.script = std::move(script);
    return true;
  }
  long long frame = 0;
  if (!f.Whole("f", frame, 0LL, MaxFrame)) return false;
  const long long last = out.events.empty() ? 0 : out.events.back().frame;
  // Several events may share a frame, but none may go back: the player walks the list once,
  // forwards, and stops at the first event of a later frame. The end line passes this check too,
  // so it cannot lie before the last event.
  if (frame < last)
    return f.Fail("frame " + std::to_string(frame) + " comes after frame " + std::to_string(last));
  if (j.contains("end")) {
    End end;
    if (!ReadEnd(j, frame, end, error)) return false;
    out.end = std::move(end);
    return true;
  }
  Event e;
  if (!ReadEvent(j, frame, e, error)) return false;
  out.events.push_back(std::move(e));
  return true;
}

} // namespace

// Compares whole names against the fixed list. ReadLine asks when a file is read, and Prepare asks
// again before it writes to the data folder.
bool IsSavedFileName(std::string_view name) {
  for (const char* known : SavedFileNames)
    if (name == known) return true;
  return false;
}

// Depends on the order of the files as well as their bytes. Any change here makes the save of
// every existing recording fail the check at the end of Read.
uint64_t DataHash(const std::vector<SavedFile>& files) {
  uint64_t h = 1469598103934665603ULL; // FNV-1a
  auto add = [&h](std::string_view bytes) {
    for (unsigned char c : bytes)
      h = (h ^ c) * 1099511628211ULL;
    // Follows both the name and the contents. Without it, a file "a" holding "bc" and a file "ab"
    // holding "c" would feed the same bytes and give the same hash.
    h = (h ^ 0xFF) * 1099511628211ULL; // a separator no name ends in
  };
  for (const SavedFile& f : files) {
    add(f.name);
    add(f.bytes);
  }
  return h;
}

// Padded with zeros to the 16 digits ReadHash insists on: 255 becomes "00000000000000ff". The
// array has one more place for the closing zero.
std::string HashText(uint64_t hash) {
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
  return text;
}

// The "replay" key is what marks a header for ReadLine. The JSON library sorts the keys when it
// writes, so the order here does not show in the file, and the reader looks them up by name.
std::string HeaderLine(const Header& h) {
  return Dump({{"replay", FormatVersion},
               {"version", h.version},
               {"size", h.size},
               {"start", h.start},
               {"seed", h.seed},
               {"date", h.date},
               {"ads", h.adsOn ? "on" : "off"},
               {"network", h.networkOn ? "on" : "off"},
               {"nameService", h.nameService},
               {"pointer", PointerName(h.pointer)},
               {"autoplay", h.autoplay},
               {"dataHash", HashText(h.dataHash)}});
}

std::string FileLine(const SavedFile& file) {
  // Base64, because Dump replaces bytes that are not UTF-8. A save changed that way would no
  // longer match the hash in the header.
  return Dump({{"file", file.name}, {"base64", ToBase64(file.bytes)}});
}

// JSON writes the script's line breaks as escapes, so a script of many lines still takes up one
// line of the file.
std::string ScriptLine(const std::string& script) { return Dump({{"script", script}}); }

std::string EventLine(const Event& e) {
  json j = {{"f", e.frame}};
  const InputEvent& in = e.input;
  switch (e.kind) {
  case Event::Kind::Dt:
    // Stored as a double, which holds a float exactly, so narrowing on the way back gives the same
    // frame length.
    j["dt"] = e.dt;
    break;
  case Event::Kind::Hash:
    j["hash"] = HashText(e.hash);
    break;
  case Event::Kind::Host:
    // Cut because the reader refuses a text longer than MaxTextBytes, and one refused line makes
    // the whole file unusable.
    j["host"] = e.hostObject.substr(0, MaxTextBytes);
    j["method"] = e.hostMethod.substr(0, MaxTextBytes);
    j["arg"] = e.hostArg.substr(0, MaxTextBytes);
    break;
  case Event::Kind::Http:
    j["http"] = e.httpIndex;
    j["status"] = e.http.status;
    j["base64"] = ToBase64(e.http.body);
    j["error"] = e.http.error.substr(0, MaxTextBytes);
    j["networkError"] = e.http.networkError;
    j["truncated"] = e.http.bodyTruncated;
    break;
  case Event::Kind::Input:
    switch (in.type) {
    case InputEvent::Type::Down:
      // Two numbers in braces become a JSON array, the pair that Point reads. An object would need
      // a text first in each inner pair.
      j["down"] = {in.x, in.y};
      break;
    case InputEvent::Type::Up:
      j["up"] = {in.x, in.y};
      break;
    case InputEvent::Type::Move:
      j["move"] = {in.x, in.y};
      break;
    case InputEvent::Type::WindowSize:
      j["window"] = {in.x, in.y};
      break;
    case InputEvent::Type::Key:
      j["key"] = in.key < KeyCode::Count ? KeyNames[size_t(in.key)] : "Back";
      break;
    case InputEvent::Type::Text:
      j["text"] = in.text;
      break;
    case InputEvent::Type::Composition:
      j["compose"] = in.text;
      break;
    case InputEvent::Type::Pointer:
      j["pointer"] = PointerName(in.kind);
      break;
    }
    break;
  }
  return Dump(j);
}

std::string EndLine(const End& end) {
  return Dump({{"f", end.frame},
               {"end", end.hash ? HashText(*end.hash) : ""},
               {"status", end.status},
               {"closed", end.closed},
               {"reason", end.reason.substr(0, MaxTextBytes)},
               {"summary", end.summary}});
}

// Puts the lines in an order ReadLine accepts, the same one the recorder follows when it adds them
// one at a time.
std::string Write(const Replay& r) {
  std::string t = HeaderLine(r.header) + "\n";
  for (const SavedFile& f : r.files)
    t += FileLine(f) + "\n";
  if (r.script) t += ScriptLine(*r.script) + "\n";
  for (const Event& e : r.events)
    t += EventLine(e) + "\n";
  if (r.end) t += EndLine(*r.end) + "\n";
  return t;
}

bool Read(std::string_view text, Replay& out, std::string& error) {
  // Clears what an earlier call left behind. After a failure out holds the lines read up to that
  // point and must not be played.
  out = Replay{};
  if (text.size() > MaxFileBytes) {
    error = "the replay is bigger than " + std::to_string(MaxFileBytes >> 20) + " MB";
    return false;
  }
  std::set<std::string> names;
  size_t index = 0, lineNumber = 0;
  while (!text.empty()) {
    const size_t nl = text.find('\n');
    std::string_view line = text.substr(0, nl);
    text = nl == std::string_view::npos ? std::string_view{} : text.substr(nl + 1);
    ++lineNumber;
    // Accepts files whose line ends were turned into CR LF.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty()) continue;
    std::string why;
    if (line.size() > MaxLineBytes) {
      why = "the line is too long";
    } else {
      // With exceptions switched off, bad text gives a discarded value instead of a throw.
      const json j = json::parse(line, nullptr, false);
      if (j.is_discarded())
        why = "not JSON";
      else
        ReadLine(j, index, out, names, why);
    }
    if (!why.empty()) {
      error = "line " + std::to_string(lineNumber) + ": " + why;
      return false;
    }
    ++index;
  }
  if (index == 0) {
    error = "the replay is empty";
    return false;
  }
  // Only possible once all lines are in. It catches a save file that was changed, dropped or
  // moved, which would otherwise show up much later as a world that differs.
  if (DataHash(out.files) != out.header.dataHash) {
    error = "the starting save does not match the hash in its header";
    return false;
  }
  return true;
}

} // namespace app::replay
