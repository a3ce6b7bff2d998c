#pragma once
// The dust a wheel throws up on a level's ground.

#include <vector>

#include "content/level_course.hpp"
#include "engine/object.hpp"

namespace game::art::course {

// What a wheel throws up from a level's ground: the setting's own dust, and a faint haze on
// the drawn road.
struct LevelDust {
  engine::Ref<engine::SceneObject> group;  // the level's, shown while it is played
  std::vector<engine::Vec3> road;          // roadPoints
  float roadHalf = 0.0f;
  engine::Color ground{0.0f};
};
LevelDust levelDust(const content::LevelCourse& course, engine::SceneObject& group);
// The dust at `p` on whichever level is shown; `otherwise` when none is.
engine::Color dustAt(const std::vector<LevelDust>& levels, const engine::Vec3& p,
                     const engine::Color& otherwise);

}  // namespace game::art::course
