#pragma once
// The stretch of the game's world the splash and the menus film: ground, a road loop with
// ramps and gates, props beside it, and a car that drives the loop.

#include <vector>

#include "engine/physics/physics.hpp"
#include "engine/runtime.hpp"

namespace game::scenes {

struct MenuWorld {
  engine::SceneObject* focus = nullptr;  // the middle of the loop, for cameras to circle
  engine::SceneObject* car = nullptr;    // the car on the loop
};

MenuWorld buildMenuWorld(engine::Runtime& rt, const engine::VehicleProfile& car);

}  // namespace game::scenes
