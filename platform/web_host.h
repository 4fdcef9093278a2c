// The browser's host activity: the desktop host's simulated adverts, rewarded videos, exit
// dialog and notice, with the leaderboards in the data folder (kept in the browser's storage)
// and the analytics events written as lines on the console instead of a file.
#pragma once

#include "platform/desktop_host.h"

namespace platform {

class WebHost : public DesktopHost {
public:
  /// Starts every analytics line on the console, so a page's test can pick them out.
  static constexpr const char* AnalyticsPrefix = "hoophop analytics ";

  using DesktopHost::DesktopHost;
  /// Makes a web host the bridge's host (and the advertising service's video player).
  static void Install(Options options);

protected:
  void KeepAnalyticsLine(const std::string& line) override;
};

} // namespace platform
