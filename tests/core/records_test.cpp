/*
 * Pins down the saved JSON form of the records and the helpers that guard the text and counters
 * put into them. Writing and reading are checked against each other: what the writer accepts must
 * read back equal, and what would not is refused with an error naming the field. CleanEnteredText
 * sits in front of that pair, since its result must be text the writer takes. The used-ball list
 * and the saturating counters are tested on their own, mostly through tables of cases.
 */
#include "core/records.h"

#include <gtest/gtest.h>
#include <limits>

namespace {

TEST(Records, ConstructorsFillFieldsInTableOrder) {
  EXPECT_EQ(Player(), Player("", 0, 0, 0, 0));
  Player p("Ann", 1, 2, 3, 4);
  EXPECT_EQ(p.playerName, "Ann");
  EXPECT_EQ(p.playerIcon, 1);
  EXPECT_EQ(p.playerWhistle, 2);
  EXPECT_EQ(p.playerBallIndex, 3);
  EXPECT_EQ(p.playerWins, 4);

  // Each argument has its own value, so two swapped fields of the same type would show. The tenth,
  // the only string, is left out of the counters and checked separately.
  GameInfoModel g(1, 2, 3, 4, 5, 6, 7, 8, 9, "#0", 11, 12, 13, 14);
  std::vector<int> counters{
      g.totalScore,    g.totalSaveMe,     g.totalPrefectShoot, g.totalLoginDay, g.totalPvPWins,
      g.totalPvPTimes, g.totalPlayTimes,  g.totalWhistle,      g.totalPvPLose,  g.totalTrialBall,
      g.totalClick,    g.totalChallenges, g.singleScore};
  EXPECT_EQ(counters, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 12, 13, 14}));
  EXPECT_EQ(g.totalUseBall, "#0");
  EXPECT_EQ(GameInfoModel(), GameInfoModel(0, 0, 0, 0, 0, 0, 0, 0, 0, "", 0, 0, 0, 0));
  EXPECT_EQ(BallModel().status, 0);
  EXPECT_EQ(BallModel(1).status, 1);
}

TEST(Records, WriterGivesTheSavedFormExactly) {
  std::string out, error;
  ASSERT_TRUE(WriteRecordJson(Player("", 2, 135, 3, 7), out, error));
  // The whole string is compared, so key order, the lack of spaces and the presence of empty or
  // zero fields are all part of the saved form.
  EXPECT_EQ(
      out,
      R"({"playerName":"","playerIcon":2,"playerWhistle":135,"playerBallIndex":3,"playerWins":7})");
  ASSERT_TRUE(WriteRecordJson(GameInfoModel(1, 2, 3, 4, 5, 6, 7, 8, -9, "#0#3", 11, 12, 13, 14),
                              out, error));
  EXPECT_EQ(out, R"({"totalScore":1,"totalSaveMe":2,"totalPrefectShoot":3,"totalLoginDay":4,)"
                 R"("totalPvPWins":5,"totalPvPTimes":6,"totalPlayTimes":7,"totalWhistle":8,)"
                 R"("totalPvPLose":-9,"totalUseBall":"#0#3","totalTrialBall":11,"totalClick":12,)"
                 R"("totalChallenges":13,"singleScore":14})");
  ASSERT_TRUE(WriteRecordJson(BallModel(1), out, error));
  EXPECT_EQ(out, R"({"status":1})");
}

TEST(Records, WriterEscapesOnlyTheGivenCharactersAndReadsBack) {
  struct Case {
    std::string name, written;
  };
  const Case cases[] = {
      {"\b\t\n\f\r", R"(\b\t\n\f\r)"},
      {"say \"hi\" \\o/", R"(say \"hi\" \\o/)"},
      {"Zoë 김민준 サトウ", "Zoë 김민준 サトウ"}, // non-ASCII is written as it is
      {"del\x7F", "del\x7F"},
      {"a/b <x> 'q'", "a/b <x> 'q'"},
  };
  for (const Case& c : cases) {
    std::string out, error;
    ASSERT_TRUE(WriteRecordJson(Player(c.name, 0, 0, 0, 0), out, error)) << error;
    EXPECT_EQ(
        out, "{\"playerName\":\"" + c.written +
                 "\",\"playerIcon\":0,\"playerWhistle\":0,\"playerBallIndex\":0,\"playerWins\":0}");
    Player back;
    ASSERT_TRUE(ReadRecordJson(out, back, error)) << error;
    EXPECT_EQ(back.playerName, c.name);
  }
}

TEST(Records, WriterRefusesTextThatWouldNotReadBack) {
  // In order: two control characters, an embedded NUL, a byte UTF-8 never uses, an overlong NUL,
  // an encoded surrogate, a cut-off sequence and a code point above U+10FFFF. The explicit length
  // 5 matters: built from the bare literal, the string would end at the NUL as a valid "nul".
  const std::vector<std::string> texts{
      "a\x01z",       "\x1F",     std::string("nul\0x", 5), "\xFF", "\xC0\x80",
      "\xED\xA0\x80", "\xE3\x81", "\xF4\x90\x80\x80"};
  for (const std::string& text : texts) {
    std::string out = "untouched", error;
    EXPECT_FALSE(WriteRecordJson(Player(text, 0, 0, 0, 0), out, error)) << text;
    EXPECT_NE(error.find("playerName"), std::string::npos) << error;
    EXPECT_EQ(out, "untouched");
    // The same text in another record's string field must be refused too, so the check is not tied
    // to playerName.
    GameInfoModel g;
    g.totalUseBall = text;
    EXPECT_FALSE(WriteRecordJson(g, out, error));
  }
}

TEST(Records, ReaderKeepsDefaultsAndRejectsWrongKinds) {
  struct Case {
    const char* json;
    bool ok;
    Player expected;
  };
  const Player none;
  // Unknown keys are skipped, and null leaves a string at its default but is refused for an
  // integer. Integers must be written as such, so 2.0 fails although it is whole, and they must
  // fit 32 bits: -2147483648 passes, while 2147483648 fails. The last case fails for the second
  // object after the first, not for its unknown key.
  const Case cases[] = {
      {"{}", true, none},
      {R"({"playerIcon":4})", true, Player("", 4, 0, 0, 0)},
      {R"({"playerName":null,"playerWins":-2147483648})", true, Player("", 0, 0, 0, INT32_MIN)},
      {R"({"playerName":"\u00e9\ud83c\udfc0","extra":[1,2],"playerWhistle":5})", true,
       Player("é🏀", 0, 5, 0, 0)},
      {" {\"playerBallIndex\" : 3 } ", true, Player("", 0, 0, 3, 0)},
      {R"({"playerIcon":"4"})", false, none},
      {R"({"playerIcon":1.5})", false, none},
      {R"({"playerIcon":2.0})", false, none},
      {R"({"playerIcon":null})", false, none},
      {R"({"playerIcon":2147483648})", false, none},
      {R"({"playerIcon":-2147483649})", false, none},
      {R"({"playerIcon":18446744073709551615})", false, none},
      {R"({"playerName":7})", false, none},
      {R"({"playerName":"a)", false, none},
      {"{\"playerName\":\"\xFF\"}", false, none},
      {"{\"playerName\":\"a\x01\"}", false, none},
      {"[1]", false, none},
      {"\"text\"", false, none},
      {"", false, none},
      {R"({"status":1} {})", false, none},
  };
  for (const Case& c : cases) {
    // The filled-in start value tells two rules apart. On success, absent fields take their
    // defaults, so {"playerIcon":4} gives 4 and zeros, not 4 and nines; on failure nothing is
    // changed, even if some fields were readable.
    Player out("keep", 9, 9, 9, 9);
    std::string error;
    EXPECT_EQ(ReadRecordJson(c.json, out, error), c.ok) << c.json;
    if (c.ok) {
      EXPECT_EQ(out, c.expected) << c.json;
    } else {
      EXPECT_FALSE(error.empty()) << c.json;
      EXPECT_EQ(out, Player("keep", 9, 9, 9, 9)) << c.json;
    }
  }
  GameInfoModel g;
  std::string error;
  ASSERT_TRUE(ReadRecordJson(R"({"totalUseBall":"#1","singleScore":3})", g, error));
  EXPECT_EQ(g, GameInfoModel(0, 0, 0, 0, 0, 0, 0, 0, 0, "#1", 0, 0, 0, 3));
  BallModel b;
  // A boolean is not taken as 0 or 1.
  EXPECT_FALSE(ReadRecordJson(R"({"status":true})", b, error));
  EXPECT_NE(error.find("status"), std::string::npos);
}

TEST(Records, TrackEventNames) {
  EXPECT_EQ(TrackEventIDName(TrackEventID::VideoAd), "VideoAd");
  EXPECT_EQ(TrackEventIDName(TrackEventID::GameMode), "GameMode");
  EXPECT_EQ(int(TrackEventID::VideoAd), 0);
  EXPECT_EQ(int(TrackEventID::GameMode), 1);
  EXPECT_EQ(TrackEventIDName(TrackEventID(7)), "7");
}

TEST(Records, CleanEnteredText) {
  struct Case {
    std::string in, out;
  };
  // Each undecodable byte becomes one U+FFFD, so a cut-off pair gives two. The separator is " _|_
  // " with both spaces, which is why a bare "_|_" stays. Removal must repeat: "x  _| _|_ _ y"
  // first becomes "x  _|_ y", which holds a new separator, and then "x y".
  const Case cases[] = {
      {"Alice", "Alice"},
      {"김민준 サトウ Zoë", "김민준 サトウ Zoë"},
      {"Al\x01i\tce\n\r", "Alice"},
      {"\x7F\xC2\x85x", "x"},                                   // DEL and the C1 control NEL
      {"a\xFFz", "a\xEF\xBF\xBDz"},                             // invalid byte
      {"\xE3\x81", "\xEF\xBF\xBD\xEF\xBF\xBD"},                 // cut-off sequence
      {"\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"}, // encoded surrogate
      {"a _|_ b", "ab"},
      {"a\n_|_\nb", "a_|_b"},
      {"x  _| _|_ _ y", "x y"}, // removing one separator joins another
      {" _|_  _|_ ", ""},
      {"_|_", "_|_"},
  };
  for (const Case& c : cases) {
    std::string cleaned = CleanEnteredText(c.in);
    EXPECT_EQ(cleaned, c.out) << c.in;
    // Cleaning twice must equal cleaning once, which fails if a joined-up separator is left
    // behind.
    EXPECT_EQ(CleanEnteredText(cleaned), cleaned);
    std::string json, error;
    EXPECT_TRUE(WriteRecordJson(Player(cleaned, 0, 0, 0, 0), json, error)) << error;
  }
}

TEST(Records, UsedBallList) {
  struct Case {
    const char* list;
    int count;
    std::vector<int> present, absent;
  };
  // The absent numbers catch plain substring searches: "#30" contains "#3" but not ball 3, and
  // "#0#4#7" does not hold ball 47.
  const Case cases[] = {
      {"", 0, {}, {0, 3}},      {"#0", 1, {0}, {3, 30}},        {"#0#3", 2, {0, 3}, {30, 1}},
      {"#30", 1, {30}, {3, 0}}, {"#0#4#7", 3, {0, 4, 7}, {47}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CountUsedBalls(c.list), c.count) << c.list;
    for (int ball : c.present)
      EXPECT_TRUE(HasUsedBall(c.list, ball)) << c.list << " " << ball;
    for (int ball : c.absent)
      EXPECT_FALSE(HasUsedBall(c.list, ball)) << c.list << " " << ball;
  }
  std::string list;
  AddUsedBall(list, 0);
  AddUsedBall(list, 3);
  // Adding ball 0 again changes nothing, so the list keeps the order of first use and its count is
  // of distinct balls.
  AddUsedBall(list, 0);
  AddUsedBall(list, 30);
  EXPECT_EQ(list, "#0#3#30");
}

} // namespace

namespace {

TEST(SaturatingAddTest, CountersStopAtThe32BitLimits) {
  constexpr int Max = std::numeric_limits<int>::max(), Min = std::numeric_limits<int>::min();
  struct Case {
    int counter, amount, expected;
  };
  // Max - 5 plus 100 must clamp to Max; computed as a plain int sum it would overflow, which is
  // undefined in C++. The last case shows that a counter at its limit is not stuck there and can
  // still move back.
  const Case cases[] = {
      {5, 1, 6},           {Max - 1, 1, Max}, {Max, 1, Max},  {Max, 10, Max},
      {Max - 5, 100, Max}, {0, -1, -1},       {Min, -1, Min}, {Max, -1, Max - 1},
  };
  for (const Case& c : cases) {
    // SaturatingAdd changes its argument in place, so it works on a copy and the case keeps its
    // start value for the message.
    int counter = c.counter;
    SaturatingAdd(counter, c.amount);
    EXPECT_EQ(counter, c.expected) << c.counter << " + " << c.amount;
  }
}

} // namespace
