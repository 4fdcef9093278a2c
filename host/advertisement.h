// The advertising service that shows rewarded videos by placement name, apart from the host's
// own videos. A platform installs the service that shows them; without one every request
// fails at once, which callers already handle.
#pragma once

#include <functional>
#include <memory>
#include <string>

/// What a rewarded video came back with.
enum class ShowResult { Failed, Skipped, Finished };

class Advertisement {
public:
  using ResultHandler = std::function<void(ShowResult)>;
  using Service = std::function<void(const std::string& placement, ResultHandler done)>;

  /// The app's game identifier for the service (a setting of the app).
  static const std::string& GameId();
  static void SetGameId(std::string id);
  static void Initialize(const std::string& gameId);
  static bool IsInitialized();
  /// Shows a video of the placement; `done` runs with the result unless `alive` has expired.
  static void Show(const std::string& placement, ResultHandler done,
                   std::weak_ptr<const void> alive);
  static void SetService(Service service);
};
