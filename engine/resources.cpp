/*
 * Keeps one table from path to factory; instantiating looks the path up and runs its factory, so a
 * path must be registered first.
 */
#include "engine/resources.h"

#include "engine/log.h"
#include "engine/object.h"

#include <map>

namespace engine {
namespace {
// Built on first use, so even registrations made during static initialisation find a constructed
// map.
std::map<std::string, Resources::Factory, std::less<>>& Templates() {
  static std::map<std::string, Resources::Factory, std::less<>> t;
  return t;
}
} // namespace

void Resources::Register(const std::string& path, Factory factory) {
  Templates()[path] = std::move(factory);
}

bool Resources::Has(std::string_view path) { return Templates().count(path) > 0; }

GameObject* Resources::Instantiate(std::string_view path, GameObject* parent) {
  auto it = Templates().find(path);
  if (it == Templates().end()) {
    Debug::LogError("No resource at " + std::string(path));
    return nullptr;
  }
  return it->second(parent);
}

} // namespace engine
