// A save interrupted by the process being killed must leave a file that loads, holding either
// the previous save or the new one in full.
#include "tests/persistence/save_fixture.h"

#include <csignal>
#include <random>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using engine::Debug;

constexpr int Balls = 12;

// Every item carries the number of the save that wrote it. The filler makes a save long enough
// for kills to land inside the write.
std::string Filler(int generation) { return std::string(32 * 1024, char('a' + generation % 26)); }

void SetGeneration(int g) {
  GameData::SetInt("Gen", g);
  GameData::SetInt("GiftIndex", g);
  GameData::SetBool("Music", g % 2 == 0);
  GameData::SetString("Filler", Filler(g));
  GameData::Set("Player", std::make_shared<Player>("P" + std::to_string(g), 1, g, 0, 0));
  auto info = std::make_shared<GameInfoModel>();
  info->totalScore = g;
  info->totalUseBall = '#' + std::to_string(g);
  GameData::Set("GameInfo", info);
  for (int i = 0; i < Balls; ++i)
    GameData::Set("BALL_" + std::to_string(i), std::make_shared<BallModel>((g + i) % 2));
}

[[noreturn]] void SaveForever(const std::string& dir) {
  alarm(10); // never outlive a test run that went wrong
  GameData::ResetForTests();
  GameData::SetDataDirForTests(dir);
  GameData::Load();
  for (int g = GameData::GetInt("Gen", 0) + 1;; ++g) {
    SetGeneration(g);
    GameData::Save(false);
  }
}

// Checks that every item of the loaded file belongs to one save, and returns its number.
int LoadedGeneration() {
  int g = GameData::GetInt("Gen", -1);
  EXPECT_GT(g, 0);
  EXPECT_EQ(GameData::mapGameData.size(), size_t(6 + Balls));
  EXPECT_EQ(GameData::GetInt("GiftIndex", -1), g);
  EXPECT_EQ(GameData::GetBool("Music", g % 2 != 0), g % 2 == 0);
  EXPECT_TRUE(GameData::GetString("Filler", "") == Filler(g)) << "the filler of another save";
  EXPECT_EQ(*GameData::Get("Player", std::make_shared<Player>()),
            Player("P" + std::to_string(g), 1, g, 0, 0));
  auto info = GameData::Get("GameInfo", std::make_shared<GameInfoModel>());
  EXPECT_EQ(info->totalScore, g);
  EXPECT_EQ(info->totalUseBall, "#" + std::to_string(g));
  for (int i = 0; i < Balls; ++i)
    EXPECT_EQ(GameData::Get("BALL_" + std::to_string(i), std::make_shared<BallModel>(-1))->status,
              (g + i) % 2);
  return g;
}

using SaveCrashTest = SaveFixture;

TEST_F(SaveCrashTest, KilledMidSaveLeavesTheOldFileOrTheNewOne) {
  constexpr int Rounds = 150;
  std::mt19937 random(20240611);
  std::uniform_int_distribution<int> delayUs(200, 8000);
  int lastGeneration = 0, tornTemporaries = 0;
  for (int round = 0; round < Rounds; ++round) {
    pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) SaveForever(dir);
    // The first saver is left to finish one save, however slow the disk, so there is an old
    // file for every later kill to threaten.
    for (int waited = 0; round == 0 && !std::filesystem::exists(path) && waited < 5000; ++waited)
      usleep(1000);
    usleep(useconds_t(delayUs(random)));
    kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
        << "the saver stopped by itself";

    for (const auto& entry : std::filesystem::directory_iterator(dir))
      if (entry.path().filename().string().rfind("GameData.txt.tmp.", 0) == 0) {
        ++tornTemporaries; // a kill during a write; a started game clears these
        std::filesystem::remove(entry.path());
      }
    ASSERT_TRUE(std::filesystem::exists(path)) << "no save file after round " << round;
    NewProcess();
    Debug::Clear();
    GameData::Load();
    ASSERT_TRUE(GameData::isLoaded) << "round " << round;
    ASSERT_EQ(Debug::ErrorCount(), 0) << "round " << round;
    int g = LoadedGeneration();
    ASSERT_FALSE(HasFailure()) << "round " << round << ", save " << g;
    ASSERT_GE(g, lastGeneration);
    lastGeneration = g;
  }
  EXPECT_GT(lastGeneration, 0) << "no save ever finished";
  RecordProperty("saves", lastGeneration);
  RecordProperty("killsDuringAWrite", tornTemporaries);
}

} // namespace
