#pragma once
// The stretch of the game's world the splash and the menus film: the place of the level last
// played, in its own setting, with a car driving its road there and back beyond the garage's
// turntable, which stands on the road, clear of the scenery.

#include <vector>

#include "content/level_course.hpp"
#include "engine/physics/physics.hpp"
#include "engine/runtime.hpp"

namespace game::scenes {

struct MenuWorld {
  engine::SceneObject* focus = nullptr;  // a point on the road, for cameras to circle
  engine::SceneObject* car = nullptr;    // the car on the road
  engine::Vec3 garage{0.0f};             // where the garage's turntable stands, on the road
};

MenuWorld buildMenuWorld(engine::Runtime& rt, const engine::VehicleProfile& car,
                         const std::vector<content::LevelCourse>& levels);

}  // namespace game::scenes
