/*
 * Gives a desktop run its mixer sound output and installs DesktopHost as host.
 */
#include "app/back_ends.h"

namespace app {

std::unique_ptr<engine::AudioBackend> CreateDeviceAudio() { return engine::CreateMixerAudio(); }

void InstallHost(const platform::DesktopHostOptions& options) {
  platform::DesktopHost::Install(options);
}

} // namespace app
