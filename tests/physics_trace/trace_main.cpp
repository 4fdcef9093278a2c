// Prints the scripted physics scene, step by step: run by the desktop and, built for the
// browser's back end, under node; scripts/physics_web compares the two.
#include "tests/physics_trace/physics_trace.h"

#include <cstdio>

int main() {
  physics_trace::Script script;
  for (int i = 0; i < physics_trace::Script::Steps; ++i)
    std::fputs(script.Step().c_str(), stdout);
  return 0;
}
