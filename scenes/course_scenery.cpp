#include "scenes/course_scenery.hpp"

#include <algorithm>
#include <cmath>
#include <functional>
#include <glm/gtc/matrix_transform.hpp>
#include <map>
#include <memory>
#include <numbers>
#include <set>
#include <unordered_map>
#include <utility>

#include "art/course_looks.hpp"
#include "art/horizon_meshes.hpp"
#include "art/procedural_textures.hpp"
#include "art/scenery_meshes.hpp"
#include "engine/environment.hpp"
#include "engine/mesh_builders.hpp"
#include "engine/mesh_writer.hpp"
#include "scenes/shapes.hpp"

namespace game::scenes {

namespace {

using art::roads::Path;
using content::LevelCourse;
using content::LevelSetting;
using content::SceneryKind;
using engine::Vec2;
using engine::Vec3;
namespace roads = art::roads;
namespace scenery = art::scenery;

constexpr float kBehindSpawn = 40.0f;
constexpr float kPastEnd = 60.0f;  // on past the finish
constexpr float kCornerRadius = 60.0f;
constexpr float kRoadStep = 20.0f;
// Scenery keeps this far beyond the road's verges, and the autopilot's straight line this far
// from anything standing.
constexpr float kBeyondVerge = 2.5f;
constexpr float kAutopilotClear = 9.0f;
// Things along the road stand closer, still clear of a car on the line.
constexpr float kFurnitureClear = 5.0f;
constexpr float kZoneMargin = 2.0f;
constexpr float kPropMargin = 2.5f;
constexpr float kRouteClear = 7.0f;
constexpr float kScatterReach = 170.0f;
// Scenery is grouped by square cells of the ground, so that what is out of view is culled; a
// cell is drawn whole while any of it lies nearer the camera than kPlainBeyond, and plainer
// (fewer faces, no small things) from there on.
constexpr float kCellSize = 100.0f;
constexpr float kPlainBeyond = 120.0f;
// The horizon is grouped likewise, in larger cells.
constexpr float kHorizonCellSize = 300.0f;
// Scenery stands from this far before the road's start to this far past its end.
constexpr float kScatterStart = 150.0f;
constexpr float kScatterEnd = 200.0f;
// The drawn ground lies this far below the driven one, so the road never fights it for depth.
constexpr float kGroundDrop = 0.06f;
// Opaque meshes are drawn by this order, then nearest first: the ground goes after what stands
// on it, so its pixels under the road are never shaded, and the horizon behind the ground.
constexpr int kGroundDrawOrder = 1, kHorizonDrawOrder = 2;

Vec3 flat(const Vec3& v) {
  return {v.x, 0.0f, v.z};
}

Vec3 forwardOf(float yawDegrees) {
  const float a = glm::radians(yawDegrees);
  return {std::sin(a), 0.0f, std::cos(a)};
}

float yawOf(const Vec3& forward) {
  return glm::degrees(std::atan2(forward.x, forward.z));
}

// A seeded stream of numbers: the same seed gives the same scenery on every machine.
class Dice {
 public:
  explicit Dice(uint64_t seed) : state_(seed * 0x9e3779b97f4a7c15ull + 0x632be59bd9b4e019ull) {}
  uint64_t next() {
    uint64_t z = (state_ += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
  }
  float unit() { return static_cast<float>(next() >> 40) / static_cast<float>(1ull << 24); }
  float range(float a, float b) { return a + (b - a) * unit(); }
  uint32_t seed() { return static_cast<uint32_t>(next()); }

 private:
  uint64_t state_;
};

// An upright box on the ground, by its centre, half extents along its own x and z, and yaw.
struct Footprint {
  Footprint(const Vec3& c, const Vec2& h, float yaw)
      : centre(c), half(h), toLocal(glm::inverse(engine::fromEuler(0.0f, yaw, 0.0f))) {}
  bool contains(const Vec3& p, float margin) const {
    const Vec3 local = toLocal * flat(p - centre);
    return std::abs(local.x) <= half.x + margin && std::abs(local.z) <= half.y + margin;
  }
  Vec3 centre;
  Vec2 half;
  engine::Quat toLocal;
};

Footprint blockFootprint(const content::Block& b) {
  return {b.position, Vec2(b.size.x, b.size.z) * 0.5f, b.yaw};
}

Footprint rampFootprint(const content::Ramp& r) {
  return {r.position + forwardOf(r.yaw) * (r.size.z * 0.5f), Vec2(r.size.x, r.size.z) * 0.5f,
          r.yaw};
}

// Straight from the spawn to each gate, to the end point and into the finish: where the
// autopilot steers.
Path autopilotLine(const LevelCourse& c) {
  std::vector<Vec3> points = {flat(c.spawn.position)};
  for (const auto& g : c.gates) points.push_back(flat(g.position));
  points.push_back(flat(c.endPoint));
  points.push_back(flat(c.finish.position));
  return roads::roundedPath(points, 0.0f, 1000.0f);
}

// Where nothing may stand.
class KeepOut {
 public:
  KeepOut(const LevelCourse& c, const Path& road, float roadHalf)
      : road_(road), roadHalf_(roadHalf), line_(autopilotLine(c)) {
    for (const auto& b : c.roads) zones_.push_back(blockFootprint(b));
    for (const auto& r : c.ramps) zones_.push_back(rampFootprint(r));
    for (const auto& z : c.failZones) zones_.push_back(blockFootprint(z));
    for (const auto& z : c.crashZones) zones_.push_back(blockFootprint(z));
    for (const auto& b : c.barrels) zones_.push_back(blockFootprint(b.zone));
    zones_.push_back(blockFootprint(c.finish));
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

  // Clear for scenery of `radius` standing at `p`, beyond the road and its verges.
  bool clear(const Vec3& p, float radius) const {
    return roads::distanceTo(road_, p) >= roadHalf_ + kBeyondVerge + radius &&
           roads::distanceTo(line_, p) >= kAutopilotClear + radius && clearOfCourse(p, radius);
  }
  // Clear for road furniture, which stands at the road's edge.
  bool clearBeside(const Vec3& p, float radius) const {
    return roads::distanceTo(road_, p) >= roadHalf_ + radius &&
           roads::distanceTo(line_, p) >= kFurnitureClear + radius && clearOfCourse(p, radius);
  }

 private:
  struct Spot {
    Vec3 at;
    float radius;
  };
  bool clearOfCourse(const Vec3& p, float radius) const {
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

  const Path& road_;
  float roadHalf_;
  Path line_;
  std::vector<Footprint> zones_;
  std::vector<Spot> spots_;
  std::vector<Path> routes_;
};

// Scenery already placed, looked up by 20-metre cells so that nothing overlaps.
class Occupied {
 public:
  bool free(const Vec3& p, float radius) const {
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
  void add(const Vec3& p, float radius) {
    cells_[key(cell(p.x), cell(p.z))].push_back({p, radius});
  }

 private:
  static int cell(float v) { return static_cast<int>(std::floor(v / 20.0f)); }
  static int64_t key(int x, int z) {
    return (static_cast<int64_t>(x) << 32) ^ static_cast<uint32_t>(z);
  }
  std::unordered_map<int64_t, std::vector<std::pair<Vec3, float>>> cells_;
};

// A point beside the road: `along` it (past either end the road's line carries on) and
// `lateral` to its right (negative: to its left).
struct Beside {
  Vec3 position;
  Vec3 forward;
};
Beside beside(const Path& path, float along, float lateral) {
  const float length = path.back().distance;
  const roads::PathPoint p = roads::pointAt(path, std::clamp(along, 0.0f, length));
  const float beyond = along < 0.0f ? along : std::max(0.0f, along - length);
  const Vec3 at = p.position + p.forward * beyond;
  return {flat(at + roads::rightOf(p.forward) * lateral), p.forward};
}

struct KindShape {
  float minSize, maxSize;  // metres, as SceneryItem::size
  float radiusPerSize;
};

KindShape shapeOf(SceneryKind kind) {
  switch (kind) {
    case SceneryKind::Pine:
    case SceneryKind::SnowPine:
      return {7.0f, 13.0f, 0.3f};
    case SceneryKind::Broadleaf:
      return {6.0f, 10.0f, 0.36f};
    case SceneryKind::Poplar:
      return {9.0f, 15.0f, 0.16f};
    case SceneryKind::DeadTree:
      return {4.0f, 7.5f, 0.3f};
    case SceneryKind::Bush:
      return {0.9f, 2.2f, 1.0f};
    case SceneryKind::Rock:
      return {0.8f, 2.6f, 1.0f};
    case SceneryKind::Boulder:
      return {3.0f, 7.0f, 1.0f};
    case SceneryKind::Cactus:
      return {2.5f, 5.0f, 0.35f};
    case SceneryKind::House:
      return {8.0f, 11.0f, 0.75f};
    case SceneryKind::Building:
      return {14.0f, 26.0f, 0.75f};
    case SceneryKind::Container:
      return {1.0f, 3.0f, 3.4f};  // size: how many stacked
    case SceneryKind::Crane:
      return {18.0f, 26.0f, 0.7f};
    case SceneryKind::HayBale:
      return {1.0f, 1.0f, 0.9f};
    case SceneryKind::LavaPool:
      return {2.0f, 6.0f, 1.1f};
    case SceneryKind::GravelPile:
      return {4.0f, 9.0f, 1.0f};
    case SceneryKind::Fence:
      return {1.0f, 1.0f, 0.2f};
    case SceneryKind::LampPost:
      return {6.0f, 7.0f, 0.05f};
    case SceneryKind::MarkerPole:
      return {1.8f, 1.8f, 0.06f};
    case SceneryKind::Bollard:
      return {0.9f, 0.9f, 0.2f};
    case SceneryKind::Lighthouse:
      return {22.0f, 22.0f, 0.1f};
    case SceneryKind::Hill:
      return {80.0f, 160.0f, 1.0f};
    case SceneryKind::Mountain:
      return {150.0f, 260.0f, 1.0f};
    case SceneryKind::Mesa:
      return {30.0f, 70.0f, 1.25f};
    case SceneryKind::Tower:
      return {20.0f, 40.0f, 0.75f};
    case SceneryKind::PitWall:
      return {60.0f, 100.0f, 1.25f};
    case SceneryKind::Volcano:
      return {220.0f, 320.0f, 1.0f};
  }
  return {1.0f, 1.0f, 1.0f};
}

SceneryKind pick(const LevelSetting& s, Dice& dice) {
  float total = 0.0f;
  for (const auto& share : s.scenery) total += share.weight;
  float roll = dice.unit() * total;
  for (const auto& share : s.scenery) {
    if (roll < share.weight) return share.kind;
    roll -= share.weight;
  }
  return s.scenery.front().kind;
}

bool facesRoad(SceneryKind kind) {
  return kind == SceneryKind::House || kind == SceneryKind::Building ||
         kind == SceneryKind::Container || kind == SceneryKind::Crane;
}

void scatterBeside(const LevelCourse& course, const LevelSetting& setting, const Path& path,
                   const KeepOut& keep, Occupied& taken, Dice& dice, Scenery& out) {
  const float length = path.back().distance;
  const float step = 100.0f / std::max(setting.sceneryPer100m, 0.5f);
  const float roadHalf = roads::outerHalfWidth(roadStyle(course));
  for (float side : {-1.0f, 1.0f}) {
    for (float s = -kScatterStart; s < length + kScatterEnd; s += step) {
      for (int attempt = 0; attempt < 3; ++attempt) {
        const SceneryKind kind = pick(setting, dice);
        const KindShape shape = shapeOf(kind);
        const float size = dice.range(shape.minSize, shape.maxSize);
        const float radius = size * shape.radiusPerSize;
        const float near = roadHalf + kBeyondVerge + radius + 1.0f;
        // Buildings line the road in blocks; the rest thins out with distance.
        const float reach = facesRoad(kind) ? 45.0f : kScatterReach;
        const float lateral = near + (reach - near) * std::pow(dice.unit(), 1.6f);
        const float along = s + dice.unit() * step;
        const Beside at = beside(path, along, lateral * side);
        if (!keep.clear(at.position, radius) || !taken.free(at.position, radius)) continue;
        SceneryItem item;
        item.kind = kind;
        item.position = at.position;
        item.size = size;
        item.radius = radius;
        item.seed = dice.seed();
        item.yaw = facesRoad(kind) ? yawOf(at.forward) - 90.0f * side : dice.range(0.0f, 360.0f);
        taken.add(item.position, radius);
        out.items.push_back(item);
        break;
      }
    }
  }
}

void roadFurniture(const LevelCourse& course, const LevelSetting& setting, const Path& path,
                   const KeepOut& keep, Occupied& taken, Scenery& out) {
  using content::RoadSide;
  const float length = path.back().distance;
  const float edge = roads::outerHalfWidth(roadStyle(course));
  const auto place = [&](SceneryKind kind, float along, float lateral, float yaw) {
    const KindShape shape = shapeOf(kind);
    const Beside at = beside(path, along, lateral);
    if (!keep.clearBeside(at.position, shape.radiusPerSize * shape.minSize)) return false;
    SceneryItem item;
    item.kind = kind;
    item.position = at.position;
    item.size = shape.minSize;
    item.radius = shape.radiusPerSize * shape.minSize;
    item.seed = static_cast<uint32_t>(along * 10.0f) ^ (lateral > 0 ? 0x55u : 0xaau);
    item.yaw = yawOf(at.forward) + yaw;
    taken.add(item.position, item.radius);
    out.items.push_back(item);
    return true;
  };
  switch (setting.roadSide) {
    case RoadSide::None:
      return;
    case RoadSide::MarkerPoles:
      for (float s = 10.0f; s < length; s += 40.0f) {
        for (float side : {-1.0f, 1.0f})
          place(SceneryKind::MarkerPole, s, side * (edge + 0.5f), 0.0f);
      }
      return;
    case RoadSide::Bollards:
      for (float s = 6.0f; s < length; s += 24.0f) {
        for (float side : {-1.0f, 1.0f}) place(SceneryKind::Bollard, s, side * (edge + 0.4f), 0.0f);
      }
      return;
    case RoadSide::Lamps: {
      // The arm reaches over the verge toward the road.
      int n = 0;
      for (float s = 15.0f; s < length; s += 30.0f, ++n) {
        const float side = n % 2 == 0 ? 1.0f : -1.0f;
        place(SceneryKind::LampPost, s, side * (edge + 0.8f), side > 0 ? 180.0f : 0.0f);
      }
      return;
    }
    case RoadSide::Fence: {
      // Runs of five pieces with a gap of two, as field fences go.
      constexpr float kOffset = 21.0f, kPiece = 12.0f;
      constexpr int kRun = 5, kGap = 2;
      for (float side : {-1.0f, 1.0f}) {
        int piece = 0;
        for (float s = -30.0f; s < length + 30.0f; s += kPiece) {
          if (piece++ % (kRun + kGap) >= kRun) continue;
          const Beside a = beside(path, s, side * kOffset);
          const Beside b = beside(path, s + kPiece * 0.92f, side * kOffset);
          const Vec3 mid = (a.position + b.position) * 0.5f;
          if (!keep.clear(a.position, 0.2f) || !keep.clear(b.position, 0.2f) ||
              !keep.clear(mid, 0.2f))
            continue;
          SceneryItem item;
          item.kind = SceneryKind::Fence;
          item.position = a.position;
          item.to = b.position;
          item.radius = 0.2f;
          out.items.push_back(item);
          taken.add(mid, kPiece * 0.5f);
        }
      }
      return;
    }
  }
}

SceneryItem horizonItem(SceneryKind kind, const Vec3& at, Dice& dice) {
  const KindShape shape = shapeOf(kind);
  SceneryItem item;
  item.kind = kind;
  item.position = flat(at);
  item.size = dice.range(shape.minSize, shape.maxSize);
  item.radius = item.size * shape.radiusPerSize;
  item.yaw = dice.range(0.0f, 360.0f);
  item.seed = dice.seed();
  return item;
}

void scatterHorizon(const LevelSetting& setting, const Path& path, Dice& dice, Scenery& out) {
  using content::HorizonKind;
  const float length = path.back().distance;
  const auto kindFor = [&](float roll) {
    switch (setting.horizon) {
      case HorizonKind::Hills:
        return SceneryKind::Hill;
      case HorizonKind::Mountains:
        return roll < 0.6f ? SceneryKind::Mountain : SceneryKind::Hill;
      case HorizonKind::Mesas:
        return SceneryKind::Mesa;
      case HorizonKind::Skyline:
        return SceneryKind::Tower;
      case HorizonKind::Pit:
        return SceneryKind::PitWall;
      case HorizonKind::Volcanoes:
        return SceneryKind::Hill;
    }
    return SceneryKind::Hill;
  };
  const bool close = setting.horizon == HorizonKind::Mesas || setting.horizon == HorizonKind::Pit;
  const float spacing = setting.horizon == HorizonKind::Skyline ? 45.0f : close ? 110.0f : 120.0f;
  for (float side : {-1.0f, 1.0f}) {
    if (setting.sea && side > 0.0f) continue;
    for (float s = -500.0f; s < length + 500.0f; s += spacing) {
      const SceneryKind kind = kindFor(dice.unit());
      const float from = close ? 170.0f : setting.horizon == HorizonKind::Skyline ? 230.0f : 330.0f;
      const float lateral = dice.range(from, from + 260.0f);
      out.horizon.push_back(horizonItem(
          kind, beside(path, s + dice.range(0.0f, spacing), side * lateral).position, dice));
    }
  }
  // Across the far end and behind the start, so no view runs off the world.
  for (int i = 0; i < 9; ++i) {
    const float lateral = (static_cast<float>(i) - 4.0f) * 120.0f + dice.range(-30.0f, 30.0f);
    out.horizon.push_back(
        horizonItem(kindFor(dice.unit()),
                    beside(path, length + dice.range(380.0f, 600.0f), lateral).position, dice));
    out.horizon.push_back(horizonItem(
        kindFor(dice.unit()), beside(path, -dice.range(380.0f, 520.0f), lateral).position, dice));
  }
  if (setting.horizon == HorizonKind::Volcanoes) {
    // One in sight from the start, one beside the middle of the course, one past its end.
    for (const auto& [along, lateral] :
         {std::pair{0.15f * length, -400.0f}, std::pair{0.55f * length, 420.0f},
          std::pair{length + 400.0f, -150.0f}}) {
      out.horizon.push_back(
          horizonItem(SceneryKind::Volcano, beside(path, along, lateral).position, dice));
    }
  }
}

// The drawn ground: a grid, fine near the course and coarse far off, so that light and fog
// change smoothly over it, tinted in broad patches so its texture's repeats do not show.
std::shared_ptr<engine::Mesh> drawnGround(const Path& path, const LevelSetting& setting, float xMax,
                                          uint32_t seed) {
  float zMin = path.front().position.z, zMax = zMin;
  for (const auto& p : path) {
    zMin = std::min(zMin, p.position.z);
    zMax = std::max(zMax, p.position.z);
  }
  std::vector<float> xs;
  for (float x : {-1800.0f, -900.0f, -450.0f, -220.0f, -110.0f, -55.0f, -25.0f, 0.0f, 25.0f, 55.0f,
                  110.0f, 220.0f, 450.0f, 900.0f, 1800.0f}) {
    if (x < xMax) xs.push_back(x);
  }
  xs.push_back(xMax);
  std::vector<float> zs;
  for (float z = zMin - 1400.0f; z < zMin - 200.0f; z += 200.0f) zs.push_back(z);
  for (float z = zMin - 200.0f; z < zMax + 200.0f; z += 60.0f) zs.push_back(z);
  for (float z = zMax + 200.0f; z <= zMax + 1600.0f; z += 200.0f) zs.push_back(z);
  auto mesh = std::make_shared<engine::Mesh>();
  engine::meshes::MeshWriter w(*mesh, true);
  const float tile = 1.0f / setting.groundTile;
  for (float z : zs) {
    for (float x : xs) {
      const float patch = art::textures::fractalNoise(x / 350.0f, z / 350.0f, 64, 3, seed);
      const float tint = 0.88f + 0.2f * patch;
      w.vertex({x, 0.0f, z}, engine::kUp, {tint, tint, tint, 1.0f}, {x * tile, z * tile});
    }
  }
  const auto row = static_cast<uint32_t>(xs.size());
  for (uint32_t j = 0; j + 1 < zs.size(); ++j) {
    for (uint32_t i = 0; i + 1 < row; ++i) {
      const uint32_t a = j * row + i;
      w.quad(a, a + 1, a + row + 1, a + row, engine::kUp);
    }
  }
  mesh->recalculateBounds();
  return mesh;
}

float seaEdge(const Path& path) {
  float x = 0.0f;
  for (const auto& p : path) x = std::max(x, p.position.x);
  return x + 75.0f;
}

constexpr float kSeaLevel = -1.4f;

std::vector<float> seaRows(const Path& path) {
  std::vector<float> zs;
  for (float z = -1400.0f; z < path.back().distance + 1600.0f; z += 100.0f) zs.push_back(z);
  return zs;
}

// Open water off the course's right, below a quay.
std::shared_ptr<engine::Mesh> seaMesh(const Path& path) {
  const float edge = seaEdge(path);
  auto sea = std::make_shared<engine::Mesh>();
  engine::meshes::MeshWriter w(*sea, true);
  const std::vector<float> xs = {edge,          edge + 40.0f,  edge + 120.0f,
                                 edge + 300.0f, edge + 700.0f, 1900.0f};
  const std::vector<float> zs = seaRows(path);
  for (float z : zs) {
    for (float x : xs)
      w.vertex({x, kSeaLevel, z}, engine::kUp, engine::Color(1.0f), {x / 14.0f, z / 14.0f});
  }
  const auto row = static_cast<uint32_t>(xs.size());
  for (uint32_t j = 0; j + 1 < zs.size(); ++j) {
    for (uint32_t i = 0; i + 1 < row; ++i) {
      const uint32_t a = j * row + i;
      w.quad(a, a + 1, a + row + 1, a + row, engine::kUp);
    }
  }
  sea->recalculateBounds();
  return sea;
}

std::shared_ptr<engine::Mesh> quayMesh(const Path& path) {
  const float edge = seaEdge(path);
  const std::vector<float> zs = seaRows(path);
  auto quay = std::make_shared<engine::Mesh>();
  engine::meshes::MeshWriter q(*quay);
  const engine::Color stone(0.55f, 0.54f, 0.52f, 1.0f);
  const engine::Color cap(0.75f, 0.74f, 0.70f, 1.0f);
  const float top = -kGroundDrop;
  q.flatQuad({edge, kSeaLevel, zs.front()}, {edge, kSeaLevel, zs.back()}, {edge, top, zs.back()},
             {edge, top, zs.front()}, stone, {1.0f, 0.0f, 0.0f});
  q.flatQuad({edge - 0.8f, top + 0.25f, zs.front()}, {edge - 0.8f, top + 0.25f, zs.back()},
             {edge + 0.1f, top + 0.25f, zs.back()}, {edge + 0.1f, top + 0.25f, zs.front()}, cap,
             engine::kUp);
  q.flatQuad({edge + 0.1f, top, zs.front()}, {edge + 0.1f, top, zs.back()},
             {edge + 0.1f, top + 0.25f, zs.back()}, {edge + 0.1f, top + 0.25f, zs.front()}, cap,
             {1.0f, 0.0f, 0.0f});
  quay->recalculateBounds();
  return quay;
}

// The meshes scenery merges into: lit shapes, glowing ones drawn unlit, and
// building walls drawn with the window texture.
struct SceneryMeshes {
  std::shared_ptr<engine::Mesh> lit = std::make_shared<engine::Mesh>();
  std::shared_ptr<engine::Mesh> glow = std::make_shared<engine::Mesh>();
  std::shared_ptr<engine::Mesh> walls = std::make_shared<engine::Mesh>();
  std::shared_ptr<engine::Mesh> light = std::make_shared<engine::Mesh>();  // see-through
};

engine::Color vary(const engine::Color& a, const engine::Color& b, uint32_t seed) {
  const float t = static_cast<float>(seed % 1000u) / 1000.0f;
  return a + (b - a) * t;
}

// Things too small to make out from beyond the plain distance, left out of the plain meshes.
bool smallThing(SceneryKind kind) {
  return kind == SceneryKind::Bush || kind == SceneryKind::Rock || kind == SceneryKind::Fence ||
         kind == SceneryKind::MarkerPole || kind == SceneryKind::Bollard;
}

void writeScenery(SceneryMeshes& m, const SceneryItem& item, const LevelSetting& s,
                  bool plain = false) {
  using engine::Color;
  engine::meshes::MeshWriter w(*m.lit), glow(*m.glow), walls(*m.walls, true);
  const scenery::Placement at{item.position, item.yaw, 1.0f, item.seed, plain};
  scenery::TreeColors tree{vary(s.foliage, s.foliageDark, item.seed), s.trunk, Color(0.0f)};
  const Color rockColor = vary(s.rock, Color(glm::vec3(s.rock) * 0.8f, 1.0f), item.seed);
  const float h = item.size;
  switch (item.kind) {
    case SceneryKind::Pine:
      scenery::pine(w, at, h, tree);
      break;
    case SceneryKind::SnowPine:
      tree.snow = Color(0.95f, 0.97f, 1.0f, 1.0f);
      scenery::pine(w, at, h, tree);
      break;
    case SceneryKind::Broadleaf:
      scenery::broadleaf(w, at, h, tree);
      break;
    case SceneryKind::Poplar:
      scenery::poplar(w, at, h, tree);
      break;
    case SceneryKind::DeadTree:
      scenery::deadTree(w, at, h, s.trunk);
      break;
    case SceneryKind::Bush:
      scenery::bush(w, at, h, tree.foliage);
      break;
    case SceneryKind::Rock:
    case SceneryKind::Boulder:
      scenery::rock(w, at, h, rockColor);
      break;
    case SceneryKind::Cactus:
      scenery::cactus(w, at, h, s.foliage);
      break;
    case SceneryKind::House: {
      const bool lit = s.litWindows > 0.0f;
      scenery::house(w, lit ? glow : w, at, {h, h * 0.5f, h * 0.75f}, s.walls, s.roof,
                     lit ? Color(1.0f, 0.82f, 0.48f, 1.0f) : Color(0.3f, 0.42f, 0.55f, 1.0f));
      break;
    }
    case SceneryKind::Building: {
      const float storeys = 3.0f + static_cast<float>(item.seed % 9u);
      const bool low = s.kind == content::SettingKind::Harbour;
      const engine::Vec3 size =
          low ? engine::Vec3(h * 1.6f, 9.0f, h) : engine::Vec3(h, storeys * 3.2f, h * 0.8f);
      const Color tint = vary(s.walls, Color(glm::vec3(s.walls) * 0.75f, 1.0f), item.seed * 7u);
      scenery::building(walls, at, size, tint, s.roof);
      break;
    }
    case SceneryKind::Container: {
      static constexpr std::array<Color, 5> kPaint = {
          Color(0.80f, 0.20f, 0.15f, 1.0f), Color(0.15f, 0.35f, 0.70f, 1.0f),
          Color(0.95f, 0.55f, 0.10f, 1.0f), Color(0.20f, 0.55f, 0.30f, 1.0f),
          Color(0.85f, 0.85f, 0.82f, 1.0f)};
      const int stack = std::max(1, static_cast<int>(h + 0.5f));
      for (int k = 0; k < stack; ++k) {
        scenery::Placement level = at;
        level.position.y += 2.6f * static_cast<float>(k);
        level.seed = item.seed + uint32_t(k);
        scenery::container(w, level, kPaint[(item.seed + uint32_t(k) * 3u) % kPaint.size()]);
      }
      break;
    }
    case SceneryKind::Crane:
      scenery::crane(w, at, h, Color(0.95f, 0.55f, 0.10f, 1.0f));
      break;
    case SceneryKind::HayBale:
      scenery::hayBale(w, at, Color(0.88f, 0.72f, 0.36f, 1.0f));
      break;
    case SceneryKind::LavaPool:
      scenery::rock(w, at, h * 0.5f, rockColor);
      scenery::pool(glow, at, h, s.lavaHot);
      break;
    case SceneryKind::GravelPile:
      scenery::frustum(w, at, Vec3(0.0f), h, h * 0.12f, h * 0.5f, 8, rockColor);
      break;
    case SceneryKind::Fence:
      scenery::fence(w, item.position, item.to, s.roadSideColor);
      break;
    case SceneryKind::LampPost: {
      scenery::lampPost(w, glow, at, h, s.roadSideColor, Color(1.0f, 0.92f, 0.65f, 1.0f));
      // At night each lamp lights the road under it.
      if (s.kind == content::SettingKind::Night) {
        engine::meshes::MeshWriter light(*m.light);
        const Vec3 under =
            item.position + engine::fromEuler(0.0f, item.yaw, 0.0f) * Vec3(1.5f, 0.0f, 0.0f);
        scenery::lightPool(light, under + Vec3(0.0f, 0.05f, 0.0f), 8.0f,
                           Color(1.0f, 0.82f, 0.5f, 0.6f));
      }
      break;
    }
    case SceneryKind::MarkerPole:
      scenery::markerPole(w, at, s.roadSideColor, Color(0.95f, 0.95f, 0.95f, 1.0f));
      break;
    case SceneryKind::Bollard:
      scenery::frustum(w, at, engine::Vec3(0.0f), 0.16f, 0.14f, 0.6f, 4,
                       Color(0.15f, 0.15f, 0.16f, 1.0f), false);
      scenery::frustum(w, at, engine::Vec3(0.0f, 0.6f, 0.0f), 0.14f, 0.12f, 0.3f, 4,
                       s.roadSideColor);
      break;
    case SceneryKind::Lighthouse:
      scenery::rock(w, at, 7.0f, s.rock);
      scenery::lighthouse(w, glow, at, h, Color(0.95f, 0.95f, 0.93f, 1.0f),
                          Color(0.85f, 0.15f, 0.12f, 1.0f), Color(1.0f, 0.95f, 0.7f, 1.0f));
      break;
    case SceneryKind::Hill:
      scenery::rollingHill(w, at, h,
                           h * (0.2f + 0.2f * static_cast<float>(item.seed % 100u) / 100.0f),
                           s.horizonLow, s.horizonHigh);
      break;
    case SceneryKind::Mountain:
      scenery::hill(w, at, h, h * 0.75f, s.horizonLow, s.horizonHigh, s.horizonSnow, 0.55f);
      break;
    case SceneryKind::Mesa:
      scenery::mesa(w, at, h, h * (1.1f + 0.5f * static_cast<float>(item.seed % 100u) / 100.0f),
                    s.horizonLow, s.horizonHigh, 2 + static_cast<int>(item.seed % 2u));
      break;
    case SceneryKind::Tower: {
      const float tall = 40.0f + static_cast<float>(item.seed % 80u);
      scenery::building(walls, at, {h, tall, h * 0.8f},
                        vary(s.horizonLow, s.horizonHigh, item.seed), s.horizonLow);
      break;
    }
    case SceneryKind::PitWall:
      scenery::mesa(w, at, h, h * 0.4f, s.horizonLow, s.horizonHigh, 3);
      break;
    case SceneryKind::Volcano:
      scenery::volcano(w, glow, at, h, h * 0.6f, s.horizonLow, s.lavaHot);
      break;
  }
}

struct Cell {
  int x = 0, z = 0;
  auto operator<=>(const Cell&) const = default;
};

// Square cells of ground `size` metres a side: those some scenery can stand in.
struct CellGrid {
  float size = kCellSize;
  std::set<Cell> cells;

  Cell of(const Vec3& p) const {
    return {static_cast<int>(std::floor(p.x / size)), static_cast<int>(std::floor(p.z / size))};
  }
  // The cell a thing standing at `p` is drawn with: its own, or should it stand outside them
  // all, the nearest, so that it is drawn all the same.
  Cell holding(const Vec3& p) const {
    const Cell own = of(p);
    if (cells.empty() || cells.count(own)) return own;
    return *std::min_element(cells.begin(), cells.end(), [&](const Cell& a, const Cell& b) {
      const auto far = [&](const Cell& c) {
        return (c.x - own.x) * (c.x - own.x) + (c.z - own.z) * (c.z - own.z);
      };
      return far(a) < far(b);
    });
  }
};

// Every cell within `reach` of the road, from `before` its start to `after` its end, sampled
// closely enough that none is missed.
CellGrid cellsNear(const Path& path, float size, float before, float after, float reach) {
  constexpr float kSample = 10.0f;
  CellGrid grid{size, {}};
  reach += kSample;
  for (float s = -before - kSample; s <= path.back().distance + after; s += kSample) {
    const Vec3 c = beside(path, s, 0.0f).position;
    const Cell lo = grid.of(c - Vec3(reach, 0.0f, reach)),
               hi = grid.of(c + Vec3(reach, 0.0f, reach));
    for (int x = lo.x; x <= hi.x; ++x) {
      for (int z = lo.z; z <= hi.z; ++z) {
        // The cell's nearest point to the road here.
        const float dx = std::max({float(x) * size - c.x, 0.0f, c.x - float(x + 1) * size});
        const float dz = std::max({float(z) * size - c.z, 0.0f, c.z - float(z + 1) * size});
        if (dx * dx + dz * dz <= reach * reach) grid.cells.insert({x, z});
      }
    }
  }
  return grid;
}

// The cells scenery beside the road can stand in (see scatterBeside; a fence's far end may lie
// a long step on).
CellGrid sceneryCells(const Path& path) {
  constexpr float kLongestStep = 200.0f;
  return cellsNear(path, kCellSize, kScatterStart, kScatterEnd + kLongestStep, kScatterReach);
}

// The cells of the horizon's hills, cliffs and skylines (see scatterHorizon), larger, as they
// are large and far; one further out is drawn with the nearest.
CellGrid horizonCells(const Path& path) {
  constexpr float kBefore = 520.0f, kAfter = 620.0f, kReach = 600.0f;
  return cellsNear(path, kHorizonCellSize, kBefore, kAfter, kReach);
}

// The line a truck's road follows round its route, and the road's look.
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

// The cells the drawn road and the trucks' roads cross, each drawn by an object of its own so
// that the road out of view is culled, and only the stretch near the camera looks the sun's
// shadow up.
CellGrid roadCells(const LevelCourse& course, const Path& path) {
  CellGrid grid = cellsNear(path, kCellSize, 0.0f, 0.0f, roads::outerHalfWidth(roadStyle(course)));
  for (const auto& t : course.traffic) {
    const Path loop = truckPath(t);
    if (loop.size() < 2) continue;
    const CellGrid lane =
        cellsNear(loop, kCellSize, 0.0f, 0.0f, roads::outerHalfWidth(truckLane()));
    grid.cells.insert(lane.cells.begin(), lane.cells.end());
  }
  return grid;
}

// A mesh for each cell some of a thing lies in.
using Pieces = std::map<Cell, std::shared_ptr<engine::Mesh>>;

// Adds each of `whole`'s triangles to the piece of the cell that holds its middle.
void cutByCells(const engine::Mesh& whole, const CellGrid& grid, Pieces& pieces) {
  constexpr uint32_t kNone = ~0u;
  std::map<Cell, std::vector<uint32_t>> moved;  // each piece's index of a vertex of `whole`
  for (size_t i = 0; i + 2 < whole.indices.size(); i += 3) {
    const Vec3 middle = (whole.vertices[whole.indices[i]] + whole.vertices[whole.indices[i + 1]] +
                         whole.vertices[whole.indices[i + 2]]) /
                        3.0f;
    const Cell cell = grid.holding(middle);
    std::shared_ptr<engine::Mesh>& piece = pieces[cell];
    if (!piece) piece = std::make_shared<engine::Mesh>();
    std::vector<uint32_t>& to = moved[cell];
    if (to.empty()) to.assign(whole.vertices.size(), kNone);
    for (size_t k = i; k < i + 3; ++k) {
      const uint32_t v = whole.indices[k];
      if (to[v] == kNone) {
        to[v] = static_cast<uint32_t>(piece->vertices.size());
        piece->vertices.push_back(whole.vertices[v]);
        if (!whole.normals.empty()) piece->normals.push_back(whole.normals[v]);
        if (!whole.colors.empty()) piece->colors.push_back(whole.colors[v]);
        if (!whole.uvs.empty()) piece->uvs.push_back(whole.uvs[v]);
      }
      piece->indices.push_back(to[v]);
    }
  }
}

// Everything the course's look draws, worked out the first time any of it is drawn.
class DrawnScenery {
 public:
  DrawnScenery(const LevelCourse& course, const art::CourseLook& look, CellGrid cells,
               CellGrid horizonCells, CellGrid roadCells)
      : course_(course),
        look_(look),
        cells_(std::move(cells)),
        horizonCells_(std::move(horizonCells)),
        roadCells_(std::move(roadCells)) {}

  // The cells scenery, the horizon and the roads can lie in, each drawn by an object of its own.
  const CellGrid& cells() const { return cells_; }
  const CellGrid& horizonCells() const { return horizonCells_; }
  const CellGrid& roadCells() const { return roadCells_; }

  struct Meshes {
    std::shared_ptr<engine::Mesh> ground, sea, quay, banks, water, lava;
    // The course's road and the trucks' by cells of roadCells.
    Pieces road;
    // A cell's scenery whole and plain (see kPlainBeyond), both with the bounds of the whole.
    struct CellMeshes {
      std::shared_ptr<engine::Mesh> whole = std::make_shared<engine::Mesh>();
      std::shared_ptr<engine::Mesh> plain = std::make_shared<engine::Mesh>();
    };
    std::map<Cell, CellMeshes> cells;
    Pieces horizon;
    // Glowing, windowed and see-through scenery, few triangles, in one mesh each.
    SceneryMeshes shared;
  };

  const Meshes& meshes() {
    if (!meshes_) meshes_ = make();
    return *meshes_;
  }

 private:
  std::unique_ptr<Meshes> make() const {
    auto m = std::make_unique<Meshes>();
    const LevelSetting& setting = *look_.setting;
    const Path path = roadPath(course_);
    const float xMax = setting.sea ? seaEdge(path) : 1800.0f;
    m->ground = drawnGround(path, setting, xMax, course_.setting.seed);
    cutByCells(*roads::roadMesh(path, roadStyle(course_), roadGaps(course_, path)), roadCells_,
               m->road);
    for (const auto& t : course_.traffic)
      cutByCells(*roads::roadMesh(truckPath(t), truckLane()), roadCells_, m->road);
    if (setting.sea) {
      m->sea = seaMesh(path);
      m->quay = quayMesh(path);
    }
    // Every zone's surface and banks, in one mesh of each kind for the whole course.
    m->banks = std::make_shared<engine::Mesh>();
    m->water = std::make_shared<engine::Mesh>();
    m->lava = std::make_shared<engine::Mesh>();
    const auto zone = [&](const content::Block& z, engine::Mesh& surface, float tile,
                          const engine::Color& stone) {
      const engine::Mat4 at =
          glm::translate(engine::Mat4(1.0f), Vec3(z.position.x, art::zoneFloor(z), z.position.z)) *
          glm::mat4_cast(engine::fromEuler(0.0f, z.yaw, 0.0f));
      engine::meshes::append(surface, *art::zoneSurface(z.size, tile), at);
      engine::meshes::append(*m->banks, *art::zoneBanks(z.size, stone), at);
    };
    for (const auto& z : course_.failZones) zone(z, *m->water, 6.0f, setting.rock);
    for (const auto& z : course_.crashZones) {
      zone(z, *m->lava, 8.0f, engine::Color(0.16f, 0.13f, 0.12f, 1.0f));
    }
    const Scenery scenery = scatterScenery(course_);
    // The glowing, windowed and see-through parts are shared by the whole level and written
    // once, with the whole meshes; what a plain mesh writes of them is thrown away.
    SceneryMeshes plain;
    for (const SceneryItem& item : scenery.items) {
      Meshes::CellMeshes& cell = m->cells[cells_.holding(item.position)];
      SceneryMeshes target = m->shared;
      target.lit = cell.whole;
      writeScenery(target, item, setting);
      if (smallThing(item.kind)) continue;
      plain.lit = cell.plain;
      writeScenery(plain, item, setting, true);
    }
    for (const SceneryItem& item : scenery.horizon) {
      std::shared_ptr<engine::Mesh>& cell = m->horizon[horizonCells_.holding(item.position)];
      if (!cell) cell = std::make_shared<engine::Mesh>();
      SceneryMeshes target = m->shared;
      target.lit = cell;
      writeScenery(target, item, setting);
    }
    for (Pieces* pieces : {&m->road, &m->horizon}) finish(*pieces);
    finish(m->shared);
    for (auto& [at, cell] : m->cells) {
      cell.whole->recalculateBounds();
      cell.plain->setBounds(cell.whole->bounds());
      for (auto* mesh : {&cell.whole, &cell.plain}) (*mesh)->markChanged();
    }
    return m;
  }
  static void finish(SceneryMeshes& m) {
    for (auto* mesh : {&m.lit, &m.glow, &m.walls, &m.light}) {
      (*mesh)->recalculateBounds();
      (*mesh)->markChanged();
    }
  }
  static void finish(Pieces& pieces) {
    for (auto& [at, piece] : pieces) {
      piece->recalculateBounds();
      piece->markChanged();
    }
  }

  LevelCourse course_;
  art::CourseLook look_;
  CellGrid cells_, horizonCells_, roadCells_;
  std::unique_ptr<Meshes> meshes_;
};

using MeshPick = std::function<std::shared_ptr<const engine::Mesh>(const DrawnScenery::Meshes&)>;

engine::MeshRenderer& addDrawn(engine::Runtime& rt, engine::SceneObject& root,
                               const std::string& name, const std::shared_ptr<DrawnScenery>& drawn,
                               MeshPick pick, std::shared_ptr<const engine::Texture> texture,
                               bool unlit = false,
                               const engine::Color& color = engine::Color(1.0f)) {
  engine::SceneObject& o = rt.createObject(name, &root);
  o.add<engine::MeshFilter>().build = [drawn, pick = std::move(pick)] {
    std::shared_ptr<const engine::Mesh> mesh = pick(drawn->meshes());
    return mesh ? mesh : std::make_shared<const engine::Mesh>();
  };
  auto& r = o.add<engine::MeshRenderer>();
  r.color = color;
  r.unlit = unlit;
  r.texture = std::move(texture);
  // Ground, road and scenery stretch hundreds of metres: in the shadow map, whose square
  // follows the camera, each would draw whole every frame.
  r.castShadows = false;
  return r;
}

// An object `name`0, 1, ... for each cell of `grid`, drawing that cell's piece of the meshes'
// `pieces`, or nothing where it has none.
std::vector<engine::MeshRenderer*> addPieces(
    engine::Runtime& rt, engine::SceneObject& root, const std::string& name,
    const std::shared_ptr<DrawnScenery>& drawn, const CellGrid& grid,
    Pieces DrawnScenery::Meshes::*pieces, const std::shared_ptr<const engine::Texture>& texture) {
  std::vector<engine::MeshRenderer*> out;
  for (const Cell& cell : grid.cells) {
    const auto pick = [cell, pieces](const DrawnScenery::Meshes& m) {
      const auto it = (m.*pieces).find(cell);
      return it == (m.*pieces).end() ? nullptr : std::shared_ptr<const engine::Mesh>(it->second);
    };
    out.push_back(&addDrawn(rt, root, name + std::to_string(out.size()), drawn, pick, texture));
  }
  return out;
}

// Which of the shared meshes the setting's scenery can fill; only those get an object, as
// every object costs the frame a little even when it draws nothing.
struct Parts {
  bool glow = false, walls = false, light = false;
};
Parts partsOf(const LevelSetting& s) {
  Parts p;
  p.glow = s.roadSide == content::RoadSide::Lamps || s.horizon == content::HorizonKind::Volcanoes ||
           s.sea;
  p.walls = s.horizon == content::HorizonKind::Skyline;
  p.light = s.kind == content::SettingKind::Night;
  for (const auto& share : s.scenery) {
    p.glow = p.glow || share.kind == SceneryKind::LavaPool ||
             (share.kind == SceneryKind::House && s.litWindows > 0.0f);
    p.walls = p.walls || share.kind == SceneryKind::Building;
  }
  return p;
}

// The lit meshes of each cell of scenery, whole and plain, and the level's glowing, windowed and
// see-through scenery, each where its setting has any: every object costs the frame a little, even
// one that draws nothing.
void addScenery(engine::Runtime& rt, engine::SceneObject& root,
                const std::shared_ptr<DrawnScenery>& drawn, const art::CourseLook& look) {
  using Meshes = DrawnScenery::Meshes;
  // Trees, buildings and hills stand off the road, where the vehicle's and the props' shadows
  // seldom reach.
  int index = 0;
  for (const Cell& cell : drawn->cells().cells) {
    const std::string number = std::to_string(index++);
    for (const bool plain : {false, true}) {
      engine::MeshRenderer& r = addDrawn(
          rt, root, (plain ? "SceneryFar" : "Scenery") + number, drawn,
          [cell, plain](const Meshes& m) -> std::shared_ptr<const engine::Mesh> {
            const auto it = m.cells.find(cell);
            if (it == m.cells.end()) return nullptr;
            return plain ? it->second.plain : it->second.whole;
          },
          nullptr);
      r.receiveShadows = false;
      (plain ? r.drawFrom : r.drawTo) = kPlainBeyond;
    }
  }
  for (engine::MeshRenderer* horizon :
       addPieces(rt, root, "Horizon", drawn, drawn->horizonCells(), &Meshes::horizon, nullptr)) {
    horizon->receiveShadows = false;
    horizon->drawOrder = kHorizonDrawOrder;
  }
  const Parts parts = partsOf(*look.setting);
  if (parts.glow) {
    addDrawn(
        rt, root, "Glow", drawn, [](const Meshes& m) { return m.shared.glow; }, nullptr, true);
  }
  if (parts.walls) {
    addDrawn(
        rt, root, "Walls", drawn, [](const Meshes& m) { return m.shared.walls; }, look.facade)
        .receiveShadows = false;
  }
  // Below full opacity, so it is drawn over the road, blended.
  if (parts.light) {
    addDrawn(
        rt, root, "Light", drawn, [](const Meshes& m) { return m.shared.light; }, nullptr, true,
        engine::Color(1.0f, 1.0f, 1.0f, 0.99f));
  }
}

}  // namespace

art::roads::RoadStyle roadStyle(const LevelCourse& course) {
  roads::RoadStyle style;
  style.width = course.road.width;
  return style;
}

std::vector<Vec3> roadPoints(const LevelCourse& course) {
  const Vec3 start = flat(course.spawn.position);
  std::vector<Vec3> points = {start - forwardOf(course.spawn.yaw) * kBehindSpawn, start};
  for (const auto& g : course.gates) points.push_back(flat(g.position));
  const Vec3 end = flat(course.endPoint);
  const Vec3 last = points.back();
  points.push_back(end);
  const Vec3 out =
      glm::length(end - last) > 1e-3f ? glm::normalize(end - last) : forwardOf(course.spawn.yaw);
  points.push_back(end + out * kPastEnd);
  return points;
}

Path roadPath(const LevelCourse& course) {
  return roads::roundedPath(roadPoints(course), kCornerRadius, kRoadStep);
}

LevelDust levelDust(const LevelCourse& course, engine::SceneObject& group) {
  const LevelSetting& s = content::levelSetting(course.setting.kind);
  const Vec3 pale = glm::mix(Vec3(s.groundBase), Vec3(1.0f), 0.25f);
  return {group, roadPoints(course), roads::outerHalfWidth(roadStyle(course)),
          engine::Color(pale, 0.32f)};
}

engine::Color dustAt(const std::vector<LevelDust>& levels, const Vec3& p,
                     const engine::Color& otherwise) {
  for (const LevelDust& level : levels) {
    if (!level.group || !level.group->activeInHierarchy()) continue;
    // The straight line is within a metre of the drawn road's rounded corners.
    for (size_t i = 1; i < level.road.size(); ++i) {
      const Vec3 a = level.road[i - 1], ab = level.road[i] - a, q = flat(p);
      const float t =
          std::clamp(glm::dot(q - a, ab) / std::max(glm::dot(ab, ab), 1e-6f), 0.0f, 1.0f);
      if (glm::length(q - (a + ab * t)) < level.roadHalf) return {0.62f, 0.62f, 0.6f, 0.1f};
    }
    return level.ground;
  }
  return otherwise;
}

std::vector<roads::Span> roadGaps(const LevelCourse& course, const Path& path) {
  std::vector<Footprint> across;
  for (const auto& b : course.roads) {
    if (art::carriesRoad(b)) across.push_back(blockFootprint(b));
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
      const float begin = from > 0.0f ? from + kTuck : 0.0f, end = edge(last, s) - kTuck;
      if (end > begin) gaps.push_back({begin, end});
    }
    inside = now;
    last = s;
  }
  if (inside) gaps.push_back({from > 0.0f ? from + kTuck : 0.0f, length});
  return gaps;
}

Scenery scatterScenery(const LevelCourse& course) {
  const LevelSetting& setting = content::levelSetting(course.setting.kind);
  const Path path = roadPath(course);
  Scenery out;
  if (path.size() < 2) return out;
  const KeepOut keep(course, path, roads::outerHalfWidth(roadStyle(course)));
  Occupied taken;
  Dice dice(course.setting.seed);
  roadFurniture(course, setting, path, keep, taken, out);
  scatterBeside(course, setting, path, keep, taken, dice, out);
  scatterHorizon(setting, path, dice, out);
  if (setting.sea) {
    Vec3 at = beside(path, path.back().distance * 0.7f, 0.0f).position;
    at.x = seaEdge(path) + 45.0f;  // out on its rock, beyond the quay
    out.horizon.push_back(horizonItem(SceneryKind::Lighthouse, at, dice));
  }
  return out;
}

void buildScenery(engine::Runtime& rt, engine::SceneObject& group, const LevelCourse& course,
                  const art::CourseLook& look) {
  const LevelSetting& setting = *look.setting;
  engine::SceneObject& root = rt.createObject("Setting", &group);
  root.add<engine::Environment>().settings = art::renderSettingsOf(setting);
  const Path path = roadPath(course);
  if (path.size() < 2) return;

  // The meshes are only made when drawn: a headless run never pays for them.
  auto drawn = std::make_shared<DrawnScenery>(course, look, sceneryCells(path), horizonCells(path),
                                              roadCells(course, path));
  using Meshes = DrawnScenery::Meshes;
  engine::MeshRenderer& ground = addDrawn(
      rt, root, "Ground", drawn, [](const Meshes& m) { return m.ground; }, look.ground);
  ground.drawOrder = kGroundDrawOrder;
  ground.object().setLocalPosition({0.0f, -kGroundDrop, 0.0f});
  addPieces(rt, root, "RoadCell", drawn, drawn->roadCells(), &Meshes::road, look.road);
  if (setting.sea) {
    addDrawn(
        rt, root, "Sea", drawn, [](const Meshes& m) { return m.sea; }, look.water);
    addDrawn(
        rt, root, "Quay", drawn, [](const Meshes& m) { return m.quay; }, nullptr);
  }
  if (!course.failZones.empty()) {
    addDrawn(
        rt, root, "Water", drawn, [](const Meshes& m) { return m.water; }, look.water);
  }
  if (!course.crashZones.empty()) {
    addDrawn(
        rt, root, "Lava", drawn, [](const Meshes& m) { return m.lava; }, look.lava, true);
  }
  if (!course.failZones.empty() || !course.crashZones.empty()) {
    addDrawn(
        rt, root, "Banks", drawn, [](const Meshes& m) { return m.banks; }, nullptr);
  }
  // Scenery merges into a mesh or two a cell of ground, so that what is out of view is culled.
  addScenery(rt, root, drawn, look);
}

}  // namespace game::scenes
