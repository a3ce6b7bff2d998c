#pragma once
// `gatecrash tree SCENE`: the scene's objects as the scene starts, by the paths a --script
// presses, each with its active flag and, for a button, the handler bound to it and the keys
// that press it.

#include <string>

#include "engine/runtime.hpp"

namespace app {

// One line per object of the running scene, parents before children.
std::string describeSceneTree(const engine::Runtime& rt);

}  // namespace app
