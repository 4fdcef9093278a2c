// The automation script: what it accepts, the one-line errors for what it does not, and what each
// command does to the frame it runs in.
#include "engine/engine.h"
#include "engine/input.h"
#include "engine/scene.h"
#include "engine/ui_build.h"
#include "platform/script.h"
#include "tests/support/harness.h"

#include <cmath>
#include <functional>
#include <gtest/gtest.h>

using namespace engine;
using platform::Script;

namespace {

TEST(ScriptParser, AcceptsEveryCommandAndNamesTheLineOfAnError) {
  struct Case {
    const char* text;
    const char* error; // "" when the script is good
  } cases[] = {
      {"wait 1.5\ntap 540 1200 # a comment\n\n# a line of comment\nkey Back\nkey F12\n"
       "key Enter\nkey Backspace\ntype Alice Smith\nclick Canvas/pausePanel/Card/PauseResume\n"
       "screenshot out.png\nexpect scene main\nexpect scene 1\ndrag 900 1000 260 1000.5\n"
       "expect hidden shopPanel\nquit\n",
       ""},
      {"   \n\t\n", ""},
      {"jump 1", "script line 1: unknown command 'jump'"},
      {"\n# note\nwait x", "script line 3: bad arguments for 'wait'"},
      {"wait", "script line 1: bad arguments for 'wait'"},
      {"wait -1", "bad arguments for 'wait'"},
      {"wait inf", "bad arguments for 'wait'"},
      {"wait nan", "bad arguments for 'wait'"},
      {"wait 1s", "bad arguments for 'wait'"},
      {"tap 540", "bad arguments for 'tap'"},
      {"tap 540 nan", "bad arguments for 'tap'"},
      {"tap a b", "bad arguments for 'tap'"},
      {"drag 1 2 3", "bad arguments for 'drag'"},
      {"expect hidden", "bad arguments for 'expect'"},
      {"key Home", "bad arguments for 'key'"},
      {"key", "bad arguments for 'key'"},
      {"click", "bad arguments for 'click'"},
      {"screenshot a.png b.png", "bad arguments for 'screenshot'"},
      {"expect scene", "bad arguments for 'expect'"},
      {"expect weather sunny", "bad arguments for 'expect'"},
      {"quit now", "bad arguments for 'quit'"},
  };
  for (const Case& c : cases) {
    // A fresh script for each case, so nothing parsed earlier can affect the result.
    Script script;
    std::string error;
    const bool ok = script.Parse(c.text, error);
    // The comparison with 0 tests for an empty string: a row without an error must parse, and one
    // with an error must not.
    EXPECT_EQ(ok, *c.error == 0) << c.text;
    if (*c.error) {
      EXPECT_NE(error.find(c.error), std::string::npos) << c.text << " -> " << error;
    }
  }
  Script script;
  std::string error;
  // A file that cannot be read is reported through the same error string, with its path in place
  // of a line number.
  EXPECT_FALSE(script.Load("/nonexistent/script.txt", error));
  EXPECT_NE(error.find("cannot read script /nonexistent/script.txt"), std::string::npos);
}

class ScriptRun : public ::testing::Test {
protected:
  testing_support::Harness h;
  Script script;
  // Filled in by Tick. The tests that run several scripts clear message before each one, so that
  // an old text cannot satisfy a new check.
  std::string message, shot;
  void SetUp() override { h.Load(1); }
  void Parse(const char* text) {
    std::string error;
    ASSERT_TRUE(script.Parse(text, error)) << error;
  }
  // The script's part of a frame, as the game loop runs it: a new input frame, then the script.
  Script::Step Tick() {
    // The order matters: what the script injects belongs to the input frame just begun, and the
    // tests look at it before the next one begins.
    Input::BeginFrame();
    return script.Tick(1.0f / 60.0f, message, shot);
  }
};

TEST_F(ScriptRun, WaitsSpanFramesAndTapsReleaseOnTheNextFrame) {
  Parse("wait 0.1\ntap 540 1200\nquit");
  // The value -1 means not seen, so a press that never comes fails the lower bound below.
  int frames = 0, down = -1, up = -1;
  Script::Step step = Script::Step::Running;
  // The cap of 100 frames turns a script that never ends into a failed check instead of a hang.
  while (step == Script::Step::Running && frames < 100) {
    step = Tick();
    if (Input::GetMouseButtonDown()) {
      down = frames;
      // The script counts y from the top, so 1200 on a screen 1920 high is read back as 720.
      EXPECT_EQ(Input::mousePosition().y, 1920 - 1200.0f) << "measured from the bottom";
    }
    if (Input::GetMouseButtonUp()) up = frames;
    ++frames;
  }
  EXPECT_EQ(step, Script::Step::Quit);
  // 0.1 s is six frames of 1/60 s, and frames are counted from 0. The upper bound of 8 leaves room
  // for rounding and for the step on to the next command.
  EXPECT_GE(down, 6) << "after 0.1 s of 1/60 s frames";
  EXPECT_LE(down, 8);
  EXPECT_EQ(up, down + 1) << "released on the next frame";
}

TEST_F(ScriptRun, ExpectationsAndClickTargetsFailWithTheirLine) {
  // An empty message matches any text, so those rows check the step alone. An object that does not
  // exist counts as hidden for expect, but is an error for click.
  struct Case {
    const char* text;
    Script::Step step;
    const char* message;
  } cases[] = {
      {"expect scene main", Script::Step::Done, ""},
      {"expect scene 1", Script::Step::Done, ""},
      {"expect scene lobby", Script::Step::ExpectFailed,
       "script line 1: expected scene lobby, found main"},
      {"\nclick Nowhere/Button", Script::Step::Error, "script line 2: no active object Nowhere"},
      {"click Canvas/pausePanel/Card/PauseResume", Script::Step::Error, "is hidden"},
      {"click Canvas", Script::Step::Error, "Canvas is not an enabled button"},
      {"expect hidden Nowhere", Script::Step::Done, ""},
      {"expect hidden Canvas/pausePanel", Script::Step::Done, ""},
      {"expect hidden Canvas", Script::Step::ExpectFailed, "expected Canvas hidden: it is shown"},
      {"screenshot shot.png", Script::Step::Done, ""},
  };
  for (const Case& c : cases) {
    Script s;
    std::string error;
    ASSERT_TRUE(s.Parse(c.text, error)) << error;
    Script::Step step = Script::Step::Running;
    message.clear();
    shot.clear();
    // Five frames are ample for a single command; a script still running after them fails the
    // comparison of steps.
    for (int i = 0; i < 5 && step == Script::Step::Running; ++i)
      step = s.Tick(1.0f / 60.0f, message, shot);
    EXPECT_EQ(step, c.step) << c.text;
    EXPECT_NE(message.find(c.message), std::string::npos) << c.text << " -> " << message;
    if (std::string(c.text).rfind("screenshot", 0) == 0) {
      // The file name is handed back through shot for the caller to use.
      EXPECT_EQ(shot, "shot.png");
    }
  }
}

// Slides away as soon as it is pressed, as a button on a panel still moving in would.
class FleesWhenPressed : public Component {
public:
  void Update() override {
    // Moves in the same frame as the press. The button in the test below is 300 wide, so a shift
    // of 400 takes it clear of the point where the release will come.
    if (Input::GetMouseButtonDown())
      gameObject()->GetComponent<RectTransform>()->anchoredPosition.x += 400;
  }
};

// A click is a finger's press and release at the centre of the button, seen by the game as any
// pointer is; what a finger could not press makes the script fail, naming what is in the way.
TEST_F(ScriptRun, ClickPressesThroughThePointerOnlyWhatAFingerCouldPress) {
  GameObject* canvas = ui::MakeCanvas("ScriptCanvas", 50)->gameObject();
  int clicks = 0;
  Button* play = ui::MakeButton(canvas, "Play", {{0.5f, 0.5f}, {-200, 300}, {300, 150}}, nullptr,
                                "PLAY", [&] { ++clicks; });
  // Stretched over the same canvas as Play, then switched off until the covered case turns it on.
  GameObject* note = ui::MakeRect(canvas, "Note", ui::Stretched())->gameObject();
  ui::MakeImage(note, "Dim", ui::Stretched(), nullptr, {0, 0, 0, 160});
  note->SetActive(false);
  h.Step(2);

  struct Case {
    const char* name;
    std::function<void()> arrange;
    Script::Step step;
    const char* message;
    int clicks;
    bool pressed; // the game saw the pointer go down at the button's centre
  } cases[] = {
      {"pressed", [] {}, Script::Step::Done, "", 1, true},
      {"covered", [&] { note->SetActive(true); }, Script::Step::Error,
       "script line 1: Play is covered by ScriptCanvas/Note/Dim", 0, false},
      {"disabled", [&] { play->interactable = false; }, Script::Step::Error,
       "script line 1: Play is not an enabled button", 0, false},
      {"moved away", [&] { play->gameObject()->AddComponent<FleesWhenPressed>(); },
       Script::Step::Error, "script line 1: the press on Play did not reach it", 0, true},
  };
  // The rows depend on their order: the end of the loop restores the note and the button's
  // interactable flag, but does not remove FleesWhenPressed or undo its shift, so the moved away
  // case has to stay last.
  for (const Case& c : cases) {
    clicks = 0;
    c.arrange();
    Script s;
    std::string error;
    // The wait keeps the script running for about three more frames, which gives the release time
    // to happen and be judged.
    ASSERT_TRUE(s.Parse("click Play\nwait 0.05", error)) << error;
    Script::Step step = Script::Step::Running;
    message.clear();
    bool downAtCentre = false;
    for (int i = 0; i < 10 && step == Script::Step::Running; ++i) {
      Input::BeginFrame();
      step = s.Tick(1.0f / 60.0f, message, shot);
      if (Input::GetMouseButtonDown()) {
        const Vec2 p = Input::mousePosition(); // y from the bottom: the button sits at 1260
        // The middle of a 1080 by 1920 screen is 540, 960, and the button's offset of -200, 300
        // puts its centre at 340, 1260.
        downAtCentre = std::abs(p.x - 340) < 1 && std::abs(p.y - 1260) < 1;
      }
      // Runs after the script's tick, so the game handles the press in the frame that made it.
      Engine::Frame(1.0f / 60.0f);
    }
    EXPECT_EQ(step, c.step) << c.name;
    EXPECT_NE(message.find(c.message), std::string::npos) << c.name << " -> " << message;
    EXPECT_EQ(clicks, c.clicks) << c.name;
    EXPECT_EQ(downAtCentre, c.pressed) << c.name << ": whether the game saw a press";
    note->SetActive(false);
    play->interactable = true;
  }
}

TEST_F(ScriptRun, TypeHandsOverTheWholeRestOfTheLine) {
  Parse("type  Alice  Smith ");
  Input::BeginFrame();
  script.Tick(1.0f / 60.0f, message, shot);
  // Only the single space that ends the command word is dropped. The second one before Alice, the
  // pair inside and the one at the end are all kept.
  EXPECT_EQ(Input::inputString(), " Alice  Smith ");
}

} // namespace
