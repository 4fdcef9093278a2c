#include "engine/log.h"

#include <benchmark/benchmark.h>

int main(int argc, char** argv) {
  engine::Debug::SetEcho(false);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
