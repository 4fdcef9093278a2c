#include "platform/script.h"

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
    float f;
    KeyCode k;
    const auto& a = cmd.args;
    bool ok = true;
    if (cmd.verb == "wait")
      ok = a.size() == 1 && ToFloat(a[0], f) && f >= 0;
    else if (cmd.verb == "tap")
      ok = a.size() == 2 && ToFloat(a[0], f) && ToFloat(a[1], f);
    else if (cmd.verb == "drag")
      ok = a.size() == 4 && ToFloat(a[0], f) && ToFloat(a[1], f) && ToFloat(a[2], f) &&
           ToFloat(a[3], f);
    else if (cmd.verb == "click" || cmd.verb == "screenshot")
      ok = a.size() == 1;
    else if (cmd.verb == "key")
      ok = a.size() == 1 && KeyByName(a[0], k);
    else if (cmd.verb == "type")
      ok = true;
    else if (cmd.verb == "expect")
      ok = (a.size() == 2 && (a[0] == "scene" || a[0] == "visible" || a[0] == "hidden")) ||
           (a.size() >= 3 && a[0] == "text");
    else if (cmd.verb == "quit")
      ok = a.empty();
    else {
      error = where + "unknown command '" + cmd.verb + "'";
      return false;
    }
    if (!ok) {
      error = where + "bad arguments for '" + cmd.verb + "'";
      return false;
    }
    commands_.push_back(std::move(cmd));
  }
  return true;
}

Script::Step Script::Tick(float realDt, std::string& message, std::string& screenshotPath) {
  if (releasePending_) {
    Input::InjectPointerUp(releaseX_, releaseY_);
    releasePending_ = false;
  }
  if (dragFrame_ > 0) {
    // A drag moves the pointer a step a frame, then lets go where it ended.
    const float t = float(dragFrame_) / float(DragFrames);
    Input::InjectPointerMove(dragFrom_.x + (dragTo_.x - dragFrom_.x) * t,
                             dragFrom_.y + (dragTo_.y - dragFrom_.y) * t);
    if (++dragFrame_ > DragFrames) {
      dragFrame_ = 0;
      releaseX_ = dragTo_.x;
      releaseY_ = dragTo_.y;
      releasePending_ = true;
    }
    return Step::Running;
  }
  if (waitLeft_ > 0) {
    waitLeft_ -= realDt;
    if (waitLeft_ > 1e-6f) return Step::Running;
    waitLeft_ = 0;
  }
  // One command a frame, so each sees the frame the last one led to.
  if (next_ >= commands_.size()) return Step::Done;
  const ScriptCommand& cmd = commands_[next_++];
  const std::string where = "script line " + std::to_string(cmd.line) + ": ";
  if (cmd.verb == "wait") {
    waitLeft_ = std::strtof(cmd.args[0].c_str(), nullptr);
  } else if (cmd.verb == "tap") {
    releaseX_ = std::strtof(cmd.args[0].c_str(), nullptr);
    releaseY_ = std::strtof(cmd.args[1].c_str(), nullptr);
    Input::InjectPointerDown(releaseX_, releaseY_);
    releasePending_ = true;
  } else if (cmd.verb == "drag") {
    dragFrom_ = {std::strtof(cmd.args[0].c_str(), nullptr),
                 std::strtof(cmd.args[1].c_str(), nullptr)};
    dragTo_ = {std::strtof(cmd.args[2].c_str(), nullptr),
               std::strtof(cmd.args[3].c_str(), nullptr)};
    Input::InjectPointerDown(dragFrom_.x, dragFrom_.y);
    dragFrame_ = 1;
  } else if (cmd.verb == "click") {
    std::string why;
    GameObject* o = FindPath(cmd.args[0], why);
    if (!o) {
      message = where + why;
      return Step::Error;
    }
    if (!UI::IsShown(o)) {
      message = where + cmd.args[0] + " is hidden";
      return Step::Error;
    }
    if (auto* field = o->GetComponent<InputField>()) {
      field->Focus(); // a click on a text field starts typing into it
      return Step::Running;
    }
    auto* b = o->GetComponent<Button>();
    if (!b || !b->IsInteractable()) {
      message = where + cmd.args[0] + " is not an enabled button";
      return Step::Error;
    }
    b->Click();
  } else if (cmd.verb == "key") {
    KeyCode k;
    KeyByName(cmd.args[0], k);
    Input::InjectKey(k);
  } else if (cmd.verb == "type") {
    Input::InjectText(cmd.args[0]);
  } else if (cmd.verb == "screenshot") {
    screenshotPath = cmd.args[0];
  } else if (cmd.verb == "expect" && cmd.args[0] != "scene") {
    std::string why;
    GameObject* o = FindPath(cmd.args[1], why);
    if (cmd.args[0] == "hidden") {
      // Absent counts as hidden; a name that several objects carry does not say which.
      const bool ambiguous = !o && why.find("active objects are named") != std::string::npos;
      if (ambiguous || (o && UI::IsShown(o))) {
        message = where + "expected " + cmd.args[1] + " hidden: " + (o ? "it is shown" : why);
        return Step::ExpectFailed;
      }
    } else if (cmd.args[0] == "visible") {
      if (!o || !UI::IsShown(o)) {
        message = where + "expected " + cmd.args[1] + " visible: " + (o ? "it is hidden" : why);
        return Step::ExpectFailed;
      }
    } else {
      const std::string want = Joined(cmd.args, 2);
      Text* t = o ? o->GetComponent<Text>() : nullptr;
      if (!t) {
        message = where + "expected text in " + cmd.args[1] + ": " + (o ? "it has none" : why);
        return Step::ExpectFailed;
      }
      if (t->text.find(want) == std::string::npos) {
        message =
            where + "expected " + cmd.args[1] + " to hold '" + want + "', found '" + t->text + "'";
        return Step::ExpectFailed;
      }
    }
  } else if (cmd.verb == "expect") {
    const std::string& want = cmd.args[1];
    const bool match = want == SceneManager::ActiveSceneName() ||
                       want == std::to_string(SceneManager::ActiveSceneIndex());
    if (!match) {
      message = where + "expected scene " + want + ", found " + SceneManager::ActiveSceneName();
      return Step::ExpectFailed;
    }
  } else if (cmd.verb == "quit") {
    return Step::Quit;
  }
  return Step::Running;
}

} // namespace platform
