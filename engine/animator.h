// A small state holder driven by named triggers and booleans. The scene wires names to the
// effects they start (a score pop, a flashing clock, flames on a hoop); the animator remembers
// what was fired, so tests can ask.
#pragma once

#include "engine/object.h"

#include <functional>
#include <map>
#include <string>

namespace engine {

class Animator : public Component {
public:
  void SetTrigger(const std::string& name);
  /// Handlers run only when the value changes.
  void SetBool(const std::string& name, bool value);
  bool GetBool(const std::string& name) const;
  int TriggerCount(const std::string& name) const;

  void OnTrigger(const std::string& name, std::function<void()> fn);
  void OnBool(const std::string& name, std::function<void(bool)> fn);

private:
  std::map<std::string, int, std::less<>> fired_;
  std::map<std::string, bool, std::less<>> bools_;
  std::multimap<std::string, std::function<void()>, std::less<>> triggerHandlers_;
  std::multimap<std::string, std::function<void(bool)>, std::less<>> boolHandlers_;
};

} // namespace engine
