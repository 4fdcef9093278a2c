/*
 * One set of names serves the whole program, built on first use; until SetNames runs,
 * Env("FONT_DIR") looks up GAME_FONT_DIR from the header's defaults.
 */
#include "engine/product.h"

#include <cstdlib>

namespace engine {
namespace {

ProductNames& Current() {
  static ProductNames names;
  return names;
}

} // namespace

void Product::SetNames(ProductNames names) {
  if (Current() != names) Current() = std::move(names);
}

const ProductNames& Product::Names() { return Current(); }

const char* Product::Env(const std::string& what) {
  const char* value = std::getenv((Current().envPrefix + "_" + what).c_str());
  return value && *value ? value : nullptr;
}

} // namespace engine
