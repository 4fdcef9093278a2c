// Every file operation of three real flows (the lobby's start-up and a switch, a single game to
// its end, a passed challenge) failed in turn, with EIO, with ENOSPC, and with the process
// killed at that point; after a restart the save still parses and holds everything that was
// saved before. A kill also loses whatever was written but not synced, as a power cut on ext4
// can: a save that renames a file it never synced leaves an empty one, and this test sees it.
#include "challenge/challenge_bot.h"
#include "core/global_variable.h"
#include "engine/device.h"
#include "engine/engine.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/preferences.h"
#include "engine/scene.h"
#include "engine/storage.h"
#include "engine/ui.h"
#include "persistence/game_data.h"
#include "tests/support/harness.h"

#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <set>
#include <sys/wait.h>
#include <tuple>
#include <unistd.h>

namespace {

using engine::Storage;
using FileOp = Storage::FileOp;

std::string Item(const std::string& tag, const std::string& key, const std::string& value) {
  return tag + " _|_ " + key + " _|_ " + value + "\n_|_\n";
}

// What was saved before the flow starts: none of it may be lost, whatever fails.
void WriteStartingSave(const std::string& dir) {
  const int yesterday = engine::Device::DayOfYear() == 1 ? 200 : engine::Device::DayOfYear() - 1;
  std::ofstream(dir + "/GameData.txt", std::ios::binary)
      << Item("Player", "Player",
              R"({"playerName":"Ann","playerIcon":2,"playerWhistle":135,"playerBallIndex":0,)"
              R"("playerWins":7})")
      << Item("GameInfoModel", "GameInfo",
              R"({"totalScore":500,"totalLoginDay":3,"totalPlayTimes":9,"totalUseBall":"#0"})")
      << Item("BallModel", "BALL_0", R"({"status":1})")
      << Item("BallModel", "BALL_3", R"({"status":1})") << Item("Int32", "ChallengeLevel", "2")
      << Item("Int32", "ChallengeDays", "1") << Item("Int32", "ToDay", std::to_string(yesterday))
      << Item("Boolean", "Music", "True");
  std::ofstream(dir + "/prefs.txt", std::ios::binary) << "highScore=40\n";
}

// --- The flows --------------------------------------------------------------------------------

void LobbyFlow(const std::string& dir) {
  testing_support::Harness h(5, 1080, 1920, dir);
  h.Load(0); // a new day: the lobby's bookkeeping saves
  h.StepSeconds(1.5f);
  for (const char* path : {"OpenSettings", "TurnOnOrOffMusic"})
    if (engine::GameObject* o = engine::GameObject::FindByName(path))
      if (auto* b = o->GetComponent<engine::Button>()) b->Click();
  h.StepSeconds(0.5f);
}

void GameFlow(const std::string& dir) {
  testing_support::Harness h(app::Scenario{.seed = 5}, dir);
  for (int frame = 0; frame < 120 * 60 && !GlobalVariable::isGameOver; ++frame)
    h.Step(1);
  h.StepSeconds(0.5f);
}

void ChallengeFlow(const std::string& dir) {
  testing_support::Harness h(5, 1080, 1920, dir);
  GlobalVariable::challengeCurrentIndex = 2;
  engine::SceneManager::ActivateNow(2);
  ChallengeBot bot;
  for (int frame = 0; frame < 90 * 60 && !GlobalVariable::isChallengeOver; ++frame) {
    engine::Input::BeginFrame();
    bot.Tick(1.0f / 60.0f);
    engine::Engine::Frame(1.0f / 60.0f);
  }
  h.StepSeconds(0.5f);
}

// --- Faults -----------------------------------------------------------------------------------

// Counts the operations and fails the one chosen; keeps the files written but not yet synced,
// which a power cut would leave empty.
struct Injector {
  int failAt = 0;           // from 1; 0 fails nothing
  int error = 0;            // errno, or 0 for a kill
  std::string unsyncedList; // where a kill writes what was not synced
  int count = 0, renames = 0;
  std::set<std::string> unsynced;

  int operator()(FileOp op, const std::string& path, const std::string& to) {
    if (++count == failAt) {
      if (error) return error;
      std::string list;
      for (const std::string& p : unsynced)
        list += p + "\n";
      const int fd = ::open(unsyncedList.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      (void)!::write(fd, list.data(), list.size());
      ::close(fd);
      ::raise(SIGKILL);
    }
    if (op == FileOp::Write) unsynced.insert(path);
    if (op == FileOp::Sync) unsynced.erase(path);
    if (op == FileOp::Rename) {
      ++renames;
      unsynced.erase(to);
      if (unsynced.erase(path)) unsynced.insert(to);
    }
    return 0;
  }
};

// Runs the flow with the injector in place; the shared state lets the caller read the count.
void RunWith(void (*flow)(const std::string&), const std::string& dir,
             const std::shared_ptr<Injector>& injector) {
  Storage::SetFileFaultForTests(
      [injector](FileOp op, const std::string& path, const std::string& to) {
        return (*injector)(op, path, to);
      });
  flow(dir);
  Storage::SetFileFaultForTests(nullptr);
}

// What the next start of the game reads: the save parses, and nothing saved before is gone.
void ExpectNothingLost(const std::string& dir, const std::string& what) {
  SCOPED_TRACE(what);
  engine::Debug::Clear();
  GameData::ResetForTests();
  GameData::SetDataDirForTests(dir);
  GameData::Load();
  EXPECT_FALSE(engine::Debug::Contains("Error")) << "the save does not parse whole";
  auto p = GameData::Get("Player", std::make_shared<Player>("lost", -1, -1, -1, -1));
  EXPECT_EQ(p->playerName, "Ann");
  EXPECT_EQ(p->playerIcon, 2);
  EXPECT_GE(p->playerWhistle, 135);
  EXPECT_GE(p->playerWins, 7);
  auto info = GameData::Get("GameInfo", std::make_shared<GameInfoModel>());
  EXPECT_GE(info->totalScore, 500);
  EXPECT_GE(info->totalLoginDay, 3);
  EXPECT_GE(info->totalPlayTimes, 9);
  for (const char* ball : {"BALL_0", "BALL_3"})
    EXPECT_EQ(GameData::Get(ball, std::make_shared<BallModel>(0))->status, 1) << ball;
  EXPECT_GE(GameData::GetInt("ChallengeLevel", 0), 2);
  engine::PlayerPrefs::ResetForTests();
  EXPECT_GE(engine::PlayerPrefs::GetInt("highScore", 0), 40);
  GameData::ResetForTests();
  engine::PlayerPrefs::ResetForTests();
}

// A flow, and the one way each of its operations fails: EIO, ENOSPC, or 0 for a kill. Each way
// is a test of its own, so a parallel run spreads the longest flow over the cores.
using FlowAndFault = std::tuple<std::pair<const char*, void (*)(const std::string&)>, int>;

class FaultInjection : public ::testing::TestWithParam<FlowAndFault> {
protected:
  void SetUp() override {
    char pattern[] = "/tmp/hoophop-faults-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    root = pattern;
  }
  void TearDown() override { std::filesystem::remove_all(root); }

  std::string FreshDir(const std::string& name) {
    const std::string dir = root + "/" + name;
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    WriteStartingSave(dir);
    return dir;
  }

  std::string root;
};

std::string FaultName(int error) {
  return error == EIO ? "EIO" : error == ENOSPC ? "ENOSPC" : "kill";
}

TEST_P(FaultInjection, EveryFileOperationOfTheFlowFailsInTurnAndNothingSavedIsLost) {
  const auto [flowParam, error] = GetParam();
  const auto [name, flow] = flowParam;
  // How many operations the flow makes when nothing fails.
  auto counter = std::make_shared<Injector>();
  RunWith(flow, FreshDir("count"), counter);
  const int operations = counter->count;
  ASSERT_GT(counter->renames, 0) << "the flow saves nothing";
  int points = 0;
  for (int n = 1; n <= operations; ++n) {
    if (error) {
      const std::string dir = FreshDir("fail");
      auto injector = std::make_shared<Injector>();
      injector->failAt = n;
      injector->error = error;
      RunWith(flow, dir, injector);
      ExpectNothingLost(dir, std::string(name) + ": operation " + std::to_string(n) +
                                 " fails with " + FaultName(error));
    } else {
      const std::string dir = FreshDir("kill");
      const std::string list = root + "/unsynced";
      std::filesystem::remove(list);
      const pid_t child = fork();
      ASSERT_NE(child, -1);
      if (child == 0) {
        alarm(60);
        auto injector = std::make_shared<Injector>();
        injector->failAt = n;
        injector->unsyncedList = list;
        RunWith(flow, dir, injector);
        _exit(0);
      }
      int status = 0;
      waitpid(child, &status, 0);
      // A power cut at that point: what was written but never synced is gone.
      std::ifstream lost(list);
      for (std::string path; std::getline(lost, path);)
        if (std::filesystem::exists(path)) std::filesystem::resize_file(path, 0);
      ExpectNothingLost(dir, std::string(name) + ": killed at operation " + std::to_string(n));
    }
    ++points;
    if (HasFailure()) break; // one point that loses data says it all
  }
  RecordProperty("points", points);
  std::printf("%s, %s: %d operations, %d fault points\n", name, FaultName(error).c_str(),
              operations, points);
}

INSTANTIATE_TEST_SUITE_P(
    Flows, FaultInjection,
    ::testing::Combine(::testing::Values(std::make_pair("lobby", &LobbyFlow),
                                         std::make_pair("game", &GameFlow),
                                         std::make_pair("challenge", &ChallengeFlow)),
                       ::testing::Values(EIO, ENOSPC, 0)),
    [](const auto& test) {
      return std::string(std::get<0>(test.param).first) + "_" + FaultName(std::get<1>(test.param));
    });

} // namespace
