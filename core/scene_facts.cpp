/*
 * Keeps one process-wide map from scene name to a borrowed pointer, which must be withdrawn before
 * the object it points to dies.
 */
#include "core/scene_facts.h"

#include <map>

namespace {

std::map<std::string, SceneFacts*, std::less<>>& Published() {
  static std::map<std::string, SceneFacts*, std::less<>> published;
  return published;
}

} // namespace

void SceneFacts::Publish(std::string_view scene, SceneFacts* facts) {
  Published()[std::string(scene)] = facts;
}

void SceneFacts::Withdraw(const SceneFacts* facts) {
  std::erase_if(Published(), [facts](const auto& entry) { return entry.second == facts; });
}

SceneFacts* SceneFacts::For(std::string_view scene) {
  auto it = Published().find(scene);
  return it == Published().end() ? nullptr : it->second;
}

// visit must not withdraw the facts it is given: that erases the entry the loop stands on.
void SceneFacts::ForEach(const std::function<void(SceneFacts&)>& visit) {
  for (const auto& [scene, facts] : Published())
    visit(*facts);
}
