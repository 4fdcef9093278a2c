// What a running scene tells the shell about itself, so that the shell need not know the scene:
// its fields of the run's summary, its part of the world hash, what it saves when the window
// closes and, for measured runs, clocks kept full. A scene's manager publishes itself for its scene
// while it lives.
#pragma once

#include <cstdint>
#include <cstring>
#include <functional>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>

/// FNV-1a over the bytes of plain values: the same on every platform for the same bits.
struct StateHash {
  uint64_t h = 1469598103934665603ull;
  template <class T> void Add(const T& value) {
    unsigned char bytes[sizeof(T)];
    std::memcpy(bytes, &value, sizeof(T));
    for (unsigned char b : bytes)
      h = (h ^ b) * 1099511628211ull;
  }
};

class SceneFacts {
public:
  virtual ~SceneFacts() = default;
  /// Adds the scene's fields to the summary object, over the shell's defaults.
  virtual void AddSummaryFacts(nlohmann::json& summary) const = 0;
  /// Adds the scene's game state (scores, clock, hoop) to the world hash.
  virtual void AddToWorldHash(StateHash&) const {}
  /// Fills every clock of the scene again, so that a measured game never ends.
  virtual void KeepClocksFull() {}
  /// The window closes (or the exit dialog says yes) while this scene runs: saves what leaving
  /// it by its own menu would save.
  virtual void SaveOnClose() {}

  /// `facts` speaks for the scene of this name until withdrawn (a later one replaces it).
  static void Publish(std::string_view scene, SceneFacts* facts);
  /// Withdraws `facts` wherever it is published; another scene's facts stay.
  static void Withdraw(const SceneFacts* facts);
  /// The facts published for this scene, or none.
  static SceneFacts* For(std::string_view scene);
  /// Every published facts object, in the order of their scenes' names.
  static void ForEach(const std::function<void(SceneFacts&)>& visit);
};
