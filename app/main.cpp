/*
 * Runs the game unless option parsing already settled the exit status.
 */
#include "app/app.h"

int main(int argc, char** argv) {
  app::Options options;
  if (int status = app::ParseOptions(argc, argv, options); status >= 0) return status;
  return app::Run(options);
}
