// Nothing the player saved is lost: a save file that cannot be read is never written over, and
// items the load could not read are kept in a copy beside the file before a save drops them.
#include "engine/storage.h"
#include "tests/persistence/save_fixture.h"
#include "tests/support/error_lines.h"

#include <functional>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

using engine::Debug;
using engine::Storage;
namespace fs = std::filesystem;

using DamagedSaveTest = SaveFixture;

// The fallback handed to Get. As the rows below show, the arguments start with name, icon and
// whistle and end with wins, so a zero there means the field was not read.
std::shared_ptr<Player> Fresh() { return std::make_shared<Player>("", 0, 0, 0, 0); }

// Binary mode keeps NUL and invalid bytes as they are, for exact comparison. A missing file reads
// as an empty string, so a copy that was never made fails the equality checks.
std::string ReadAll(const std::string& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST_F(DamagedSaveTest, AFileThatCannotBeReadIsNeverWrittenOver) {
  testing_support::AllowErrorLines({"cannot read"});
  struct Case {
    const char* name;
    // spoil makes a good file unreadable; mend undoes that where needed and is null otherwise.
    std::function<void(const std::string&)> spoil, mend;
  };
  std::vector<Case> cases = {
      {"larger than any save",
       [](const std::string& p) { fs::resize_file(p, Storage::MaxReadBytes + 10); }, nullptr},
  };
  if (geteuid() != 0) // root reads everything
    cases.push_back({"no permission", [](const std::string& p) { chmod(p.c_str(), 0); },
                     [](const std::string& p) { chmod(p.c_str(), 0600); }});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NewProcess();
    Debug::Clear();
    // The content itself is a valid record, so a failed load comes from what spoil does next.
    WriteFile("Int32 _|_ GiftIndex _|_ 2\n_|_\n");
    c.spoil(path);
    // Taken after spoil, so the padding counts. Reading the size needs no read permission on the
    // file, so this works at mode 0 as well.
    const auto before = fs::file_size(path);
    GameData::Load();
    EXPECT_FALSE(GameData::isLoaded) << "a later start tries again";
    EXPECT_TRUE(GameData::isWriteBlocked);
    EXPECT_TRUE(Storage::HasSaveProblem()) << "the player is told";
    EXPECT_EQ(Debug::ErrorCount(), 1);
    EXPECT_TRUE(Debug::Contains("cannot read " + path));

    // The game plays on with defaults in memory, and every save leaves the file alone.
    GameData::Set("Player", std::make_shared<Player>("New", 0, 5, 0, 0));
    EXPECT_FALSE(GameData::Save(false));
    EXPECT_FALSE(GameData::Save(true));
    // A refused save must not discard what is in memory: 5 is the value just set, while the
    // fallback would give 0.
    EXPECT_EQ(GameData::Get("Player", Fresh())->playerWhistle, 5);
    // Calling an empty std::function throws, hence the test for null.
    if (c.mend) c.mend(path);
    EXPECT_EQ(fs::file_size(path), before);
    EXPECT_EQ(Debug::ErrorCount(), 1) << "said once, not at every save";
  }
}

TEST_F(DamagedSaveTest, ADamagedRecordKeepsEveryFieldThatStillReadsAndTheFileGoesAside) {
  testing_support::AllowErrorLines({"Deserialize() Error", "GetObj Error:"});
  const std::string good = "Int32 _|_ GiftIndex _|_ 2\n_|_\n";
  struct Case {
    const char* name;
    // A std::string because one row holds a NUL. That row passes its length, 56, since a plain
    // literal would be cut at the NUL.
    std::string player;
    Player kept; // what the game goes on with
  };
  // Damage costs the field it hits, not the record. With 1#5 the whistle falls to 0, yet the wins
  // after it still read 7. 99999999999 does not fit an int and gives 0 rather than a clamped
  // value, and the string "135" is not converted. In names, the byte FF becomes the replacement
  // character EF BF BD, and a NUL is dropped.
  const Case cases[] = {
      {"an invalid byte in the name",
       "{\"playerName\":\"Ann\xFF\",\"playerIcon\":1,\"playerWhistle\":135,\"playerWins\":7}",
       Player("Ann\xEF\xBF\xBD", 1, 135, 0, 7)},
      {"a NUL in the name",
       std::string("{\"playerName\":\"A\0nn\",\"playerIcon\":1,\"playerWhistle\":135}", 56),
       Player("Ann", 1, 135, 0, 0)},
      {"one flipped bit in a number",
       R"({"playerName":"Ann","playerIcon":1,"playerWhistle":1#5,"playerWins":7})",
       Player("Ann", 1, 0, 0, 7)},
      {"one flipped bit in a member name",
       R"({"playerName":"Ann","playerIcon":1,"playerWhistle":135,"playerWins":7,"playerBallIndex"?3})",
       Player("Ann", 1, 135, 0, 7)},
      {"a number out of range", R"({"playerName":"Ann","playerWhistle":99999999999})",
       Player("Ann", 0, 0, 0, 0)},
      {"a member of the wrong type", R"({"playerName":"Ann","playerWhistle":"135"})",
       Player("Ann", 0, 0, 0, 0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NewProcess();
    Debug::Clear();
    // Clears the last round's copy, so the one read below can come from this round alone.
    fs::remove(path + ".damaged");
    const std::string original = "Player _|_ Player _|_ " + c.player + "\n_|_\n" + good;
    WriteFile(original);
    GameData::Load();
    auto player = GameData::Get("Player", Fresh());
    EXPECT_EQ(*player, c.kept);
    EXPECT_TRUE(GameData::progressUnread) << "the player is told";

    // The first save writes the record as it now is: the file as it was is kept first.
    GameData::SetInt("GiftIndex", 3);
    ASSERT_TRUE(GameData::Save(false));
    const std::string kept = ReadAll(path + ".damaged");
    EXPECT_EQ(kept, original) << "the damaged record is in the copy";
    EXPECT_TRUE(Debug::Contains("could not be read (Player)"));
    // The save writes the record anew from memory, so the damaged text now survives in the copy
    // alone.
    EXPECT_EQ(ReadFile().find(c.player), std::string::npos);
    ASSERT_TRUE(GameData::Save(false));
    // A second copy would have been taken from the already rewritten file and put it in place of
    // the original.
    EXPECT_EQ(ReadAll(path + ".damaged"), kept) << "one copy for what was lost, not one a save";
    NewProcess();
    GameData::Load();
    EXPECT_EQ(*GameData::Get("Player", Fresh()), c.kept) << "what was kept saves and loads";
  }
}

TEST_F(DamagedSaveTest, ItemsDroppedAtLoadAreKeptAtTheFirstSaveAndTheLastThreeCopiesStay) {
  testing_support::AllowErrorLines({"is not a valid Int32"});
  // The copies are left in place between runs, so four damaged loads compete for three places.
  for (int run = 1; run <= 4; ++run) {
    NewProcess();
    Debug::Clear();
    // GiftIndex carries the run number, which later tells the copies apart; "twelve" makes ToDay
    // the item that is dropped.
    const std::string original = "Int32 _|_ GiftIndex _|_ " + std::to_string(run) +
                                 "\n_|_\nInt32 _|_ ToDay _|_ twelve\n_|_\n";
    WriteFile(original);
    GameData::Load();
    EXPECT_EQ(GameData::GetInt("GiftIndex", 0), run);
    GameData::SetBool("Music", false);
    ASSERT_TRUE(GameData::Save(false));
    EXPECT_EQ(ReadAll(path + ".damaged"), original) << "run " << run;
    EXPECT_TRUE(Debug::Contains("could not be read (ToDay)"));
  }
  // Older copies move up one number at a time: after run 4, .damaged holds 4, .damaged.1 holds 3
  // and .damaged.2 holds 2. Run 1 has fallen off the end.
  EXPECT_NE(ReadAll(path + ".damaged.1").find("GiftIndex _|_ 3"), std::string::npos);
  EXPECT_NE(ReadAll(path + ".damaged.2").find("GiftIndex _|_ 2"), std::string::npos);
  EXPECT_FALSE(fs::exists(path + ".damaged.3"));

  // A clean file makes no copy.
  NewProcess();
  // Run 4 left a copy here, which would hide whether the undamaged file made one.
  fs::remove(path + ".damaged");
  WriteFile("Int32 _|_ GiftIndex _|_ 9\n_|_\n");
  GameData::Load();
  GameData::SetInt("GiftIndex", 10);
  ASSERT_TRUE(GameData::Save(false));
  EXPECT_FALSE(fs::exists(path + ".damaged"));
}

TEST_F(DamagedSaveTest, NoSaveWhenTheCopyCannotBeMade) {
  testing_support::AllowErrorLines({"is not a valid Int32", "cannot"});
  WriteFile("Int32 _|_ GiftIndex _|_ 1\n_|_\nInt32 _|_ ToDay _|_ twelve\n_|_\n");
  GameData::Load();
  // A file cannot be renamed over a directory, and the inner one keeps a plain remove from
  // clearing the place. All three names are taken, so moving older copies along does not free one
  // either.
  for (const char* taken : {".damaged", ".damaged.1", ".damaged.2"}) // the copies' places
    fs::create_directories(path + taken + "/inner");
  GameData::SetInt("GiftIndex", 5);
  // Without a copy, writing would destroy the last trace of ToDay, so the save gives up even
  // though GiftIndex has changed.
  EXPECT_FALSE(GameData::Save(false));
  EXPECT_NE(ReadFile().find("twelve"), std::string::npos) << "the damaged item is still on disk";
  EXPECT_TRUE(Storage::HasSaveProblem());
}

} // namespace
