/*
 * Runs storage and preferences against real files in a fresh temporary folder. The fixture points
 * the process-wide data directory there, clears the log and drops loaded preferences, so error
 * counts and values start clean for each test. File contents are then checked directly on disk,
 * past the code that wrote them. Tests that provoke errors first name the expected text with
 * AllowErrorLines. Calling PlayerPrefs::ResetForTests in the middle of a test stands in for a
 * restart: the next access has to load prefs.txt again.
 */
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
    // mkdtemp writes the final name over the six X's, so this has to be a writable array and is
    // copied to dir only afterwards.
    char pattern[] = "/tmp/hoophop-storage-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir = pattern;
    Debug::SetEcho(false);
    Debug::Clear();
    ASSERT_TRUE(Storage::SetDataDir(dir));
    // Comes after the directory change, so that nothing loaded from an earlier test's folder is
    // carried into this one.
    PlayerPrefs::ResetForTests();
  }
  void TearDown() override {
    PlayerPrefs::ResetForTests();
    std::filesystem::remove_all(dir);
  }
  // The temporaries of a write to `file` still beside it ("f.txt.tmp.Ab3dE9").
  int TemporariesOf(const std::string& file) const {
    const std::filesystem::path p(file);
    // The closing dot matters: a plain "f.txt.tmp" is not counted, only names with something after
    // ".tmp.".
    const std::string prefix = p.filename().string() + ".tmp.";
    int n = 0;
    // rfind with position 0 can match only at the start of the name, so each comparison adds 1 for
    // a name beginning with the prefix and 0 otherwise.
    for (const auto& e : std::filesystem::directory_iterator(p.parent_path()))
      n += e.path().filename().string().rfind(prefix, 0) == 0;
    return n;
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
  // One error for each refused change: the path blocked by a file, and the empty name.
  EXPECT_EQ(Debug::ErrorCount(), 2);
}

TEST_F(StorageTest, AtomicWritesReplaceTheWholeFile) {
  const std::string file = dir + "/f.txt";
  // The length is given because the text holds a zero byte, where a plain C string would end after
  // "a". The seven bytes also include a CR LF pair and 0xFF, which a text conversion would alter.
  const std::string binary("a\0b\n\xFF\r\n", 7);
  // From the longest text down to none, so a write that failed to shorten the file would leave an
  // old tail and show up in the comparison.
  for (const std::string& text :
       {std::string(100000, 'x'), binary, std::string("short"), std::string()}) {
    ASSERT_TRUE(Storage::WriteFileAtomic(file, text));
    // Filled beforehand to show that a read replaces the string, even when the file is empty.
    std::string back = "stale";
    ASSERT_TRUE(Storage::ReadWholeFile(file, back));
    EXPECT_EQ(back, text);
    EXPECT_TRUE(Storage::FileExists(file));
    EXPECT_EQ(TemporariesOf(file), 0) << "a write leaves no temporary behind";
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
  // A failed read empties the output, so a caller cannot mistake old contents for the file's.
  EXPECT_EQ(out, "");
  EXPECT_FALSE(Storage::FileExists(dir + "/absent.txt"));
  EXPECT_FALSE(Storage::FileExists(dir)) << "a directory is not a file";

  EXPECT_FALSE(Storage::WriteFileAtomic(dir + "/no/such/dir/f.txt", "x"));
  // Only the failed write counts; asking for the absent file above logged no error.
  EXPECT_EQ(Debug::ErrorCount(), 1);
  // The rename cannot replace a directory: the write fails and cleans up after itself.
  std::filesystem::create_directories(dir + "/occupied/inner");
  EXPECT_FALSE(Storage::WriteFileAtomic(dir + "/occupied", "x"));
  EXPECT_EQ(TemporariesOf(dir + "/occupied"), 0) << "a failed write removes its temporary";
  if (geteuid() != 0) { // root writes anywhere
    // Without write permission on the folder no temporary can be made in it, though keep.txt
    // itself stays writable. The mode is put back at once, as TearDown must be able to delete the
    // files.
    chmod(dir.c_str(), 0500);
    EXPECT_FALSE(Storage::WriteFileAtomic(file, "new"));
    chmod(dir.c_str(), 0700);
  }
  ASSERT_TRUE(Storage::ReadWholeFile(file, out));
  EXPECT_EQ(out, "old");
}

TEST_F(StorageTest, ReadsAreCappedAndSayWhy) {
  const std::string file = dir + "/big.txt";
  // The comma expression creates an empty file and then yields its path. Resizing extends it
  // without the test having to write all those bytes.
  std::filesystem::resize_file((std::ofstream(file), file), Storage::MaxReadBytes + 1);
  std::string out = "stale", why;
  EXPECT_FALSE(Storage::ReadWholeFile(file, out, &why));
  EXPECT_EQ(out, "");
  EXPECT_EQ(why, "larger than 16 MB");
  // The same file one byte shorter, which puts both sides of the limit under test.
  std::filesystem::resize_file(file, Storage::MaxReadBytes);
  EXPECT_TRUE(Storage::ReadWholeFile(file, out, &why)) << "exactly the cap is still read";
  EXPECT_EQ(out.size(), Storage::MaxReadBytes);
  EXPECT_EQ(Debug::ErrorCount(), 0) << "a reason asked for is not logged as well";
}

TEST_F(StorageTest, TheDataDirLockKeepsOutASecondCopyAndClearsOldTemporaries) {
  std::ofstream(dir + "/GameData.txt.tmp.a1B2c3") << "left by a crash";
  // Contains ".tmp." too, but in the middle of an ordinary name, so the clean-up has to look at
  // more than that substring.
  std::ofstream(dir + "/notes.tmp.txt") << "not ours";
  std::string why;
  ASSERT_EQ(Storage::LockDataDir(why), Storage::DirLock::Held) << why;
  EXPECT_FALSE(std::filesystem::exists(dir + "/GameData.txt.tmp.a1B2c3"));
  EXPECT_TRUE(std::filesystem::exists(dir + "/notes.tmp.txt"));
  // Another open of the lock file is another holder, as a second process would be.
  EXPECT_EQ(Storage::LockDataDir(why), Storage::DirLock::InUse);

  ASSERT_TRUE(Storage::SetDataDir(dir + "/other"));
  std::filesystem::create_directories(dir + "/other/hoophop.lock"); // cannot be opened
  // A lock that cannot be opened is told apart from one held elsewhere, and the reason names the
  // file.
  EXPECT_EQ(Storage::LockDataDir(why), Storage::DirLock::Unavailable);
  EXPECT_NE(why.find("hoophop.lock"), std::string::npos) << why;
}

TEST_F(StorageTest, TemporariesHaveUniqueNames) {
  // Two writers of one file never share a temporary: each write makes its own and removes it.
  const std::string file = dir + "/f.txt";
  std::ofstream(file + ".tmp") << "a fixed name that is not used";
  ASSERT_TRUE(Storage::WriteFileAtomic(file, "one"));
  ASSERT_TRUE(Storage::WriteFileAtomic(file, "two"));
  EXPECT_EQ(TemporariesOf(file), 0) << "each write removes its own temporary";
  // The mask keeps just the permission bits. Files made by mkstemp start as 0600, and a
  // replacement that kept such a mode would shut out other readers.
  EXPECT_EQ(std::filesystem::status(file).permissions() & std::filesystem::perms::all,
            std::filesystem::perms(0644));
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

  // Forgets the values in memory, so the checks below can pass only if the file was written and is
  // read back.
  PlayerPrefs::ResetForTests(); // a new process
  EXPECT_TRUE(PlayerPrefs::HasKey("highScore"));
  EXPECT_EQ(PlayerPrefs::GetInt("highScore", 0), 43);
  EXPECT_EQ(PlayerPrefs::GetInt("negative", 0), -7);
  EXPECT_EQ(Debug::ErrorCount(), 0);

  // Keys that cannot be stored as one "key=value" line: empty, holding the separator, or holding a
  // line ending. Each set is refused with one error, four in all.
  for (const char* bad : {"", "a=b", "line\nbreak", "cr\r"}) {
    PlayerPrefs::SetInt(bad, 1);
    EXPECT_FALSE(PlayerPrefs::HasKey(bad)) << bad;
  }
  EXPECT_EQ(Debug::ErrorCount(), 4);
}

TEST_F(StorageTest, UnreadablePreferencesAreNeverWrittenOver) {
  testing_support::AllowErrorLines({"PlayerPrefs: cannot read"});
  const std::string file = dir + "/prefs.txt";
  std::filesystem::resize_file((std::ofstream(file), file), Storage::MaxReadBytes + 1);
  EXPECT_EQ(PlayerPrefs::GetInt("highScore", 5), 5);
  // The new value is kept in memory only. Saving it would replace a file whose contents were never
  // loaded.
  PlayerPrefs::SetInt("highScore", 40);
  EXPECT_EQ(PlayerPrefs::GetInt("highScore", 0), 40) << "plays on in memory";
  EXPECT_FALSE(PlayerPrefs::Save());
  EXPECT_EQ(std::filesystem::file_size(file), Storage::MaxReadBytes + 1);
  EXPECT_TRUE(Storage::HasSaveProblem());
  EXPECT_TRUE(Debug::Contains("cannot read " + file + " (larger than 16 MB)"));
}

TEST_F(StorageTest, DamagedPreferenceLinesCostOnlyThemselves) {
  // Line by line: the CR is dropped and 12 is read; an empty key, a line without "=", a number
  // beyond a 32-bit int and a word are skipped; the second highScore loses to the first; the last
  // line counts without a newline.
  std::ofstream(dir + "/prefs.txt") << "highScore=12\r\n=5\nnoEquals\nbig=99999999999\nword=x\n"
                                       "\nhighScore=13\nlast=-4";
  EXPECT_EQ(PlayerPrefs::GetInt("highScore", 0), 12);
  EXPECT_EQ(PlayerPrefs::GetInt("last", 0), -4);
  EXPECT_FALSE(PlayerPrefs::HasKey("big"));
  EXPECT_FALSE(PlayerPrefs::HasKey("word"));
  EXPECT_EQ(Debug::ErrorCount(), 0) << "only warnings for a hand-damaged file";
  EXPECT_TRUE(Debug::Contains("noEquals"));
}

TEST_F(StorageTest, WithoutTheLockNothingIsWrittenAndALinkIsNotFollowed) {
  std::string why;
  // A lock that is a folder: the run goes on, but writes nothing a second copy could clash with.
  std::filesystem::create_directories(dir + "/hoophop.lock");
  // The other tests write without trying for the lock; it is this failed attempt that turns
  // writing off.
  ASSERT_EQ(Storage::LockDataDir(why), Storage::DirLock::Unavailable);
  EXPECT_FALSE(Storage::WriteFileAtomic(dir + "/GameData.txt", "saved"));
  EXPECT_FALSE(std::filesystem::exists(dir + "/GameData.txt"));
  PlayerPrefs::SetInt("highScore", 9);
  EXPECT_FALSE(std::filesystem::exists(dir + "/prefs.txt"));

  // A lock that is a symbolic link points outside the folder: nothing is made at its target.
  PlayerPrefs::ResetForTests();
  ASSERT_TRUE(Storage::SetDataDir(dir + "/linked"));
  // The link's target does not exist, so an open that followed the link and created files would
  // make "elsewhere".
  std::filesystem::create_symlink(dir + "/elsewhere", dir + "/linked/hoophop.lock");
  EXPECT_EQ(Storage::LockDataDir(why), Storage::DirLock::Unavailable);
  EXPECT_NE(why.find("symbolic link"), std::string::npos) << why;
  EXPECT_FALSE(std::filesystem::exists(dir + "/elsewhere"));
  EXPECT_FALSE(Storage::WriteFileAtomic(dir + "/linked/GameData.txt", "saved"));

  // Once the lock is held, writing goes on.
  std::filesystem::remove(dir + "/linked/hoophop.lock");
  // A new attempt in the same directory lifts the earlier refusal; no restart or directory change
  // is needed.
  ASSERT_EQ(Storage::LockDataDir(why), Storage::DirLock::Held) << why;
  EXPECT_TRUE(Storage::WriteFileAtomic(dir + "/linked/GameData.txt", "saved"));
}

TEST_F(StorageTest, UnreadablePreferenceLinesAreKeptAsideBeforeTheFirstWrite) {
  const std::string file = dir + "/prefs.txt";
  // Holds an overflowing number, a repeated key and a line with a stray byte and a malformed
  // value, none of which would survive a rewrite.
  const std::string damaged = "highScore=12\nbig=99999999999\nhighScore=13\nx\xff=1x\n";
  std::ofstream(file, std::ios::binary) << damaged;
  // This first access loads the file, and its save then has to copy the original bytes aside
  // before rewriting.
  PlayerPrefs::SetInt("highScore", 20);
  std::ifstream copy(file + ".damaged", std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(copy), {}), damaged);
  std::ifstream now(file, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(now), {}), "highScore=20\n");
  // Kept once: the next write has nothing more to keep, and leaves the copy as it is.
  PlayerPrefs::SetInt("highScore", 21);
  // The copy is 48 bytes long; copying the rewritten file over it would leave the 13 bytes of
  // "highScore=20" and its newline.
  EXPECT_EQ(std::filesystem::file_size(file + ".damaged"), damaged.size());
}

} // namespace
