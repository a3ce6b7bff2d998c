#pragma once
// A small course to look at the renderer, the UI and sound with: ground, ramps, props, a car,
// a slowly circling camera and a panel with a label, a button and a toggle.

#include "engine/runtime.hpp"

namespace game {

// Builds the scene "TestTrack".
void buildTestTrack(engine::Runtime& rt);

}  // namespace game
