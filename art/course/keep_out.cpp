/*
 * Tests whether a circle on the ground is free for scenery. KeepOut gathers the course once, in
 * its constructor, into footprints, circles and truck routes, and its queries measure against
 * those, the road and the autopilot's line. Occupied knows only what add has been given, so a
 * caller asks both and then adds what it places.
 */
#include "art/course/keep_out.hpp"

#include <cmath>

namespace game::art::course {

namespace {

using engine::Vec3;
using roads::Path;

// The autopilot's straight line keeps this far from anything standing.
constexpr float kAutopilotClear = 9.0f;
// Things along the road stand closer, still clear of a car on the line.
constexpr float kFurnitureClear = 5.0f;
constexpr float kZoneMargin = 2.0f;
constexpr float kPropMargin = 2.5f;
constexpr float kRouteClear = 7.0f;

}  // namespace

// Holds the road by reference, so that path must outlive this object.
KeepOut::KeepOut(const content::LevelCourse& c, const Path& road, float roadHalf)
    : road_(road), roadHalf_(roadHalf), line_(autopilotLine(c)) {
  for (const auto& b : c.roads) zones_.push_back(blockFootprint(b));
  for (const auto& r : c.ramps) zones_.push_back(rampFootprint(r));
  for (const auto& z : c.failZones) zones_.push_back(blockFootprint(z));
  for (const auto& z : c.crashZones) zones_.push_back(blockFootprint(z));
  for (const auto& b : c.barrels) zones_.push_back(blockFootprint(b.zone));
  zones_.push_back(blockFootprint(c.finish));
  // A gate 6 m wide gives a circle of 3 + 2.5 = 5.5 m; the radius of the thing being placed is
  // added in clearOfCourse.
  for (const auto& g : c.gates) spots_.push_back({g.position, g.width * 0.5f + kPropMargin});
  for (const auto& g : c.balloonGates) spots_.push_back({g.position, 4.0f + kPropMargin});
  for (const auto& p : c.props) spots_.push_back({p.position, 1.5f + kPropMargin});
  for (const auto& list : {&c.balls, &c.coins, &c.breakBoxes, &c.freeModeBoxes})
    for (const Vec3& p : *list) spots_.push_back({p, 1.5f + kPropMargin});
  for (const Vec3& p : c.nextTargets) spots_.push_back({p, 4.0f + kPropMargin});
  spots_.push_back({c.endPoint, 3.0f + kPropMargin});
  for (const auto& t : c.traffic) {
    std::vector<Vec3> loop;
    for (const Vec3& p : t.route) loop.push_back(flat(p));
    routes_.push_back(roads::roundedPath(loop, 0.0f, 1000.0f, true));
  }
}

bool KeepOut::clear(const Vec3& p, float radius) const {
  return roads::distanceTo(road_, p) >= roadHalf_ + kBeyondVerge + radius &&
         roads::distanceTo(line_, p) >= kAutopilotClear + radius && clearOfCourse(p, radius);
}

// Leaves out kBeyondVerge, without which a marker pole 0.5 m off the edge could not pass.
bool KeepOut::clearBeside(const Vec3& p, float radius) const {
  return roads::distanceTo(road_, p) >= roadHalf_ + radius &&
         roads::distanceTo(line_, p) >= kFurnitureClear + radius && clearOfCourse(p, radius);
}

bool KeepOut::clearOfCourse(const Vec3& p, float radius) const {
  for (const Footprint& f : zones_) {
    if (f.contains(p, radius + kZoneMargin)) return false;
  }
  for (const Spot& s : spots_) {
    if (glm::length(flat(p - s.at)) < s.radius + radius) return false;
  }
  for (const Path& r : routes_) {
    if (roads::distanceTo(r, p) < kRouteClear + radius) return false;
  }
  return true;
}

// Circles may overlap by a tenth of their summed radii. The cells searched reach at least 40 m
// each way, enough for two of the largest buildings scattered: 0.9 * (19.5 + 19.5) = 35.1 m.
bool Occupied::free(const Vec3& p, float radius) const {
  const int cx = cell(p.x), cz = cell(p.z);
  for (int j = -2; j <= 2; ++j) {
    for (int i = -2; i <= 2; ++i) {
      const auto it = cells_.find(key(cx + i, cz + j));
      if (it == cells_.end()) continue;
      for (const auto& [at, r] : it->second) {
        if (glm::length(flat(p - at)) < (r + radius) * 0.9f) return false;
      }
    }
  }
  return true;
}

void Occupied::add(const Vec3& p, float radius) {
  cells_[key(cell(p.x), cell(p.z))].push_back({p, radius});
}

// Floor keeps cells even across zero: -5 falls in cell -1, where a plain cast would put it in 0
// with +5.
int Occupied::cell(float v) {
  return static_cast<int>(std::floor(v / 20.0f));
}

// The unsigned cast stops a negative z from spreading its sign bits over x's half, so each pair
// has its own key.
int64_t Occupied::key(int x, int z) {
  return (static_cast<int64_t>(x) << 32) ^ static_cast<uint32_t>(z);
}

}  // namespace game::art::course
