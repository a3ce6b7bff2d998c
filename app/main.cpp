// gatecrash: the game's executable.
#include "app/game_app.hpp"
#include "app/options.hpp"

// exitCode holds a meaningful status just when parsing returned no options to run.
int main(int argc, char** argv) {
  int exitCode = 0;
  auto options = app::parseOptions(argc, argv, exitCode);
  if (!options) return exitCode;
  return app::run(*options);
}
