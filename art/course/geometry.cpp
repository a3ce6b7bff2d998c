/*
 * Derives a course's lines and footprints from its spawn, gates, ramps, zones and truck routes.
 * roadPoints gives the raw corners, roadPath rounds them, and roadGaps walks the rounded path to
 * find where footprints cover it. Points are flattened to y = 0 on the way, so heights play no
 * part here. A caller must pass roadGaps and beside a path with at least one point, as both read
 * its last one.
 */
#include "art/course/geometry.hpp"

#include <algorithm>

#include "art/course_looks.hpp"

namespace game::art::course {

namespace {

using content::LevelCourse;
using engine::Vec2;
using engine::Vec3;
using roads::Path;

// The road's line starts here, so distance 0 along it is 40 m behind the spawn, not at it.
constexpr float kBehindSpawn = 40.0f;
constexpr float kPastEnd = 60.0f;  // on past the finish
constexpr float kCornerRadius = 60.0f;
constexpr float kRoadStep = 20.0f;

}  // namespace

Footprint blockFootprint(const content::Block& b) {
  return {b.position, Vec2(b.size.x, b.size.z) * 0.5f, b.yaw};
}

Footprint rampFootprint(const content::Ramp& r) {
  // A ramp's position is the middle of its near edge, not its centre: one 12 m long has its
  // footprint centred 6 m further along its yaw.
  return {r.position + forwardOf(r.yaw) * (r.size.z * 0.5f), Vec2(r.size.x, r.size.z) * 0.5f,
          r.yaw};
}

Path autopilotLine(const LevelCourse& c) {
  std::vector<Vec3> points = {flat(c.spawn.position)};
  for (const auto& g : c.gates) points.push_back(flat(g.position));
  points.push_back(flat(c.endPoint));
  points.push_back(flat(c.finish.position));
  return roads::roundedPath(points, 0.0f, 1000.0f);
}

Beside beside(const Path& path, float along, float lateral) {
  const float length = path.back().distance;
  const roads::PathPoint p = roads::pointAt(path, std::clamp(along, 0.0f, length));
  // How far past an end the point lies, negative before the start. On a 500 m path, along = 530
  // gives 30 and along = -20 gives -20; in between it is 0 and the path's own point is used.
  const float beyond = along < 0.0f ? along : std::max(0.0f, along - length);
  const Vec3 at = p.position + p.forward * beyond;
  return {flat(at + roads::rightOf(p.forward) * lateral), p.forward};
}

Path truckPath(const content::Traffic& route) {
  std::vector<Vec3> loop;
  for (const Vec3& p : route.route) loop.push_back(flat(p));
  return roads::roundedPath(loop, 12.0f, kRoadStep, true);
}
roads::RoadStyle truckLane() {
  roads::RoadStyle lane;
  lane.width = 7.0f;
  lane.vergeWidth = 1.0f;
  return lane;
}

roads::RoadStyle roadStyle(const LevelCourse& course) {
  roads::RoadStyle style;
  style.width = course.road.width;
  return style;
}

std::vector<Vec3> roadPoints(const LevelCourse& course) {
  const Vec3 start = flat(course.spawn.position);
  std::vector<Vec3> points = {start - forwardOf(course.spawn.yaw) * kBehindSpawn, start};
  for (const auto& g : course.gates) points.push_back(flat(g.position));
  const Vec3 end = flat(course.endPoint);
  // Read before the end point is added, so this is the last gate, or the spawn if there are no
  // gates.
  const Vec3 last = points.back();
  points.push_back(end);
  // Normalising a zero vector would give NaN, so an end point on top of the last point falls back
  // to the spawn's heading.
  const Vec3 out =
      glm::length(end - last) > 1e-3f ? glm::normalize(end - last) : forwardOf(course.spawn.yaw);
  points.push_back(end + out * kPastEnd);
  return points;
}

Path roadPath(const LevelCourse& course) {
  return roads::roundedPath(roadPoints(course), kCornerRadius, kRoadStep);
}

// Steps along the path, notes where cover starts and stops, and narrows both places down by
// halving.
std::vector<roads::Span> roadGaps(const LevelCourse& course, const Path& path) {
  std::vector<Footprint> across;
  for (const auto& b : course.roads) {
    if (carriesRoad(b)) across.push_back(blockFootprint(b));
  }
  for (const auto& r : course.ramps) across.push_back(rampFootprint(r));
  for (const auto& z : course.failZones) across.push_back(blockFootprint(z));
  for (const auto& z : course.crashZones) across.push_back(blockFootprint(z));
  const auto covered = [&](float s) {
    const Vec3 p = roads::pointAt(path, s).position;
    return std::any_of(across.begin(), across.end(),
                       [&](const Footprint& f) { return f.contains(p, 0.0f); });
  };
  // Where between a and b (one covered, the other not) the road's edge of cover lies, to a
  // millimetre: cut a step short, the ground would show through between road and ramp.
  const auto edge = [&](float a, float b) {
    // The end that agrees with the middle moves there, so the change of cover stays between a and
    // b. A step of 0.25 m takes 8 halvings to get under a millimetre.
    const bool atA = covered(a);
    while (b - a > 1e-3f) {
      const float m = 0.5f * (a + b);
      (covered(m) == atA ? a : b) = m;
    }
    return 0.5f * (a + b);
  };
  // The road runs this far under whatever it stops for, so no seam opens at the meeting.
  constexpr float kStep = 0.25f, kTuck = 0.05f;
  std::vector<roads::Span> gaps;
  bool inside = false;
  float from = 0.0f, last = 0.0f;
  const float length = path.back().distance;
  for (float s = 0.0f; s <= length; s += kStep) {
    const bool now = covered(s);
    if (now && !inside) from = s > 0.0f ? edge(s - kStep, s) : 0.0f;
    if (!now && inside) {
      // Cover from 10 to 22 m gives a gap from 10.05 to 21.95. Cover too short to outlast both
      // tucks leaves no gap, and one that begins at 0 has no road before it to tuck.
      const float begin = from > 0.0f ? from + kTuck : 0.0f, end = edge(last, s) - kTuck;
      if (end > begin) gaps.push_back({begin, end});
    }
    inside = now;
    last = s;
  }
  // Cover that lasts to the final sample has no far edge to find, so the gap runs to the path's
  // end.
  if (inside) gaps.push_back({from > 0.0f ? from + kTuck : 0.0f, length});
  return gaps;
}

}  // namespace game::art::course
