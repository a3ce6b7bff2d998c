#pragma once
// The manual page (roff, section 6), written from the command line's own table of options and
// commands and from the default key bindings, so it never lists anything --help does not.
// The build makes the installed page from `gatecrash --manual`.

#include <string>

namespace CLI {
class App;
}

namespace app {

std::string manualPage(const CLI::App& cli, const std::string& version);

}  // namespace app
