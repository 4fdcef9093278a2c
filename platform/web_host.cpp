#include "platform/web_host.h"

#include <cstdio>

namespace platform {

void WebHost::Install(Options options) {
  DesktopHost::Install(std::make_unique<WebHost>(std::move(options)));
}

// The browser's console shows what the page writes to standard output, a line at a time.
void WebHost::KeepAnalyticsLine(const std::string& line) {
  std::printf("%s%s\n", AnalyticsPrefix, line.c_str());
  std::fflush(stdout);
}

} // namespace platform
