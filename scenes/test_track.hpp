#pragma once
// A small course to look at the renderer, the UI and sound with: ground, ramps, props, a car,
// a slowly circling camera and a panel with a label, a button and a toggle.

#include "engine/runtime.hpp"

namespace game {

// Registers the scene "TestTrack".
void registerTestTrack(engine::Runtime& runtime);

}  // namespace game
