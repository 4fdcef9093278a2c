/*
 * Drives the save store through a real file in a temporary directory. A test either fills the
 * store through its setters and saves, or writes raw file text itself; it then loads and compares
 * what the typed reads return. The store's state is static, so NewProcess stands for a restart: it
 * empties memory and keeps the file, which makes later reads prove what was on disk. The error log
 * is checked beside the values, since a read that falls back to its default can be right or wrong
 * depending on whether it was reported.
 */
#include "tests/persistence/save_fixture.h"
#include "tests/support/error_lines.h"

#include <cmath>

namespace {

using engine::Debug;

using GameDataTest = SaveFixture;

// A stand-by record whose values differ from the saved ones, so a read that falls back to it
// cannot pass for a successful load.
std::shared_ptr<Player> NoPlayer() { return std::make_shared<Player>("none", 0, 0, 0, 0); }

TEST_F(GameDataTest, NoFileThenFirstSaveThenNextStartLoadsIt) {
  GameData::Load();
  EXPECT_FALSE(GameData::isLoaded);
  EXPECT_TRUE(GameData::mapGameData.empty());
  EXPECT_EQ(GameData::GetInt("GiftIndex", 4), 4);
  EXPECT_TRUE(GameData::GetBool("Music", true));
  EXPECT_EQ(GameData::Get("BALL_3", std::make_shared<BallModel>(0))->status, 0); // missing: locked

  GameData::SetInt("GiftIndex", 2);
  GameData::Set("Player", std::make_shared<Player>("Ann", 1, 135, 3, 7));
  // ASSERT rather than EXPECT, because everything after the restart depends on this file having
  // been written.
  ASSERT_TRUE(GameData::Save(false));
  ASSERT_TRUE(std::filesystem::exists(path));

  // Memory is dropped here, so the values below can come only from the file. Their defaults, 0 and
  // NoPlayer(), differ from the saved 2 and "Ann".
  NewProcess();
  GameData::Load();
  EXPECT_TRUE(GameData::isLoaded);
  EXPECT_EQ(GameData::GetInt("GiftIndex", 0), 2);
  EXPECT_EQ(*GameData::Get("Player", NoPlayer()), Player("Ann", 1, 135, 3, 7));
  EXPECT_EQ(Debug::ErrorCount(), 0);
}

TEST_F(GameDataTest, WritesTheFileFormatExactly) {
  GameData::SetInt("GiftIndex", 1);
  GameData::SetInt("ToDay", -12);
  GameData::SetBool("Music", true);
  GameData::SetBool("Sound", false);
  GameData::SetString("Note", "plain text, ünïcode");
  GameData::Set("Player", std::make_shared<Player>("", 2, 135, 3, 7));
  GameData::Set("BALL_3", std::make_shared<BallModel>(1));
  GameData::Set("GameInfo", std::make_shared<GameInfoModel>());
  ASSERT_TRUE(GameData::Save(false));
  // Compared as a multiset, so the order of items in the file does not matter, but an item written
  // twice would fail.
  EXPECT_EQ(
      FileItems(),
      (std::multiset<std::string>{
          "Int32 _|_ GiftIndex _|_ 1",
          "Int32 _|_ ToDay _|_ -12",
          "Boolean _|_ Music _|_ True",
          "Boolean _|_ Sound _|_ False",
          "String _|_ Note _|_ plain text, ünïcode",
          R"(Player _|_ Player _|_ {"playerName":"","playerIcon":2,"playerWhistle":135,"playerBallIndex":3,"playerWins":7})",
          R"(BallModel _|_ BALL_3 _|_ {"status":1})",
          R"(GameInfoModel _|_ GameInfo _|_ {"totalScore":0,"totalSaveMe":0,"totalPrefectShoot":0,"totalLoginDay":0,"totalPvPWins":0,"totalPvPTimes":0,"totalPlayTimes":0,"totalWhistle":0,"totalPvPLose":0,"totalUseBall":"","totalTrialBall":0,"totalClick":0,"totalChallenges":0,"singleScore":0})",
      }));
  for (const auto& e :
       std::filesystem::directory_iterator(std::filesystem::path(path).parent_path()))
    EXPECT_EQ(e.path().filename().string().find(".tmp."), std::string::npos)
        << "a save leaves no temporary behind: " << e.path();
}

TEST_F(GameDataTest, ReadsTheFileFormat) {
  // The last item has no final separator; booleans ignore letter case; the file's tags decide.
  WriteFile("Int32 _|_ GiftIndex _|_ 1\n_|_\n"
            "Boolean _|_ Music _|_ true\n_|_\n"
            "Boolean _|_ Sound _|_ FALSE\n_|_\n"
            "Int32 _|_ ToDay _|_ -200\n_|_\n"
            "Player _|_ Player _|_ {\"playerName\":\"Bo\",\"playerIcon\":2,\"playerWhistle\":135,"
            "\"playerBallIndex\":3,\"playerWins\":7}\n_|_\n"
            "String _|_ BALL_3 _|_ {\"status\":1}");
  GameData::Load();
  // Six items went in, so the last one counts even though no separator follows it.
  EXPECT_EQ(GameData::mapGameData.size(), 6u);
  EXPECT_EQ(GameData::GetInt("GiftIndex", 0), 1);
  EXPECT_TRUE(GameData::GetBool("Music", false));
  EXPECT_FALSE(GameData::GetBool("Sound", true));
  EXPECT_EQ(GameData::GetInt("ToDay", 0), -200);
  // The item is tagged String, yet its text is parsed as a record because the caller's default is
  // a BallModel.
  EXPECT_EQ(GameData::Get("BALL_3", std::make_shared<BallModel>(0))->status, 1);
  EXPECT_EQ(*GameData::Get("Player", NoPlayer()), Player("Bo", 2, 135, 3, 7));
  EXPECT_EQ(Debug::ErrorCount(), 0);
}

TEST_F(GameDataTest, PlayerTaggedStringReadsLikeTaggedPlayer) {
  const std::string json =
      R"({"playerName":"Cy","playerIcon":5,"playerWhistle":9,"playerBallIndex":1,"playerWins":0})";
  WriteFile("Player _|_ A _|_ " + json + "\n_|_\nString _|_ B _|_ " + json + "\n_|_\n");
  GameData::Load();
  EXPECT_EQ(GameData::GetString("A", ""), json); // held as text until read as a record
  auto a = GameData::Get("A", NoPlayer());
  auto b = GameData::Get("B", NoPlayer());
  // Dereferenced, so this compares the fields of two separate records; the last check of the test
  // compares the pointers themselves.
  EXPECT_EQ(*a, *b);
  EXPECT_EQ(*a, Player("Cy", 5, 9, 1, 0));
  EXPECT_EQ(GameData::Get("A", NoPlayer()), a) << "later reads return the same shared record";
}

TEST_F(GameDataTest, TypedReadsAnswerOnlyForTheirOwnKind) {
  testing_support::AllowErrorLines({"GetObj Error:"});
  GameData::SetBool("b", true);
  GameData::SetInt("i", 3);
  GameData::SetFloat("f", 1.5f);
  GameData::SetString("s", "3");
  GameData::Set("p", std::make_shared<Player>());
  GameData::Set("d", 2.5);
  // The cast comes before the shift: shifting a 32-bit int by 40 would be undefined.
  GameData::Set("l", int64_t(1) << 40);

  EXPECT_EQ(GameData::GetInt("b", -1), -1);
  EXPECT_EQ(GameData::GetInt("f", -1), -1);
  EXPECT_EQ(GameData::GetInt("s", -1), -1);
  // The stored kind decides, not the number. An int64_t entry answers an int64_t read below, while
  // GetInt gets its default.
  EXPECT_EQ(GameData::GetInt("l", -1), -1);
  EXPECT_TRUE(GameData::GetBool("i", true));
  EXPECT_EQ(GameData::GetFloat("d", -1), -1);
  EXPECT_EQ(GameData::GetString("p", "dflt"), "dflt");
  EXPECT_EQ(GameData::Get("i", std::string("dflt")), "dflt");
  EXPECT_EQ(GameData::Get("l", int64_t(0)), int64_t(1) << 40);
  EXPECT_EQ(GameData::Get("f", 0.0f), 1.5f);
  // A mismatch between simple kinds is an ordinary miss and logs nothing. Checking for zero here
  // also lets the count of 3 below belong entirely to the three record reads.
  EXPECT_EQ(Debug::ErrorCount(), 0);

  // A record read of something that is no record text fails loudly and keeps the value.
  auto dflt = NoPlayer();
  // Shared pointers compare by address, so this demands the caller's own default object back, not
  // an equal copy.
  EXPECT_EQ(GameData::Get("i", dflt), dflt);
  EXPECT_EQ(GameData::Get("s", dflt), dflt); // "3" is JSON, but not an object
  // The entry holds a Player, so asking for a BallModel yields the default with status 7 and logs
  // the third error.
  EXPECT_EQ(GameData::Get("p", std::make_shared<BallModel>(7))->status, 7);
  EXPECT_EQ(Debug::ErrorCount(), 3);
  EXPECT_TRUE(Debug::Contains("GetObj Error:"));
  // The failed record reads above must not have replaced or dropped the stored values.
  EXPECT_EQ(GameData::GetInt("i", 0), 3);
  EXPECT_EQ(GameData::GetString("s", ""), "3");
}

TEST_F(GameDataTest, ADamagedItemCostsOnlyItself) {
  testing_support::AllowErrorLines({"is not a valid", "GetObj Error:", "Invalid data type"});
  const std::string good = "Int32 _|_ GiftIndex _|_ 2\n_|_\nBoolean _|_ Music _|_ False\n_|_\n"
                           "String _|_ BALL_0 _|_ {\"status\":1}\n_|_\n";
  // One damaged item, and a piece of text that the single error it causes must contain.
  struct Case {
    std::string damaged, logged;
  };
  // An item must split into exactly three parts at its separators, so the first three cases fail
  // on their count: 4, 2 and 1. The others have three parts but a value that does not parse:
  // 99999999999 is beyond the 32-bit maximum of 2147483647, and 1.5.2 is a number only up to its
  // second point.
  const Case cases[] = {
      {"String _|_ Name _|_ a _|_ b",
       "Deserialize() Error: String _|_ Name _|_ a _|_ b has 4 element(s)."},
      {"Int32 _|_ Missing", "Deserialize() Error: Int32 _|_ Missing has 2 element(s)."},
      {"garbage", "Deserialize() Error: garbage has 1 element(s)."},
      {"Int32 _|_ ToDay _|_ twelve", "ToDay"},
      {"Int32 _|_ ToDay _|_ 99999999999", "ToDay"},
      {"Boolean _|_ Vibrate _|_ yes", "Vibrate"},
      {"Single _|_ Speed _|_ 1.5.2", "Speed"},
  };
  for (const Case& c : cases) {
    // The damage is tried before and after the good items, so a loader that stops at the first bad
    // item fails, and so does one that throws away what it has already read.
    for (const std::string& file : {c.damaged + "\n_|_\n" + good, good + c.damaged + "\n_|_\n"}) {
      NewProcess();
      // The log is emptied for each file, so the count of 1 below belongs to this case alone.
      Debug::Clear();
      WriteFile(file);
      GameData::Load();
      // Only the three good items may be in the map; the damaged key must not appear with some
      // substitute value.
      EXPECT_EQ(GameData::mapGameData.size(), 3u) << c.damaged;
      EXPECT_EQ(GameData::GetInt("GiftIndex", 0), 2);
      EXPECT_FALSE(GameData::GetBool("Music", true));
      EXPECT_EQ(GameData::Get("BALL_0", std::make_shared<BallModel>(0))->status, 1);
      EXPECT_EQ(Debug::ErrorCount(), 1) << c.damaged;
      EXPECT_TRUE(Debug::Contains(c.logged)) << c.damaged;
    }
  }
}

TEST_F(GameDataTest, DamagedRecordTextKeepsWhatReadsOrGivesTheDefaultAndIsKeptUntilSet) {
  testing_support::AllowErrorLines({"GetObj Error:"});
  // The text breaks off before the whistle's value, so the name is the only complete field.
  const std::string cut = R"({"playerName":"Di","playerWhistle":)";
  const std::string garbage = "no record here";
  WriteFile("String _|_ Player _|_ " + cut + "\n_|_\nString _|_ GameInfo _|_ " + garbage +
            "\n_|_\nInt32 _|_ GiftIndex _|_ 1\n_|_\n");
  GameData::Load();
  // The name still reads; the rest comes from the caller's default.
  auto dflt = std::make_shared<Player>("none", 3, 9, 0, 0);
  // Icon 3 and whistle 9 come from dflt. They are not zero, so fields filled with plain zeros
  // would be noticed.
  EXPECT_EQ(*GameData::Get("Player", dflt), Player("Di", 3, 9, 0, 0));
  EXPECT_TRUE(Debug::Contains("GetObj Error:"));
  // Nothing reads: the default, and the text stays and is saved back until the key is set.
  auto noInfo = std::make_shared<GameInfoModel>();
  EXPECT_EQ(GameData::Get("GameInfo", noInfo), noInfo);
  EXPECT_EQ(GameData::GetString("GameInfo", ""), garbage);
  // Something has to be set, or Save(false) would write nothing and the next check would only see
  // the file the test made.
  GameData::SetInt("GiftIndex", 2);
  ASSERT_TRUE(GameData::Save(false));
  EXPECT_EQ(FileItems().count("String _|_ GameInfo _|_ " + garbage), 1u);

  GameData::Set("GameInfo", std::make_shared<GameInfoModel>());
  ASSERT_TRUE(GameData::Save(false));
  NewProcess();
  GameData::Load();
  EXPECT_EQ(GameData::Get("Player", NoPlayer())->playerName, "Di");
  // Setting the key replaced the unreadable text, so the garbage must be gone after the next save
  // and load.
  EXPECT_EQ(GameData::GetString("GameInfo", "").find(garbage), std::string::npos);
}

TEST_F(GameDataTest, SavesWriteChangesMadeThroughSharedRecords) {
  WriteFile(R"(Player _|_ Player _|_ {"playerName":"Ed","playerWhistle":10})"
            "\n_|_\n");
  GameData::Load();
  auto player = GameData::Get("Player", NoPlayer());
  // Changed through the shared pointer, without a setter, so the store is not told. The save below
  // still returns true but leaves the file alone.
  player->playerWhistle = 25;
  ASSERT_TRUE(GameData::Save(false));
  EXPECT_EQ(FileItems().count(R"(Player _|_ Player _|_ {"playerName":"Ed","playerWhistle":10})"),
            1u)
      << "nothing was set in this process, so nothing is written";

  // Setting any key marks the store changed, and the save then writes the whole map. That carries
  // the whistle of 25 to disk although Player itself was never set.
  GameData::SetBool("Music", false);
  ASSERT_TRUE(GameData::Save(false));
  auto info = std::make_shared<GameInfoModel>();
  GameData::Set("GameInfo", info);
  // Changed after Set: the store holds the same object, not a copy, so the save must pick up 77.
  info->totalScore = 77;
  ASSERT_TRUE(GameData::Save(false));
  EXPECT_TRUE(GameData::hasChanged) << "stays set after a save";

  NewProcess();
  GameData::Load();
  EXPECT_EQ(GameData::Get("Player", NoPlayer())->playerWhistle, 25);
  EXPECT_EQ(GameData::Get("GameInfo", std::make_shared<GameInfoModel>())->totalScore, 77);
}

TEST_F(GameDataTest, LoadRules) {
  testing_support::AllowErrorLines({"An item with the same key has already been added"});
  // Two items of one key: the first stays.
  WriteFile("Int32 _|_ K _|_ 1\n_|_\nInt32 _|_ K _|_ 2\n_|_\n");
  GameData::Load();
  EXPECT_EQ(GameData::GetInt("K", 0), 1);
  EXPECT_TRUE(Debug::Contains("K"));
  EXPECT_EQ(Debug::ErrorCount(), 1);

  // Only the first load that finds the file reads it.
  WriteFile("Int32 _|_ K _|_ 3\n_|_\n");
  // The store is already loaded, so this call must not read the file again: K stays 1 although the
  // file now says 3.
  GameData::Load();
  EXPECT_EQ(GameData::GetInt("K", 0), 1);

  // An empty file marks the store loaded and leaves the map as it was.
  NewProcess();
  GameData::SetInt("Kept", 5);
  // The file exists but holds no items. Load counts as done, and unlike a file with items it does
  // not replace the map.
  WriteFile("");
  GameData::Load();
  EXPECT_TRUE(GameData::isLoaded);
  EXPECT_EQ(GameData::GetInt("Kept", 0), 5);

  // A loaded file replaces what was set before the load; a byte-order mark is not a tag.
  NewProcess();
  GameData::SetInt("Gone", 5);
  WriteFile("\xEF\xBB\xBFInt32 _|_ K _|_ 4\n_|_\n\n_|_\n");
  GameData::Load();
  EXPECT_FALSE(GameData::HasKey("Gone"));
  EXPECT_EQ(GameData::GetInt("K", 0), 4);
}

TEST_F(GameDataTest, RemoveAndHasKey) {
  WriteFile("Int32 _|_ K _|_ 1\n_|_\n");
  GameData::Load();
  EXPECT_TRUE(GameData::HasKey("K"));
  GameData::Remove("K");
  GameData::Remove("never there");
  EXPECT_FALSE(GameData::HasKey("K"));
  // Removing a key does not mark the store changed. The unforced save below therefore leaves K in
  // the file, and only Save(true) writes the removal.
  EXPECT_FALSE(GameData::hasChanged);
  GameData::Save(false);
  EXPECT_EQ(ReadFile(), "Int32 _|_ K _|_ 1\n_|_\n");
  GameData::Save(true);
  EXPECT_EQ(ReadFile(), "") << "a forced save of an empty map writes an empty file";
}

TEST_F(GameDataTest, NumbersOfEveryKindReadBackExactly) {
  // The smallest values are the hard ones for a parser: their magnitude, 2147483648 for 32 bits,
  // does not fit in the positive range.
  GameData::SetInt("i", INT32_MIN);
  GameData::Set("l", INT64_MIN);
  // 0.1f has no exact binary form, so the file must carry enough digits to give back the very same
  // float.
  GameData::SetFloat("f", 0.1f);
  GameData::Set("d", 1e300);
  // INFINITY is a float constant, so Set stores a float and GetFloat can read it back.
  GameData::Set("fi", INFINITY);
  ASSERT_TRUE(GameData::Save(false));
  NewProcess();
  GameData::Load();
  EXPECT_EQ(GameData::GetInt("i", 0), INT32_MIN);
  EXPECT_EQ(GameData::Get("l", int64_t(0)), INT64_MIN);
  EXPECT_EQ(GameData::GetFloat("f", 0), 0.1f);
  EXPECT_EQ(GameData::Get("d", 0.0), 1e300);
  EXPECT_EQ(GameData::GetFloat("fi", 0), INFINITY);
  EXPECT_EQ(Debug::ErrorCount(), 0);
}

// Whatever a player types, once cleaned it saves and loads back as typed.
TEST_F(GameDataTest, CleanedNamesSurviveASaveAndALoad) {
  // The names hold whole and partial separators, control characters, bytes that never occur in
  // UTF-8, quotes and a backslash that JSON must escape, and a letter with a combining accent.
  const std::string names[] = {"a _|_ b",  "x\n_|_\ny",     "tab\there", "\x01\x02",
                               "\xFF\xFE", "\"quoted\" \\", "ends\n_|_", "김민준",
                               "_|_",      " _|_",          "e\xCC\x81"};
  for (const std::string& typed : names) {
    NewProcess();
    Debug::Clear();
    auto player = std::make_shared<Player>(CleanEnteredText(typed), 1, 2, 3, 4);
    GameData::Set("Player", player);
    // The same name is also saved as plain text, where no JSON escaping would hide a separator
    // left in it.
    GameData::SetString("Name", player->playerName);
    GameData::SetInt("GiftIndex", 1);
    ASSERT_TRUE(GameData::Save(false));
    NewProcess();
    GameData::Load();
    // The expected value is the cleaned name held by player, not the typed one.
    EXPECT_EQ(*GameData::Get("Player", NoPlayer()), *player) << typed;
    EXPECT_EQ(GameData::GetString("Name", "?"), player->playerName) << typed;
    EXPECT_EQ(Debug::ErrorCount(), 0) << typed;
  }
}

// Text that slipped past the cleaning: the store refuses to write what would not read back
// and keeps the item the file already holds, so the player keeps the profile.
TEST_F(GameDataTest, AnItemThatWouldNotReadBackKeepsItsSavedValue) {
  // This saved state is what every case below must find again after its refused save.
  GameData::Set("Player", std::make_shared<Player>("Fay", 1, 50, 0, 0));
  GameData::SetString("Note", "fine");
  ASSERT_TRUE(GameData::Save(false));

  struct Case {
    std::string name, note;
  };
  // A note of "ends\n_|_" shows why the end matters: with the item separator after it, the reader
  // would cut at the first separator, right after "ends", and leave "_|_\n" as a stray item. The
  // explicit length 4 keeps the zero byte, at which the plain constructor would stop.
  const Case cases[] = {
      {"bad\x01", "a _|_ b"},
      {"bad\xFF", "ends\n_|_"},
      {"a _|_ b", "x\n_|_\ny"},
      {std::string("nul\0", 4), "fine\n_|_"},
  };
  for (const Case& c : cases) {
    Debug::Clear();
    // From the second case on, this record comes from the load that ended the case before.
    auto player = GameData::Get("Player", NoPlayer());
    player->playerName = c.name;
    // The whistle is valid by itself, but an item is kept or refused whole, so the file must still
    // say 50 afterwards.
    player->playerWhistle = 999;
    GameData::SetString("Note", c.note);
    GameData::SetInt("GiftIndex", 3);
    GameData::SetString("Fresh", c.note); // never saved before: nothing to keep
    // Refusing single items does not fail the save: GiftIndex is written and the result is true.
    ASSERT_TRUE(GameData::Save(false));
    EXPECT_TRUE(Debug::Contains("Invalid data type for key: Player\r\n"));
    EXPECT_TRUE(Debug::Contains("Invalid data type for key: Note\r\n")) << c.note;
    EXPECT_TRUE(Debug::Contains("Invalid data type for key: Fresh\r\n")) << c.note;

    NewProcess();
    Debug::Clear();
    GameData::Load();
    EXPECT_EQ(*GameData::Get("Player", NoPlayer()), Player("Fay", 1, 50, 0, 0));
    EXPECT_EQ(GameData::GetString("Note", "?"), "fine");
    EXPECT_EQ(GameData::GetInt("GiftIndex", 0), 3);
    EXPECT_FALSE(GameData::HasKey("Fresh"));
    EXPECT_EQ(Debug::ErrorCount(), 0) << "the file it wrote loads without an error";
  }
}

TEST_F(GameDataTest, ASaveThatCannotBeWrittenSaysSo) {
  testing_support::AllowErrorLines({"cannot write"});
  GameData::SetInt("GiftIndex", 1);
  // The folder is never created, so the file cannot be opened and the save must report it by its
  // result as well as in the log.
  GameData::fileName = dir + "/missing/GameData.txt";
  EXPECT_FALSE(GameData::Save(false));
  EXPECT_TRUE(Debug::Contains("cannot write"));
}

} // namespace
