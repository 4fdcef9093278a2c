// What differs between the desktop build and the browser's at the shell: each build links one
// file that defines these (back_ends_desktop.cpp, back_ends_web.cpp).
#pragma once

#include "engine/audio_backend.h"
#include "platform/desktop_host.h"

#include <memory>

namespace app {

/// The sound output of a run with a window; nullptr to stay silent.
std::unique_ptr<engine::AudioBackend> CreateDeviceAudio();
/// Makes this build's host activity the bridge's host.
void InstallHost(const platform::DesktopHostOptions& options);

} // namespace app
