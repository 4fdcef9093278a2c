// Built for the desktop and, on the browser's physics back end, for node; scripts/physics_web
// runs both.
//   (no arguments)        prints the scripted scene step by step, to compare the two
//   --court FILE [STEPS]  rebuilds the game's world described in FILE and times its steps
#include "tests/physics_trace/court.h"
#include "tests/physics_trace/physics_trace.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

int main(int argc, char** argv) {
  if (argc >= 3 && std::string(argv[1]) == "--court") {
    std::ifstream file(argv[2]);
    std::stringstream text;
    text << file.rdbuf();
    if (!file || !physics_trace::BuildCourt(text.str())) {
      std::fprintf(stderr, "cannot build the court from %s\n", argv[2]);
      return 1;
    }
    const int steps = argc >= 4 ? std::atoi(argv[3]) : 20000;
    physics_trace::TimeCourtSteps(steps / 10); // warm-up
    const auto t = physics_trace::TimeCourtSteps(steps);
    std::printf("%d bodies, %.3f us per step, of which %.3f us in the engine's own step\n",
                t.bodies, t.whole, t.engine);
    return 0;
  }
  physics_trace::Script script;
  for (int i = 0; i < physics_trace::Script::Steps; ++i)
    std::fputs(script.Step().c_str(), stdout);
  return 0;
}
