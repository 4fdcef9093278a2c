// Templates loaded by path ("BallEffect/Fire", "UI/BallItem"): each is a factory that builds a
// fresh copy of its objects under a parent.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace engine {

class GameObject;

class Resources {
public:
  using Factory = std::function<GameObject*(GameObject* parent)>;
  static void Register(const std::string& path, Factory factory);
  static bool Has(std::string_view path);
  /// Builds a copy of the template under parent (a root when null); nullptr when unknown.
  static GameObject* Instantiate(std::string_view path, GameObject* parent = nullptr);
};

} // namespace engine
