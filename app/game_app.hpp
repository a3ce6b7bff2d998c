#pragma once
// Start-up and the main loop of the gatecrash executable.

#include "app/options.hpp"

namespace app {

// Runs the command the options name; returns the process exit status.
int run(const Options& options);

}  // namespace app
