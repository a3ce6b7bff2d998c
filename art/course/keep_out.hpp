#pragma once
// Where a course's scenery may not stand: on the road or its verges, near the autopilot's line,
// in a gate, a zone or a truck's route, on a prop; and where scenery already stands.

#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

#include "art/course/geometry.hpp"

namespace game::art::course {

// Scenery keeps this far beyond the road's verges.
constexpr float kBeyondVerge = 2.5f;

// Where nothing may stand.
class KeepOut {
 public:
  KeepOut(const content::LevelCourse& c, const roads::Path& road, float roadHalf);

  // Clear for scenery of `radius` standing at `p`, beyond the road and its verges.
  bool clear(const engine::Vec3& p, float radius) const;
  // Clear for road furniture, which stands at the road's edge.
  bool clearBeside(const engine::Vec3& p, float radius) const;

 private:
  struct Spot {
    engine::Vec3 at;
    float radius;
  };
  bool clearOfCourse(const engine::Vec3& p, float radius) const;

  const roads::Path& road_;
  float roadHalf_;
  roads::Path line_;
  std::vector<Footprint> zones_;
  std::vector<Spot> spots_;
  std::vector<roads::Path> routes_;
};

// Scenery already placed, looked up by 20-metre cells so that nothing overlaps.
class Occupied {
 public:
  bool free(const engine::Vec3& p, float radius) const;
  void add(const engine::Vec3& p, float radius);

 private:
  static int cell(float v);
  static int64_t key(int x, int z);
  std::unordered_map<int64_t, std::vector<std::pair<engine::Vec3, float>>> cells_;
};

}  // namespace game::art::course
