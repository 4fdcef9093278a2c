// The player hears once, by the game's usual toast, that progress cannot be saved.
#include "engine/scene.h"
#include "engine/storage.h"
#include "engine/ui.h"
#include "persistence/save_warning.h"
#include "tests/support/error_lines.h"
#include "tests/support/harness.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

using namespace engine;
using testing_support::Harness;

namespace {

Text* ToastText() {
  return GameObject::FindByName("Canvas")->Find("MessageToast/Text")->GetComponent<Text>();
}

TEST(SaveWarningTest, AnUnreadableSaveIsToldOnceWhenAScenesShowsToasts) {
  testing_support::AllowErrorLines({"larger than 16 MB"});
  Harness h;
  const std::string save = h.dataDir() + "/GameData.txt";
  std::filesystem::resize_file((std::ofstream(save), save), Storage::MaxReadBytes + 1);
  h.Load(0); // the lobby reads the save at its start and shows the toast
  h.Step(2);
  EXPECT_TRUE(Storage::HasSaveProblem());
  EXPECT_TRUE(SaveWarning::told);
  EXPECT_EQ(ToastText()->text, SaveWarning::Message);

  h.Load(1); // the game after it: not again
  h.Step(2);
  EXPECT_EQ(ToastText()->text, "");
  EXPECT_EQ(std::filesystem::file_size(save), Storage::MaxReadBytes + 1);
}

TEST(SaveWarningTest, NothingIsToldWhenSavingWorks) {
  Harness h;
  h.Load(1);
  h.Step(3);
  EXPECT_FALSE(SaveWarning::told);
  EXPECT_EQ(ToastText()->text, "");
}

} // namespace
