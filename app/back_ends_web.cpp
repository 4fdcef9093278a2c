/*
 * Gives a browser run OpenAL sound output and installs WebHost, from the same options type.
 */
#include "app/back_ends.h"
#include "platform/web_host.h"

namespace app {

std::unique_ptr<engine::AudioBackend> CreateDeviceAudio() { return engine::CreateOpenALAudio(); }

void InstallHost(const platform::DesktopHostOptions& options) {
  platform::WebHost::Install(options);
}

} // namespace app
