# Writes OUTPUT, a source file that names the commit SOURCE_DIR is checked out at (with
# "-dirty" when it has changes not committed), or "unknown" outside a git checkout. Run at
# every build; the file is only rewritten when the commit changed, so nothing else rebuilds.
execute_process(
  COMMAND git -C "${SOURCE_DIR}" describe --always --dirty --abbrev=12 --exclude=*
  OUTPUT_VARIABLE commit
  OUTPUT_STRIP_TRAILING_WHITESPACE
  ERROR_QUIET
  RESULT_VARIABLE failed)
if(failed OR commit STREQUAL "")
  set(commit "unknown")
endif()
file(CONFIGURE OUTPUT "${OUTPUT}" CONTENT [[
// Made by the build from the git checkout; not to be edited.
#include "app/build_commit.hpp"

const char* app::buildCommit() { return "@commit@"; }
]] @ONLY)
