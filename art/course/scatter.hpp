#pragma once
// What stands round a course: trees, rocks, buildings and road furniture beside the road, and
// hills, cliffs and skylines far off, scattered from its setting and seed.

#include <cstdint>
#include <vector>

#include "content/level_course.hpp"
#include "engine/math.hpp"

namespace game::art::course {

// Scenery stands as far as this from the road, from kScatterStart before the road's start to
// kScatterEnd past its end.
constexpr float kScatterReach = 170.0f;
constexpr float kScatterStart = 150.0f;
constexpr float kScatterEnd = 200.0f;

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

}  // namespace game::art::course
