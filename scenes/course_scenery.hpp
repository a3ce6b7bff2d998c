#pragma once
// How a course looks around its gameplay objects: the road drawn through it, the ground, the
// scenery scattered from the course's seed, the horizon, and the sky, sun and fog of its
// setting. All of it is drawn only: nothing here has a collider, so driving is as before.

#include <cstdint>
#include <vector>

#include "art/course_looks.hpp"
#include "art/road_mesh.hpp"
#include "content/level_course.hpp"
#include "engine/runtime.hpp"

namespace game::scenes {

// The road's centre line: from behind the spawn through every gate in order and the end
// point, on past the finish, every corner rounded.
art::roads::Path roadPath(const content::LevelCourse& course);
art::roads::RoadStyle roadStyle(const content::LevelCourse& course);
// The stretches of road that ramps, bridges, water and lava lie across, which the drawn
// road leaves to them.
std::vector<art::roads::Span> roadGaps(const content::LevelCourse& course,
                                       const art::roads::Path& path);

struct SceneryItem {
  content::SceneryKind kind = content::SceneryKind::Rock;
  engine::Vec3 position{0.0f};
  float yaw = 0.0f;
  float size = 1.0f;    // height, or width for things that are wider than tall
  float radius = 1.0f;  // of the ground it stands on
  uint32_t seed = 0;
  engine::Vec3 to{0.0f};  // a fence's far end
};

struct Scenery {
  std::vector<SceneryItem> items;    // beside the road
  std::vector<SceneryItem> horizon;  // far off, hills, cliffs and skylines
};

// The course's scenery from its setting and seed: the same course gives the same scenery.
// Nothing stands on the road, near the autopilot's line, in a gate or a zone, on a prop or
// on a truck's route.
Scenery scatterScenery(const content::LevelCourse& course);

// The drawn road's line before its corners are rounded: behind the spawn, the spawn, the
// gates in order, the end point and past the finish.
std::vector<engine::Vec3> roadPoints(const content::LevelCourse& course);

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

// Adds the course's look to its group: the setting's sky, ground, road, scenery and horizon.
void buildScenery(engine::Runtime& rt, engine::SceneObject& group,
                  const content::LevelCourse& course, const art::CourseLook& look);

}  // namespace game::scenes
