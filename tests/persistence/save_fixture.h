// A fresh save store in its own temporary data directory, as a new process would see it.
#pragma once

#include "engine/log.h"
#include "persistence/game_data.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <set>
#include <sstream>
#include <string>

class SaveFixture : public ::testing::Test {
protected:
  void SetUp() override {
    char pattern[] = "/tmp/hoophop-save-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir = pattern;
    path = dir + "/GameData.txt";
    engine::Debug::SetEcho(false);
    engine::Debug::Clear();
    NewProcess();
  }
  void TearDown() override {
    GameData::ResetForTests();
    std::filesystem::remove_all(dir);
  }

  // What a restart of the game sees: an empty store pointed at the same directory.
  void NewProcess() {
    GameData::ResetForTests();
    GameData::SetDataDirForTests(dir);
  }

  void WriteFile(const std::string& text) { std::ofstream(path, std::ios::binary) << text; }
  std::string ReadFile() {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // The items of the file, whatever their order.
  std::multiset<std::string> FileItems() {
    std::multiset<std::string> items;
    std::string text = ReadFile();
    size_t start = 0, at;
    while ((at = text.find("\n_|_\n", start)) != std::string::npos) {
      items.insert(text.substr(start, at - start));
      start = at + 5;
    }
    EXPECT_EQ(start, text.size()) << "every item ends in the item separator";
    return items;
  }

  std::string dir, path;
};
