#pragma once
// Where a course's drawn things lie: the road's line from the spawn through the gates to past
// the finish, its look, the stretches it leaves to ramps, bridges and zones, the trucks' roads,
// and the footprints and points beside the road that the scenery is placed by.

#include <cmath>
#include <vector>

#include "art/road_mesh.hpp"
#include "content/level_course.hpp"
#include "engine/math.hpp"

namespace game::art::course {

inline engine::Vec3 flat(const engine::Vec3& v) {
  return {v.x, 0.0f, v.z};
}

inline engine::Vec3 forwardOf(float yawDegrees) {
  const float a = glm::radians(yawDegrees);
  return {std::sin(a), 0.0f, std::cos(a)};
}

inline float yawOf(const engine::Vec3& forward) {
  return glm::degrees(std::atan2(forward.x, forward.z));
}

// An upright box on the ground, by its centre, half extents along its own x and z, and yaw.
struct Footprint {
  Footprint(const engine::Vec3& c, const engine::Vec2& h, float yaw)
      : centre(c), half(h), toLocal(glm::inverse(engine::fromEuler(0.0f, yaw, 0.0f))) {}
  bool contains(const engine::Vec3& p, float margin) const {
    const engine::Vec3 local = toLocal * flat(p - centre);
    return std::abs(local.x) <= half.x + margin && std::abs(local.z) <= half.y + margin;
  }
  engine::Vec3 centre;
  engine::Vec2 half;
  engine::Quat toLocal;
};

Footprint blockFootprint(const content::Block& b);
Footprint rampFootprint(const content::Ramp& r);

// The drawn road's line before its corners are rounded: behind the spawn, the spawn, the
// gates in order, the end point and past the finish.
std::vector<engine::Vec3> roadPoints(const content::LevelCourse& course);
// The road's centre line: from behind the spawn through every gate in order and the end
// point, on past the finish, every corner rounded.
roads::Path roadPath(const content::LevelCourse& course);
roads::RoadStyle roadStyle(const content::LevelCourse& course);
// The stretches of road that ramps, bridges, water and lava lie across, which the drawn
// road leaves to them.
std::vector<roads::Span> roadGaps(const content::LevelCourse& course, const roads::Path& path);

// Straight from the spawn to each gate, to the end point and into the finish: where the
// autopilot steers.
roads::Path autopilotLine(const content::LevelCourse& c);

// The line a truck's road follows round its route, and the road's look.
roads::Path truckPath(const content::Traffic& route);
roads::RoadStyle truckLane();

// A point beside the road: `along` it (past either end the road's line carries on) and
// `lateral` to its right (negative: to its left).
struct Beside {
  engine::Vec3 position;
  engine::Vec3 forward;
};
Beside beside(const roads::Path& path, float along, float lateral);

}  // namespace game::art::course
