// Prints the physics of a seeded single game (or, with --battle, a battle) three seconds in,
// for scripts/physics_web to rebuild and time on each physics back end.
#include "app/app.h"
#include "app/scenario.h"
#include "engine/audio.h"
#include "engine/engine.h"
#include "tests/physics_trace/court.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

int main(int argc, char** argv) {
  const bool battle = argc > 1 && std::string(argv[1]) == "--battle";
  char dir[] = "/tmp/hoophop-court-XXXXXX";
  if (!mkdtemp(dir)) return 1;
  const app::Scenario scenario{.seed = 5, .battle = battle, .endlessClocks = true};
  app::ScenarioPlayer player(scenario);
  app::Options options = app::BootOptions(scenario);
  options.dataDir = dir;
  app::Boot(options);
  for (int i = 0; i < 180; ++i)
    player.Frame();
  std::fputs(physics_trace::DescribeCourt().c_str(), stdout);
  engine::Clips::WaitForWarm(); // the clip worker must not build into what Shutdown clears
  engine::Engine::Shutdown();
  std::filesystem::remove_all(dir);
  return 0;
}
