#include "platform/script.h"

#include "engine/device.h"
#include "engine/input.h"
#include "engine/object.h"
#include "engine/scene.h"
#include "engine/ui.h"
#include "engine/ui_input.h"
#include "engine/world.h"

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

using namespace engine;

namespace platform {
namespace {

// A finite number: "wait inf" would never end and "tap nan 3" has no place on the screen.
bool ToFloat(const std::string& s, float& out) {
  char* end = nullptr;
  out = std::strtof(s.c_str(), &end);
  return end && *end == 0 && !s.empty() && std::isfinite(out);
}

bool KeyByName(const std::string& name, KeyCode& key) {
  if (name == "Back")
    key = KeyCode::Back;
  else if (name == "F12")
    key = KeyCode::F12;
  else if (name == "Enter")
    key = KeyCode::Enter;
  else if (name == "Backspace")
    key = KeyCode::Backspace;
  else
    return false;
  return true;
}

void CollectActiveByName(GameObject* o, const std::string& name, std::vector<GameObject*>& out) {
  if (!o->activeSelf() || o->IsDestroyed()) return;
  if (o->name == name) out.push_back(o);
  for (const auto& child : o->children())
    CollectActiveByName(child.get(), name, out);
}

// An object by its path of names: the first is a name exactly one active object carries, the
// rest its children in order ("matchPlayer/Card/StartMatch"). Null with the reason otherwise.
GameObject* FindPath(const std::string& path, std::string& why) {
  const size_t slash = path.find('/');
  const std::string first = path.substr(0, slash);
  std::vector<GameObject*> found;
  for (const auto& root : World::Roots())
    CollectActiveByName(root.get(), first, found);
  if (found.size() != 1) {
    why = found.empty() ? "no active object " + first
                        : std::to_string(found.size()) + " active objects are named " + first;
    return nullptr;
  }
  GameObject* o = slash == std::string::npos ? found[0] : found[0]->Find(path.substr(slash + 1));
  if (!o) why = "no object " + path;
  return o;
}

std::string Joined(const std::vector<std::string>& words, size_t from) {
  std::string out;
  for (size_t i = from; i < words.size(); ++i)
    out += (i > from ? " " : "") + words[i];
  return out;
}

} // namespace

bool Script::Load(const std::string& path, std::string& error) {
  std::ifstream in(path);
  if (!in) {
    error = "cannot read script " + path;
    return false;
  }
  std::stringstream ss;
  ss << in.rdbuf();
  return Parse(ss.str(), error);
}

// Each verb: its name, whether its arguments are good, and what it does when its line comes up.
struct Script::Verb {
  std::string_view name;
  bool (*argsOk)(const std::vector<std::string>& a);
  Step (Script::*run)(const ScriptCommand& cmd, Out& out);
};

const Script::Verb* Script::FindVerb(const std::string& name) {
  using Args = const std::vector<std::string>&;
  static constexpr auto floats = [](Args a, size_t n) {
    float f;
    if (a.size() != n) return false;
    for (const auto& w : a)
      if (!ToFloat(w, f)) return false;
    return true;
  };
  static const Verb verbs[] = {
      {"wait", [](Args a) { return floats(a, 1) && std::strtof(a[0].c_str(), nullptr) >= 0; },
       &Script::Wait},
      {"tap", [](Args a) { return floats(a, 2); }, &Script::Tap},
      {"drag", [](Args a) { return floats(a, 4); }, &Script::Drag},
      {"click", [](Args a) { return a.size() == 1; }, &Script::Click},
      {"key",
       [](Args a) {
         KeyCode k;
         return a.size() == 1 && KeyByName(a[0], k);
       },
       &Script::Key},
      {"type", [](Args) { return true; }, &Script::Type},
      {"screenshot", [](Args a) { return a.size() == 1; }, &Script::Screenshot},
      {"expect",
       [](Args a) {
         return (a.size() == 2 && (a[0] == "scene" || a[0] == "visible" || a[0] == "hidden")) ||
                (a.size() >= 3 && a[0] == "text");
       },
       &Script::Expect},
      {"quit", [](Args a) { return a.empty(); }, &Script::Quit},
  };
  for (const Verb& v : verbs)
    if (v.name == name) return &v;
  return nullptr;
}

bool Script::Parse(const std::string& text, std::string& error) {
  std::istringstream lines(text);
  std::string line;
  int number = 0;
  while (std::getline(lines, line)) {
    ++number;
    if (const size_t hash = line.find('#'); hash != std::string::npos) line.resize(hash);
    std::istringstream words(line);
    ScriptCommand cmd;
    cmd.line = number;
    if (!(words >> cmd.verb)) continue;
    if (cmd.verb == "type") {
      std::string rest;
      std::getline(words, rest);
      if (!rest.empty() && rest[0] == ' ') rest.erase(0, 1);
      cmd.args.push_back(rest);
    } else {
      for (std::string w; words >> w;)
        cmd.args.push_back(w);
    }
    const std::string where = "script line " + std::to_string(number) + ": ";
    const Verb* verb = FindVerb(cmd.verb);
    if (!verb) {
      error = where + "unknown command '" + cmd.verb + "'";
      return false;
    }
    if (!verb->argsOk(cmd.args)) {
      error = where + "bad arguments for '" + cmd.verb + "'";
      return false;
    }
    commands_.push_back(std::move(cmd));
  }
  return true;
}

Script::Step Script::Tick(float realDt, std::string& message, std::string& screenshotPath) {
  if (releasePending_) {
    // The release has its frame to itself, so the next command sees what the press led to.
    Input::InjectPointerUp(release_.x, release_.y);
    releasePending_ = false;
    return Step::Running;
  }
  if (dragFrame_ > 0) {
    // A drag moves the pointer a step a frame, then lets go where it ended.
    const float t = float(dragFrame_) / float(DragFrames);
    Input::InjectPointerMove(dragFrom_.x + (dragTo_.x - dragFrom_.x) * t,
                             dragFrom_.y + (dragTo_.y - dragFrom_.y) * t);
    if (++dragFrame_ > DragFrames) {
      dragFrame_ = 0;
      release_ = dragTo_;
      releasePending_ = true;
    }
    return Step::Running;
  }
  if (!clickedPath_.empty()) {
    // A finger's press can miss: the button moved away, or appeared in the very frame.
    const bool missed = clicked_ && clicked_->clickCount() == clicksBefore_;
    const std::string path = std::move(clickedPath_);
    clickedPath_.clear();
    clicked_ = nullptr;
    if (missed) {
      message = "script line " + std::to_string(clickedLine_) + ": the press on " + path +
                " did not reach it (it moved, or appeared as it was pressed)";
      return Step::Error;
    }
  }
  if (waitLeft_ > 0) {
    waitLeft_ -= realDt;
    if (waitLeft_ > 1e-6f) return Step::Running;
    waitLeft_ = 0;
  }
  // One command a frame, so each sees the frame the last one led to.
  if (next_ >= commands_.size()) return Step::Done;
  const ScriptCommand& cmd = commands_[next_++];
  Out out{message, screenshotPath};
  const Step step = (this->*FindVerb(cmd.verb)->run)(cmd, out);
  if (step == Step::Error || step == Step::ExpectFailed)
    message = "script line " + std::to_string(cmd.line) + ": " + message;
  return step;
}

void Script::Press(Vec2 fromTop) {
  Input::InjectPointerDown(fromTop.x, fromTop.y);
  release_ = fromTop;
  releasePending_ = true;
}

Script::Step Script::Wait(const ScriptCommand& cmd, Out&) {
  waitLeft_ = std::strtof(cmd.args[0].c_str(), nullptr);
  return Step::Running;
}

Script::Step Script::Tap(const ScriptCommand& cmd, Out&) {
  Press({std::strtof(cmd.args[0].c_str(), nullptr), std::strtof(cmd.args[1].c_str(), nullptr)});
  return Step::Running;
}

Script::Step Script::Drag(const ScriptCommand& cmd, Out&) {
  dragFrom_ = {std::strtof(cmd.args[0].c_str(), nullptr),
               std::strtof(cmd.args[1].c_str(), nullptr)};
  dragTo_ = {std::strtof(cmd.args[2].c_str(), nullptr), std::strtof(cmd.args[3].c_str(), nullptr)};
  Input::InjectPointerDown(dragFrom_.x, dragFrom_.y);
  dragFrame_ = 1;
  return Step::Running;
}

// Presses like a finger: at the centre of the button's press area, through the pointer, once
// the button is shown, enabled and on top there; otherwise says what stands in the way.
Script::Step Script::Click(const ScriptCommand& cmd, Out& out) {
  const std::string& path = cmd.args[0];
  std::string why;
  GameObject* o = FindPath(path, why);
  if (!o) {
    out.message = why;
    return Step::Error;
  }
  if (!UI::IsShown(o)) {
    out.message = path + " is hidden";
    return Step::Error;
  }
  if (auto* field = o->GetComponent<InputField>()) {
    field->Focus(); // a click on a text field starts typing into it
    return Step::Running;
  }
  auto* b = o->GetComponent<Button>();
  if (!b || !b->IsInteractable()) {
    out.message = path + " is not an enabled button";
    return Step::Error;
  }
  const UI::PressReach reach = UI::ReachOf(b);
  if (reach.area.width <= 0 || reach.area.height <= 0) {
    out.message = path + " has no area a press can reach";
    return Step::Error;
  }
  if (!reach.reaches) {
    out.message = path + (reach.taker ? " is covered by " + reach.taker->Path()
                                      : " takes no press at its centre");
    return Step::Error;
  }
  clicked_ = b;
  clicksBefore_ = b->clickCount();
  clickedPath_ = path;
  clickedLine_ = cmd.line;
  const Vec2 centre = reach.area.center();
  Press({centre.x, float(Screen::height) - centre.y});
  return Step::Running;
}

Script::Step Script::Key(const ScriptCommand& cmd, Out&) {
  KeyCode k{};
  KeyByName(cmd.args[0], k);
  Input::InjectKey(k);
  return Step::Running;
}

Script::Step Script::Type(const ScriptCommand& cmd, Out&) {
  Input::InjectText(cmd.args[0]);
  return Step::Running;
}

Script::Step Script::Screenshot(const ScriptCommand& cmd, Out& out) {
  out.screenshotPath = cmd.args[0];
  return Step::Running;
}

Script::Step Script::Expect(const ScriptCommand& cmd, Out& out) {
  const std::string& what = cmd.args[0];
  const std::string& target = cmd.args[1];
  if (what == "scene") {
    const bool match = target == SceneManager::ActiveSceneName() ||
                       target == std::to_string(SceneManager::ActiveSceneIndex());
    if (match) return Step::Running;
    out.message = "expected scene " + target + ", found " + SceneManager::ActiveSceneName();
    return Step::ExpectFailed;
  }
  std::string why;
  GameObject* o = FindPath(target, why);
  if (what == "hidden") {
    // Absent counts as hidden; a name that several objects carry does not say which.
    const bool ambiguous = !o && why.find("active objects are named") != std::string::npos;
    if (!ambiguous && !(o && UI::IsShown(o))) return Step::Running;
    out.message = "expected " + target + " hidden: " + (o ? "it is shown" : why);
    return Step::ExpectFailed;
  }
  if (what == "visible") {
    if (o && UI::IsShown(o)) return Step::Running;
    out.message = "expected " + target + " visible: " + (o ? "it is hidden" : why);
    return Step::ExpectFailed;
  }
  const std::string want = Joined(cmd.args, 2);
  Text* t = o ? o->GetComponent<Text>() : nullptr;
  if (!t) {
    out.message = "expected text in " + target + ": " + (o ? "it has none" : why);
    return Step::ExpectFailed;
  }
  if (t->text.find(want) != std::string::npos) return Step::Running;
  out.message = "expected " + target + " to hold '" + want + "', found '" + t->text + "'";
  return Step::ExpectFailed;
}

Script::Step Script::Quit(const ScriptCommand&, Out&) { return Step::Quit; }

} // namespace platform
