#include "core/global_variable.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace {

// Counts the names by script: Latin (given and family name), kana, Hangul.
TEST(GlobalVariable, LocalNamesMixTheScripts) {
  int latin = 0, kana = 0, hangul = 0;
  for (const std::string& name : GlobalVariable::localName) {
    ASSERT_FALSE(name.empty());
    EXPECT_EQ(CleanEnteredText(name), name) << name; // shown and never refused anywhere
    bool ascii = std::all_of(name.begin(), name.end(), [](char c) { return (c & 0x80) == 0; });
    if (ascii) {
      ++latin;
      EXPECT_NE(name.find(' '), std::string::npos) << name;
    } else if (name.rfind("\xE3\x81", 0) == 0 || name.rfind("\xE3\x82", 0) == 0 ||
               name.rfind("\xE3\x83", 0) == 0) {
      ++kana; // U+3040..U+30FF
    } else if (uint8_t(name[0]) >= 0xEA && uint8_t(name[0]) <= 0xED) {
      ++hangul; // U+AC00..U+D7A3
    }
  }
  EXPECT_EQ(latin, 11);
  EXPECT_EQ(kana, 2);
  EXPECT_EQ(hangul, 1);
}

} // namespace
