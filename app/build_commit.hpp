#pragma once
// The commit the running binary was built from, as `git describe` names it ("unknown" when it
// was built outside a git checkout). The build writes its definition.

namespace app {

const char* buildCommit();

}  // namespace app
