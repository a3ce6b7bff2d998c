#pragma once
// What of a course's scenery stops a vehicle: an object for each cell of ground with the simple
// shapes of the trees, buildings, fences and lamps standing in it, and one for each cell of the
// horizon with its hills, cliffs and towers, all static.

#include "content/level_course.hpp"
#include "engine/runtime.hpp"

namespace game::scenes {

// Adds the course's solid scenery to its group, under "Solids".
void buildSolids(engine::Runtime& rt, engine::SceneObject& group,
                 const content::LevelCourse& course);

}  // namespace game::scenes
