// The pieces of the shell that its run (app.cpp) puts together.
#pragma once

#include "app/app.h"
#include "app/frame_stats.h"

#include <nlohmann/json.hpp>

namespace app {

/// Claims the data folder: -1 when the run may go on (saving or not), else the exit status 2.
int PrepareDataDir(const Options& options);
/// The summary's object of this moment.
nlohmann::json Summary(const FrameStats& cpu);

} // namespace app
