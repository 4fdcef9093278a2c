#include "engine/log.h"
#include "engine/preferences.h"
#include "engine/storage.h"
#include "tests/support/error_lines.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

using engine::Debug;
using engine::PlayerPrefs;
using engine::Storage;

class StorageTest : public ::testing::Test {
protected:
  void SetUp() override {
    char pattern[] = "/tmp/hoophop-storage-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir = pattern;
    Debug::SetEcho(false);
    Debug::Clear();
    ASSERT_TRUE(Storage::SetDataDir(dir));
    PlayerPrefs::ResetForTests();
  }
  void TearDown() override {
    PlayerPrefs::ResetForTests();
    std::filesystem::remove_all(dir);
  }
  std::string dir;
};

TEST_F(StorageTest, DataDirIsCreatedAndKeptWithoutTrailingSlash) {
  testing_support::AllowErrorLines({"Storage::SetDataDir:"});
  const std::string nested = dir + "/a/b/c/";
  ASSERT_TRUE(Storage::SetDataDir(nested));
  EXPECT_TRUE(std::filesystem::is_directory(nested));
  EXPECT_EQ(Storage::DataDir(), dir + "/a/b/c");

  std::ofstream(dir + "/plain") << "x";
  EXPECT_FALSE(Storage::SetDataDir(dir + "/plain/sub")); // a file is in the way
  EXPECT_FALSE(Storage::SetDataDir(""));
  EXPECT_EQ(Storage::DataDir(), dir + "/a/b/c") << "a failed change keeps the old directory";
  EXPECT_EQ(Debug::ErrorCount(), 2);
}

TEST_F(StorageTest, AtomicWritesReplaceTheWholeFile) {
  const std::string file = dir + "/f.txt";
  const std::string binary("a\0b\n\xFF\r\n", 7);
  for (const std::string& text :
       {std::string(100000, 'x'), binary, std::string("short"), std::string()}) {
    ASSERT_TRUE(Storage::WriteFileAtomic(file, text));
    std::string back = "stale";
    ASSERT_TRUE(Storage::ReadWholeFile(file, back));
    EXPECT_EQ(back, text);
    EXPECT_TRUE(Storage::FileExists(file));
    EXPECT_FALSE(std::filesystem::exists(file + ".tmp"));
  }
  // A temporary left behind by a crash does not get in the way.
  std::ofstream(file + ".tmp") << "torn";
  ASSERT_TRUE(Storage::WriteFileAtomic(file, "new"));
  std::string back;
  ASSERT_TRUE(Storage::ReadWholeFile(file, back));
  EXPECT_EQ(back, "new");
}

TEST_F(StorageTest, FailuresAreReportedAndLeaveTheOldFile) {
  testing_support::AllowErrorLines({"Storage: cannot"});
  const std::string file = dir + "/keep.txt";
  ASSERT_TRUE(Storage::WriteFileAtomic(file, "old"));
  std::string out = "stale";
  EXPECT_FALSE(Storage::ReadWholeFile(dir + "/absent.txt", out));
  EXPECT_EQ(out, "");
  EXPECT_FALSE(Storage::FileExists(dir + "/absent.txt"));
  EXPECT_FALSE(Storage::FileExists(dir)) << "a directory is not a file";

  EXPECT_FALSE(Storage::WriteFileAtomic(dir + "/no/such/dir/f.txt", "x"));
  EXPECT_EQ(Debug::ErrorCount(), 1);
  // The rename cannot replace a directory: the write fails and cleans up after itself.
  std::filesystem::create_directories(dir + "/occupied/inner");
  EXPECT_FALSE(Storage::WriteFileAtomic(dir + "/occupied", "x"));
  EXPECT_FALSE(std::filesystem::exists(dir + "/occupied.tmp"));
  if (geteuid() != 0) { // root writes anywhere
    chmod(dir.c_str(), 0500);
    EXPECT_FALSE(Storage::WriteFileAtomic(file, "new"));
    chmod(dir.c_str(), 0700);
  }
  ASSERT_TRUE(Storage::ReadWholeFile(file, out));
  EXPECT_EQ(out, "old");
}

TEST_F(StorageTest, PreferencesKeepIntegersInTheirOwnFile) {
  testing_support::AllowErrorLines({"PlayerPrefs::"});
  EXPECT_FALSE(PlayerPrefs::HasKey("highScore"));
  EXPECT_EQ(PlayerPrefs::GetInt("highScore", 3), 3);
  PlayerPrefs::SetInt("highScore", 42);
  PlayerPrefs::SetInt("negative", -7);
  PlayerPrefs::SetInt("highScore", 43);
  EXPECT_TRUE(Storage::FileExists(dir + "/prefs.txt")) << "each set saves at once";
  EXPECT_FALSE(Storage::FileExists(dir + "/GameData.txt"));

  PlayerPrefs::ResetForTests(); // a new process
  EXPECT_TRUE(PlayerPrefs::HasKey("highScore"));
  EXPECT_EQ(PlayerPrefs::GetInt("highScore", 0), 43);
  EXPECT_EQ(PlayerPrefs::GetInt("negative", 0), -7);
  EXPECT_EQ(Debug::ErrorCount(), 0);

  for (const char* bad : {"", "a=b", "line\nbreak", "cr\r"}) {
    PlayerPrefs::SetInt(bad, 1);
    EXPECT_FALSE(PlayerPrefs::HasKey(bad)) << bad;
  }
  EXPECT_EQ(Debug::ErrorCount(), 4);
}

TEST_F(StorageTest, DamagedPreferenceLinesCostOnlyThemselves) {
  std::ofstream(dir + "/prefs.txt") << "highScore=12\r\n=5\nnoEquals\nbig=99999999999\nword=x\n"
                                       "\nhighScore=13\nlast=-4";
  EXPECT_EQ(PlayerPrefs::GetInt("highScore", 0), 12);
  EXPECT_EQ(PlayerPrefs::GetInt("last", 0), -4);
  EXPECT_FALSE(PlayerPrefs::HasKey("big"));
  EXPECT_FALSE(PlayerPrefs::HasKey("word"));
  EXPECT_EQ(Debug::ErrorCount(), 0) << "only warnings for a hand-damaged file";
  EXPECT_TRUE(Debug::Contains("noEquals"));
}

} // namespace
