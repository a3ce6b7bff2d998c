#pragma once
// In sanitizer builds only: Mesa allocates a few things once per process in its driver modules
// and never frees them, and unloads the modules with the GL context, after which the leak
// checker can no longer name them. Keeping the modules loaded lets its suppressions match them
// by name, so a run that opened a window still ends with a clean leak report.

namespace engine {

void keepGlDriversLoaded();

}  // namespace engine
