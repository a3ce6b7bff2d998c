# Writes OUTPUT, a source file that names the commit SOURCE_DIR is checked out at (with
# "-dirty" when it has changes not committed), or "unknown" when it is no git checkout of its
# own (a source tarball, even one unpacked inside some other repository). Run at every build;
# the file is only rewritten when the commit changed, so nothing else rebuilds.
set(commit "unknown")
execute_process(
  COMMAND git -C "${SOURCE_DIR}" rev-parse --show-toplevel
  OUTPUT_VARIABLE top
  OUTPUT_STRIP_TRAILING_WHITESPACE
  ERROR_QUIET
  RESULT_VARIABLE failed)
file(REAL_PATH "${SOURCE_DIR}" source)
if(NOT failed AND top STREQUAL source)
  execute_process(
    COMMAND git -C "${SOURCE_DIR}" describe --always --dirty --abbrev=12 --exclude=*
    OUTPUT_VARIABLE commit
    OUTPUT_STRIP_TRAILING_WHITESPACE
    ERROR_QUIET)
endif()
if(commit STREQUAL "")
  set(commit "unknown")
endif()
file(CONFIGURE OUTPUT "${OUTPUT}" CONTENT [[
// Made by the build from the git checkout; not to be edited.
#include "app/build_commit.hpp"

const char* app::buildCommit() { return "@commit@"; }
]] @ONLY)
