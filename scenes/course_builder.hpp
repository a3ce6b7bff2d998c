#pragma once
// Builds one level's group of scene objects from its course data: roads, ramps, zones,
// gates, the end point with its finish, and the props, all tagged as the behaviours expect.

#include "content/level_course.hpp"
#include "engine/runtime.hpp"
#include "gameplay/level_info.hpp"

namespace game::scenes {

// The group is hidden; level setup shows it. The first gate is shown, the other gates and
// the end point (which carries the finish) are hidden.
LevelInfo buildCourse(engine::Runtime& rt, const content::LevelCourse& course, int number);

}  // namespace game::scenes
