#pragma once
// The stretch of the game's world the splash and the menus film: the place of the level last
// played, in its own setting, with a car driving its road there and back; without levels, a
// road loop with ramps, gates and props on a plain ground.

#include <vector>

#include "content/level_course.hpp"
#include "engine/physics/physics.hpp"
#include "engine/runtime.hpp"

namespace game::scenes {

struct MenuWorld {
  engine::SceneObject* focus = nullptr;  // the middle of the loop, for cameras to circle
  engine::SceneObject* car = nullptr;    // the car on the loop
};

MenuWorld buildMenuWorld(engine::Runtime& rt, const engine::VehicleProfile& car,
                         const std::vector<content::LevelCourse>& levels);

}  // namespace game::scenes
