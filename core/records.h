// The saved records: the player's profile, the lifetime statistics and the lock state of one
// ball, with their JSON form in the save file, and the analytics event ids.
#pragma once

#include <string>
#include <string_view>

/// A player's profile: the local player (saved as "Player") or the opponent of a battle.
struct Player {
  std::string playerName; // empty until the player picks one
  int playerIcon = 0;     // avatar number, from 0
  int playerWhistle = 0;  // whistles owned, the game's currency
  int playerBallIndex = 0;
  int playerWins = 0;

  Player() = default;
  Player(std::string playerName, int playerIcon, int playerWhistle, int playerBallIndex,
         int playerWins);
  bool operator==(const Player&) const = default;
};

/// Counters over the whole life of the install (saved as "GameInfo").
struct GameInfoModel {
  int totalScore = 0;
  int totalSaveMe = 0;
  int totalPrefectShoot = 0;
  int totalLoginDay = 0;
  int totalPvPWins = 0;
  int totalPvPTimes = 0;
  int totalPlayTimes = 0;
  int totalWhistle = 0;
  int totalPvPLose = 0;
  std::string totalUseBall; // "#0#3": every distinct ball started with, each after a '#'
  int totalTrialBall = 0;
  int totalClick = 0;
  int totalChallenges = 0;
  int singleScore = 0; // the current or latest game's score

  GameInfoModel() = default;
  GameInfoModel(int totalScore, int totalSaveMe, int totalPrefectShoot, int totalLoginDay,
                int totalPvPWins, int totalPvPTimes, int totalPlayTimes, int totalWhistle,
                int totalPvPLose, std::string totalUseBall, int totalTrialBall, int totalClick,
                int totalChallenges, int singleScore);
  bool operator==(const GameInfoModel&) const = default;
};

/// Whether one ball is owned (saved as "BALL_" + its catalogue index).
struct BallModel {
  int status = 0; // 0 locked, 1 unlocked

  BallModel() = default;
  explicit BallModel(int status);
  bool operator==(const BallModel&) const = default;
};

/// The analytics events; the host receives the enumerator's name.
enum class TrackEventID { VideoAd = 0, GameMode = 1 };

/// "VideoAd" or "GameMode"; the number in decimal for any other value.
std::string TrackEventIDName(TrackEventID id);

// --- JSON form in the save file ---------------------------------------------------------------

/// Reads a record from its JSON text. Members missing from the text keep their defaults and
/// unknown members are ignored; text that is not JSON, not an object, or a member of the wrong
/// kind (or an integer outside 32 bits) fails with a description in `error`, `out` untouched.
/// A text member may be null (an absent text), which reads as empty.
bool ReadRecordJson(std::string_view json, Player& out, std::string& error);
bool ReadRecordJson(std::string_view json, GameInfoModel& out, std::string& error);
bool ReadRecordJson(std::string_view json, BallModel& out, std::string& error);

/// Reads what can still be read of a record whose JSON text does not read whole (a bad byte, a
/// flipped bit), member by member: a member found by its exact name whose value reads cleanly is
/// taken, a text cleaned as typed text is (CleanEnteredText); every other field keeps its value
/// in `out`. Returns the number of members taken.
int RecoverRecordJson(std::string_view json, Player& out);
int RecoverRecordJson(std::string_view json, GameInfoModel& out);
int RecoverRecordJson(std::string_view json, BallModel& out);

/// Writes the record as the save file holds it: one object, no whitespace, members in field
/// order; in texts only \b \t \n \f \r, the quote and the backslash are escaped. Fails, with a
/// description in `error`, when a text holds something that could not be read back: invalid
/// UTF-8 or another control character.
bool WriteRecordJson(const Player& record, std::string& out, std::string& error);
bool WriteRecordJson(const GameInfoModel& record, std::string& out, std::string& error);
bool WriteRecordJson(const BallModel& record, std::string& out, std::string& error);

// --- Text entering the game -------------------------------------------------------------------

/// Cleans text typed by the player or received from the network before it goes into a record:
/// drops control characters, replaces invalid UTF-8 with U+FFFD and removes the save file's
/// separators (" _|_ ", "\n_|_\n"). What it returns always saves and loads back unchanged.
std::string CleanEnteredText(std::string_view text);

// --- Counters ---------------------------------------------------------------------------------

/// Adds to a saved counter (whistles, wins, play counts), stopping at the largest or smallest
/// 32-bit value instead of overflowing: a counter that wrapped would turn negative in the save.
void SaturatingAdd(int& counter, int amount);

// --- totalUseBall -----------------------------------------------------------------------------

/// Number of balls in the list: the pieces between '#' minus the leading one; 0 when empty.
int CountUsedBalls(std::string_view totalUseBall);
/// Whether one piece of the list is exactly the ball's index in decimal (3 in "#0#3", 30 not).
bool HasUsedBall(std::string_view totalUseBall, int ballIndex);
/// The same for an index given as text: one piece must equal it exactly.
bool HasUsedBall(std::string_view totalUseBall, std::string_view index);
/// Appends "#" + the index unless the ball is already listed.
void AddUsedBall(std::string& totalUseBall, int ballIndex);
