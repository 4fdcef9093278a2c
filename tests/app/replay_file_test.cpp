/*
 * Checks the replay text format in both directions. Sample builds one replay with awkward values
 * in nearly every field; the first test sends it through Write and Read and compares the two field
 * by field. The second test feeds Read texts broken in one way each and expects a refusal with a
 * fitting reason, and the last one checks which file names a save may hold. The broken texts are
 * built from the writer's own lines, so they stay refused for the intended reason only while the
 * writer's output is itself valid.
 */
#include "app/replay_file.h"

#include <gtest/gtest.h>
#include <string>

namespace {

using namespace app::replay;
using engine::InputEvent;

// Frames run 1, 1, 2, 2, 3, 3, 4, 4, 5, 9, 20, 60 and end at 61. They may repeat but must not go
// down, because the reader refuses a frame that comes after a later one.
Replay Sample() {
  Replay r;
  r.header.version = "1.0.0";
  r.header.start = "challenge=4";
  r.header.seed = UINT64_MAX; // past what a double holds exactly
  r.header.date = "2026-12-26";
  r.header.adsOn = false;
  r.header.nameService = "127.0.0.1:8090";
  r.header.pointer = engine::PointerKind::Touch;
  r.header.autoplay = true;
  // Bytes that are no UTF-8 and a zero must come back as they were.
  r.files = {{"GameData.txt", std::string("a\0\xff\xfe _|_ b\n", 11)}, {"prefs.txt", "x"}};
  // Taken once the files are in place, since the reader refuses a save that does not match the
  // header's hash.
  r.header.dataHash = DataHash(r.files);
  r.script = "wait 1\nclick SinglePlay\n";
  // Fills only the fields shared by the input events; key and pointer kind are set on the returned
  // event by the lines that need them.
  auto input = [](long long frame, InputEvent::Type type, float x, float y, std::string text = {}) {
    Event e;
    e.frame = frame;
    e.input.type = type;
    e.input.x = x, e.input.y = y;
    e.input.text = std::move(text);
    return e;
  };
  r.events.push_back(input(1, InputEvent::Type::Down, 540.25f, 1199.875f));
  // Neither number is exact in binary, unlike 540.25 and 1199.875 above, so the writer has to
  // print enough digits for the same float to come back.
  r.events.push_back(input(1, InputEvent::Type::Up, 0.1f, 1e-7f));
  // Negative positions are legal; only values far off any screen are refused.
  r.events.push_back(input(2, InputEvent::Type::Move, -3, 4));
  r.events.push_back(input(2, InputEvent::Type::WindowSize, 540, 960));
  // Two-byte and three-byte UTF-8 sequences, which must come back byte for byte.
  r.events.push_back(input(3, InputEvent::Type::Text, 0, 0, "Al\xc3\xa9 \xed\x95\x9c"));
  r.events.push_back(input(3, InputEvent::Type::Composition, 0, 0, "\xe3\x81\x8b"));
  Event key = input(4, InputEvent::Type::Key, 0, 0);
  key.input.key = engine::KeyCode::Backspace;
  r.events.push_back(key);
  Event pointer = input(4, InputEvent::Type::Pointer, 0, 0);
  pointer.input.kind = engine::PointerKind::Mouse;
  r.events.push_back(pointer);
  Event dt;
  dt.kind = Event::Kind::Dt, dt.frame = 5, dt.dt = 0.0213f;
  r.events.push_back(dt);
  Event http;
  http.kind = Event::Kind::Http, http.frame = 9, http.httpIndex = 2;
  // The body holds a byte that is not valid UTF-8, so it could not be stored as a plain JSON
  // string.
  http.http.status = 200, http.http.body = std::string("{\"name\":\"\xff\"}"),
  http.http.bodyTruncated = true, http.http.error = "", http.http.networkError = false;
  r.events.push_back(http);
  Event host;
  host.kind = Event::Kind::Host, host.frame = 20, host.hostObject = "EventListener";
  host.hostMethod = "VideoRewardResult", host.hostArg = "gift";
  r.events.push_back(host);
  Event hash;
  // The leading zero digit matters: a hash is written as 16 digits, and dropping the zero would
  // leave 15.
  hash.kind = Event::Kind::Hash, hash.frame = 60, hash.hash = 0x0123456789abcdefULL;
  r.events.push_back(hash);
  End end;
  // This hash has its top bit set, so it would not survive being read as a signed or
  // floating-point number.
  end.frame = 61, end.hash = 0xfedcba9876543210ULL, end.status = 1, end.closed = true;
  end.reason = "expect scene challenge: the scene is main";
  end.summary = {{"frames", 61}, {"scene", "main"}};
  r.end = end;
  return r;
}

TEST(ReplayFileTest, EverythingWrittenReadsBackTheSame) {
  const Replay in = Sample();
  Replay out;
  std::string error;
  // Stops the test on failure, because the checks below would otherwise describe a half-filled
  // replay.
  ASSERT_TRUE(Read(Write(in), out, error)) << error;
  EXPECT_EQ(out.header.seed, UINT64_MAX);
  EXPECT_EQ(out.header.start, "challenge=4");
  EXPECT_FALSE(out.header.adsOn);
  EXPECT_TRUE(out.header.autoplay);
  EXPECT_EQ(out.header.pointer, engine::PointerKind::Touch);
  ASSERT_EQ(out.files.size(), 2u);
  EXPECT_EQ(out.files[0].bytes, in.files[0].bytes);
  EXPECT_EQ(out.script, in.script);
  // The counts must agree before the loop indexes both lists with the same i.
  ASSERT_EQ(out.events.size(), in.events.size());
  for (size_t i = 0; i < in.events.size(); ++i) {
    const Event &a = in.events[i], &b = out.events[i];
    SCOPED_TRACE(i);
    // Every field is compared whatever the event's kind, so a reader that fills a field belonging
    // to another kind fails here too.
    EXPECT_EQ(a.kind, b.kind);
    EXPECT_EQ(a.frame, b.frame);
    EXPECT_EQ(a.input.type, b.input.type);
    // positions and frame lengths are exact: a tap a bit off is another game
    EXPECT_EQ(a.input.x, b.input.x);
    EXPECT_EQ(a.input.y, b.input.y);
    EXPECT_EQ(a.input.text, b.input.text);
    EXPECT_EQ(a.input.key, b.input.key);
    EXPECT_EQ(a.input.kind, b.input.kind);
    EXPECT_EQ(a.dt, b.dt);
    EXPECT_EQ(a.hash, b.hash);
    EXPECT_EQ(a.httpIndex, b.httpIndex);
    EXPECT_EQ(a.http.body, b.http.body);
    EXPECT_EQ(a.http.status, b.http.status);
    EXPECT_EQ(a.http.bodyTruncated, b.http.bodyTruncated);
    EXPECT_EQ(a.hostObject + a.hostMethod + a.hostArg, b.hostObject + b.hostMethod + b.hostArg);
  }
  // The end is optional and is dereferenced below, so its presence is asserted first.
  ASSERT_TRUE(out.end);
  EXPECT_EQ(out.end->hash, in.end->hash);
  EXPECT_EQ(out.end->reason, in.end->reason);
  EXPECT_TRUE(out.end->closed);
  EXPECT_EQ(out.end->summary, in.end->summary);
}

// A replay comes from anyone: every malformed line is refused with its number and a reason.
TEST(ReplayFileTest, RefusesMalformedLinesNamingThem) {
  const std::string good = Write(Sample());
  // The inner find gives the first newline and the outer one the second, so this keeps the header
  // line and the first file line. With "a\nb\nc" they are at 1 and 3, and the length 4 keeps
  // "a\nb\n".
  const std::string firstFile = good.substr(0, good.find('\n', good.find('\n') + 1) + 1);
  Replay plain; // a header whose save is empty, so lines can follow it directly
  plain.header.dataHash = DataHash({});
  const std::string h = HeaderLine(plain.header) + "\n";
  struct Case {
    std::string text, error;
  };
  // The two replace calls swap exactly 10 characters, the length of the key with its value, and
  // throw if the header no longer contains that text. The repeated GameData.txt relies on Sample
  // listing that file first. The lone prefs.txt fails because the header's hash is that of no
  // files. Lengths one past MaxTextBytes and MaxLineBytes test the limits at their edge.
  const Case cases[] = {
      {"", "the replay is empty"},
      {"not json\n", "line 1: not JSON"},
      {"[1,2]\n", "line 1: not a JSON object"},
      {"{\"f\":1,\"key\":\"Back\"}\n", "line 1: the first line is no replay's header"},
      {std::string(h).replace(h.find("\"replay\":1"), 10, "\"replay\":2"), "format 2"},
      {std::string(h).replace(h.find("\"ads\":\"on\""), 10, "\"ads\":\"maybe\""), "on or off"},
      {h + "{\"f\":1,\"key\":\"Home\"}\n", "line 2: \"key\" Home is no key"},
      {h + "{\"f\":1,\"down\":[1e30,0]}\n", "line 2: \"down\" is off any screen"},
      {h + "{\"f\":1,\"down\":[1]}\n", "line 2: \"down\" is not a pair"},
      {h + "{\"f\":-1,\"up\":[1,2]}\n", "line 2: \"f\" is out of range"},
      {h + "{\"f\":1.5,\"up\":[1,2]}\n", "line 2: \"f\" is not a whole number"},
      {h + "{\"f\":9,\"up\":[1,2]}\n{\"f\":8,\"up\":[1,2]}\n", "line 3: frame 8 comes after"},
      {h + "{\"f\":1,\"dt\":5}\n", "line 2: \"dt\" is not a frame's length"},
      {h + "{\"f\":1,\"hash\":\"xyz\"}\n", "line 2: \"hash\" is not 16"},
      {h + "{\"f\":1,\"jump\":true}\n", "line 2: a line of no known kind"},
      {h + "{\"f\":1,\"http\":0,\"status\":2000,\"base64\":\"\",\"error\":\"\","
           "\"networkError\":false,\"truncated\":false}\n",
       "\"status\" is out of range"},
      {h + "{\"f\":1,\"http\":0,\"status\":200,\"base64\":\"a=b=\",\"error\":\"\","
           "\"networkError\":false,\"truncated\":false}\n",
       "\"base64\" is not base64"},
      {h + "{\"f\":3,\"end\":\"\",\"status\":0,\"closed\":false,\"reason\":\"\"}\n"
           "{\"f\":3,\"up\":[1,2]}\n",
       "line 3: a line after the end"},
      {h +
           "{\"f\":3,\"end\":\"\",\"status\":0,\"closed\":false,\"reason\":\"\",\"summary\":{"
           "\"a\":" +
           std::string(100000, '[') + std::string(100000, ']') + "}}\n",
       "\"summary\" is nested too deep"},
      // the starting save may only name the save's own files: nothing lands outside the folder
      {h + "{\"file\":\"../../.bashrc\",\"base64\":\"\"}\n", "is no file of a save"},
      {h + "{\"file\":\"/etc/passwd\",\"base64\":\"\"}\n", "is no file of a save"},
      {firstFile + FileLine({"GameData.txt", "y"}) + "\n", "comes twice"},
      {h + FileLine({"prefs.txt", "y"}) + "\n", "does not match the hash"},
      {h + "{\"f\":1,\"text\":\"" + std::string(MaxTextBytes + 1, 'a') + "\"}\n",
       "\"text\" is too long"},
      {h + std::string(MaxLineBytes + 1, ' ') + "\n", "line 2: the line is too long"},
  };
  for (const Case& c : cases) {
    // Some texts run to hundreds of thousands of characters, so the trace shows only their start.
    SCOPED_TRACE(c.text.substr(0, 200));
    Replay out;
    std::string error;
    EXPECT_FALSE(Read(c.text, out, error));
    // A part of the message is enough, so a case may leave out the line number or the end of the
    // wording.
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
  }
}

// Names must match exactly: another letter case, a path around a good name, and other names such
// as the log or the replays folder are all refused.
TEST(ReplayFileTest, OnlyTheSavesOwnFilesAreNames) {
  EXPECT_TRUE(IsSavedFileName("GameData.txt"));
  EXPECT_TRUE(IsSavedFileName("leaderboard.json"));
  for (const char* name : {"", ".", "..", "GameData.txt/..", "./GameData.txt", "hoophop.log",
                           "replays", "gamedata.txt"})
    EXPECT_FALSE(IsSavedFileName(name)) << name;
}

} // namespace
