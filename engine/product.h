// The product's names. The engine names no game: the boot gives it the names it uses for the
// files, folders and hooks it makes, before anything reads them.
#pragma once

#include <string>

namespace engine {

struct ProductNames {
  std::string fileStem = "game";        // files of the data folder: "<fileStem>.lock"
  std::string folder = "Game";          // the per-user data folder's organisation and application
  std::string envPrefix = "GAME";       // environment variables: "<envPrefix>_FONT_DIR"
  std::string webStore = "gamePersist"; // the page's function that keeps the browser's storage
  bool operator==(const ProductNames&) const = default;
};

class Product {
public:
  /// Set again with the same names, nothing is written (a warm-up thread may be reading them).
  static void SetNames(ProductNames names);
  static const ProductNames& Names();
  /// The environment variable `<envPrefix>_<what>`, or null when unset or empty.
  static const char* Env(const std::string& what);
};

} // namespace engine
