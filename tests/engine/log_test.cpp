/*
 * Checks that the log stays bounded, in the length of a line and in the size of its files. Debug
 * is shared by the tests, so the fixture clears it and gives each test its own directory.
 */
#include "engine/log.h"
#include "tests/support/error_lines.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

namespace {

using engine::Debug;

class LogTest : public testing::Test {
protected:
  void SetUp() override {
    char pattern[] = "/tmp/hoophop-log-XXXXXX";
    // mkdtemp writes the final name over the X's, so the pattern must be a writable array.
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir = pattern;
    Debug::SetEcho(false);
    Debug::Clear();
  }
  void TearDown() override {
    Debug::SetLogFile("");
    std::filesystem::remove_all(dir);
  }
  std::string dir;
};

TEST_F(LogTest, OneHugeItemIsCutToALineOfSensibleLength) {
  testing_support::AllowErrorLines({"Deserialize() Error"});
  const std::string file = dir + "/hoophop.log";
  Debug::SetLogFile(file);
  // A multi-byte character across the cut must not be split.
  Debug::LogError("Deserialize() Error: " + std::string(1999 - 21, 'x') + "\xC3\xA9" +
                  std::string(5u << 20, 'y'));
  Debug::SetLogFile("");
  std::ifstream in(file);
  std::string line;
  ASSERT_TRUE(std::getline(in, line));
  EXPECT_LT(line.size(), 2100u);
  EXPECT_EQ(line.find("\xC3"), std::string::npos) << "half a character was written";
  // The 21-byte prefix and 1978 x's leave the character straddling byte 2000, so both its bytes
  // count as cut: 2 + 5 * 1048576 = 5242882.
  EXPECT_NE(line.find("(5242882 more bytes)"), std::string::npos) << line.substr(1990);
  EXPECT_LT(Debug::Lines().back().text.size(), 2100u) << "the kept line is cut too";
}

TEST_F(LogTest, TheFileIsRotatedAtOneMegabyteKeepingOneOldFile) {
  const std::string file = dir + "/hoophop.log";
  std::ofstream(file) << std::string(900 * 1024, 'o') << "\n"; // left by an earlier run
  Debug::SetLogFile(file);
  const std::string line(1000, 'z');
  // With the 900 KB already there, this passes one megabyte more than twice, so a second old file
  // would show.
  for (int i = 0; i < 2500; ++i) // about 2.4 MB in all
    Debug::Log(line);
  Debug::SetLogFile("");
  ASSERT_TRUE(std::filesystem::exists(file + ".1"));
  EXPECT_FALSE(std::filesystem::exists(file + ".2"));
  // The 1100 spare bytes allow for one last line crossing the limit.
  EXPECT_LE(std::filesystem::file_size(file), (1u << 20) + 1100);
  EXPECT_LE(std::filesystem::file_size(file + ".1"), (1u << 20) + 1100);
  EXPECT_GT(std::filesystem::file_size(file), 0u);
}

} // namespace
