// The player hears once, by the game's usual toast, that progress cannot be saved.
#include "core/global_variable.h"
#include "engine/scene.h"
#include "engine/storage.h"
#include "engine/ui.h"
#include "persistence/game_data.h"
#include "persistence/save_warning.h"
#include "tests/support/error_lines.h"
#include "tests/support/harness.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

using namespace engine;
using testing_support::Harness;

namespace {

// Looked up anew at each call, since loading a scene may replace the object. A scene with the
// toast must be loaded first. Tests set the text to empty so that the next message shows up as
// new.
Text* ToastText() {
  return GameObject::FindByName("Canvas")->Find("MessageToast/Text")->GetComponent<Text>();
}

TEST(SaveWarningTest, AnUnreadableSaveIsToldOnceWhenAScenesShowsToasts) {
  testing_support::AllowErrorLines({"larger than 16 MB"});
  Harness h;
  const std::string save = h.dataDir() + "/GameData.txt";
  // The comma expression creates an empty file and then yields its path; resizing makes it one
  // byte longer than the largest file the storage will read.
  std::filesystem::resize_file((std::ofstream(save), save), Storage::MaxReadBytes + 1);
  h.Load(0); // the lobby reads the save at its start and shows the toast
  h.Step(2);
  EXPECT_TRUE(Storage::HasSaveProblem());
  EXPECT_TRUE(SaveWarning::told);
  EXPECT_EQ(ToastText()->text, SaveWarning::Message);

  h.Load(1); // the game after it: not again
  h.Step(2);
  EXPECT_EQ(ToastText()->text, "");
  // The unchanged size shows that the game did not write over a save it could not read.
  EXPECT_EQ(std::filesystem::file_size(save), Storage::MaxReadBytes + 1);
}

TEST(SaveWarningTest, NothingIsToldWhenSavingWorks) {
  Harness h;
  h.Load(1);
  h.Step(3);
  EXPECT_FALSE(SaveWarning::told);
  EXPECT_EQ(ToastText()->text, "");
}

TEST(SaveWarningTest,
     WhileSavingIsImpossibleTheLobbyShowsAMarkAndEachRefusalIsToldAtMostOnceAMinute) {
  testing_support::AllowErrorLines({"hoophop.lock"});
  Harness h;
  // A directory occupies the lock file's name, so the lock cannot be taken.
  std::filesystem::create_directories(h.dataDir() + "/hoophop.lock"); // no lock: nothing saves
  std::string why;
  ASSERT_EQ(Storage::LockDataDir(why), Storage::DirLock::Unavailable);
  h.host().answers[SaveWarning::CoversGameStatus] = "true"; // the parents' note is up
  h.Load(0);
  GameData::SetInt("GiftIndex", 1);
  // This refusal happens while the note covers the game, so its message has to wait until the note
  // is gone.
  EXPECT_FALSE(GameData::Save(false));
  h.Step(5);
  EXPECT_EQ(ToastText()->text, "") << "nobody would see it under the note";
  EXPECT_TRUE(UI::IsShown(GameObject::FindByName("saveMark"))) << "the lasting mark";
  h.host().answers[SaveWarning::CoversGameStatus] = "false";
  h.Step(1);
  EXPECT_EQ(ToastText()->text, SaveWarning::Message);

  ToastText()->text = "";
  // These 10 seconds and the 51 below add up to 61 since the first toast, just past the minute.
  // The refusal in between is held back, not dropped.
  h.StepSeconds(10);
  EXPECT_FALSE(GameData::Save(false));
  h.Step(2);
  EXPECT_EQ(ToastText()->text, "") << "not again within the minute";
  h.StepSeconds(51);
  EXPECT_EQ(ToastText()->text, SaveWarning::Message) << "that refusal is told after the minute";
  ToastText()->text = "";
  // More than another minute passes without a new refusal, so the toast must stay empty while the
  // mark remains.
  h.StepSeconds(70);
  EXPECT_EQ(ToastText()->text, "") << "nothing new, nothing told";
  EXPECT_TRUE(UI::IsShown(GameObject::FindByName("saveMark")));
}

TEST(SaveWarningTest, AFailedSaveIsTriedAgainOnTheNextFrameAndTheMarkGoesWhenItWorks) {
  testing_support::AllowErrorLines({"cannot write"});
  Harness h;
  h.Load(0);
  h.Step(2);
  EXPECT_FALSE(UI::IsShown(GameObject::FindByName("saveMark")));
  int writes = 0;
  // The && counts only Write operations. The first two get EIO and later ones succeed: the save
  // below uses the first failure, the retry on the next frame the second.
  Storage::SetFileFaultForTests([&](Storage::FileOp op, const std::string&, const std::string&) {
    return op == Storage::FileOp::Write && ++writes <= 2 ? EIO : 0;
  });
  GlobalVariable::currentPlayer->playerWhistle = 77; // a gift whose save fails, twice
  GameData::Set("Player", GlobalVariable::currentPlayer);
  EXPECT_FALSE(GameData::Save(false));
  h.Step(2);
  EXPECT_EQ(writes, 2) << "tried again on the next frame";
  EXPECT_TRUE(GameData::savePending);
  EXPECT_TRUE(UI::IsShown(GameObject::FindByName("saveMark")));
  h.Step(30);
  EXPECT_EQ(writes, 2) << "then after a wait, not every frame";
  h.StepSeconds(1.5f);
  // The fault function refers to the local writes, so it must be removed before the test returns.
  Storage::SetFileFaultForTests(nullptr);
  EXPECT_FALSE(GameData::savePending);
  std::ifstream in(h.dataDir() + "/GameData.txt");
  const std::string saved(std::istreambuf_iterator<char>(in), {});
  EXPECT_NE(saved.find("\"playerWhistle\":77"), std::string::npos);
  // The mark is checked after one more frame, which gives the scene a chance to react to the
  // successful save.
  h.Step(1);
  EXPECT_FALSE(UI::IsShown(GameObject::FindByName("saveMark")));
}

TEST(SaveWarningTest, ARecordThatCouldNotBeReadWholeIsToldOnce) {
  testing_support::AllowErrorLines({"GetObj Error:"});
  Harness h;
  // The byte 0xFF is never valid in UTF-8, so the name cannot be read while the whistle of 135
  // still can. The temporary stream closes at the end of the statement, before the scene loads.
  std::ofstream(h.dataDir() + "/GameData.txt")
      << "Player _|_ Player _|_ {\"playerName\":\"Ann\xff\",\"playerWhistle\":135}\n_|_\n";
  h.Load(0);
  h.Step(2);
  EXPECT_EQ(ToastText()->text, SaveWarning::UnreadMessage);
  EXPECT_EQ(GlobalVariable::currentPlayer->playerWhistle, 135);
  ToastText()->text = "";
  // The same file is met by the same scene again; only the earlier telling keeps the toast empty.
  h.Load(0);
  h.Step(2);
  EXPECT_EQ(ToastText()->text, "");
}

} // namespace
