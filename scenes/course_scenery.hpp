#pragma once
// How a course looks around its gameplay objects: the road drawn through it, the ground, the
// scenery scattered from the course's seed, the horizon, and the sky, sun and fog of its
// setting, each drawn by objects of its own. All of it is drawn only: what of the scenery is
// solid is made apart from it (course_solids.hpp), whatever is drawn.

#include "art/course_looks.hpp"
#include "content/level_course.hpp"
#include "engine/runtime.hpp"

namespace game::scenes {

// Adds the course's look to its group: the setting's sky, ground, road, scenery and horizon.
void buildScenery(engine::Runtime& rt, engine::SceneObject& group,
                  const content::LevelCourse& course, const art::CourseLook& look);

}  // namespace game::scenes
