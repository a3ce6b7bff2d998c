/*
 * Fills a Scenery from a course: furniture at set spacings, random items beside the road, then
 * large shapes far off. scatterScenery runs these in turn with one Occupied and one Dice.
 * Furniture goes first and draws no numbers; it claims its ground so that the random items keep
 * off it. Refused tries beside the road still use up numbers, so a change to a weight, a size
 * range or a keep-out margin can shift the scenery after it, horizon included. The horizon is
 * tested against neither KeepOut nor Occupied.
 */
#include "art/course/scatter.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

#include "art/course/geometry.hpp"
#include "art/course/ground.hpp"
#include "art/course/keep_out.hpp"
#include "content/level_settings.hpp"

namespace game::art::course {

namespace {

using content::LevelCourse;
using content::LevelSetting;
using content::SceneryKind;
using engine::Vec2;
using engine::Vec3;
using roads::Path;

// A seeded stream of numbers: the same seed gives the same scenery on every machine.
class Dice {
 public:
  // The multiplier is odd, so two different seeds never start from the same state.
  explicit Dice(uint64_t seed) : state_(seed * 0x9e3779b97f4a7c15ull + 0x632be59bd9b4e019ull) {}
  // Steps the state by an odd constant, which passes through all 2^64 values before repeating, and
  // mixes only a copy of it.
  uint64_t next() {
    uint64_t z = (state_ += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
  }
  // Takes the top 24 bits, as many as a float holds exactly, so the result runs from 0 up to but
  // not including 1.
  float unit() { return static_cast<float>(next() >> 40) / static_cast<float>(1ull << 24); }
  float range(float a, float b) { return a + (b - a) * unit(); }
  uint32_t seed() { return static_cast<uint32_t>(next()); }

 private:
  uint64_t state_;
};

// An item's radius is its size times radiusPerSize: a 10 m pine takes 3 m of ground.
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
      // containerStack rounds this, so about a quarter of the draws give one container, half give
      // two and a quarter three.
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
  // Serves only a value outside the enum. The switch has no default, so a compiler that warns of
  // unhandled kinds will point here when one is added.
  return {1.0f, 1.0f, 1.0f};
}

// Picks in proportion to weight, and the weights need not add up to 1. With weights 3 and 1, a
// unit of 0.8 rolls 3.2, passes the first share and lands at 0.2 in the second. The list must hold
// at least one share.
SceneryKind pick(const LevelSetting& s, Dice& dice) {
  float total = 0.0f;
  for (const auto& share : s.scenery) total += share.weight;
  float roll = dice.unit() * total;
  for (const auto& share : s.scenery) {
    if (roll < share.weight) return share.kind;
    roll -= share.weight;
  }
  // Reached when rounding leaves the roll past the last share, or when the weights add up to zero.
  return s.scenery.front().kind;
}

bool facesRoad(SceneryKind kind) {
  return kind == SceneryKind::House || kind == SceneryKind::Building ||
         kind == SceneryKind::Container || kind == SceneryKind::Crane;
}

void scatterBeside(const LevelCourse& course, const LevelSetting& setting, const Path& path,
                   const KeepOut& keep, Occupied& taken, Dice& dice, Scenery& out) {
  const float length = path.back().distance;
  // The floor of 0.5 avoids a division by zero and caps the step at 200 m; 8 items per 100 m give
  // 12.5 m.
  const float step = 100.0f / std::max(setting.sceneryPer100m, 0.5f);
  const float roadHalf = roads::outerHalfWidth(roadStyle(course));
  for (float side : {-1.0f, 1.0f}) {
    for (float s = -kScatterStart; s < length + kScatterEnd; s += step) {
      // Each step gets up to three tries, each with a new kind, size and place, and stays empty if
      // all are refused.
      for (int attempt = 0; attempt < 3; ++attempt) {
        const SceneryKind kind = pick(setting, dice);
        const KindShape shape = shapeOf(kind);
        const float size = dice.range(shape.minSize, shape.maxSize);
        const float radius = size * shape.radiusPerSize;
        // One metre more than KeepOut::clear asks of the road, so rounding does not fail the road
        // test on a straight.
        const float near = roadHalf + kBeyondVerge + radius + 1.0f;
        // Buildings line the road in blocks; the rest thins out with distance.
        const float reach = facesRoad(kind) ? 45.0f : kScatterReach;
        // The power pulls items toward the road: with near at 10 and reach at 170, a unit of 0.5
        // gives 62.8 m rather than 90.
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
        // The quarter turn changes sign with the side, so rows across the road face each other.
        // Only the other kinds draw a number here.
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
  // Puts down one piece at its smallest size, its yaw relative to the road's direction, or nothing
  // if the spot is not clear. The callers ignore a refusal, so one of a pair may stand alone.
  const auto place = [&](SceneryKind kind, float along, float lateral, float yaw) {
    const KindShape shape = shapeOf(kind);
    const Beside at = beside(path, along, lateral);
    if (!keep.clearBeside(at.position, shape.radiusPerSize * shape.minSize)) return false;
    SceneryItem item;
    item.kind = kind;
    item.position = at.position;
    item.size = shape.minSize;
    item.radius = shape.radiusPerSize * shape.minSize;
    // The side goes into the seed so that a pair differs: at 10 m the right gets 100 ^ 0x55 = 49
    // and the left 100 ^ 0xaa = 206. Keep along from going negative, as C++ does not define that
    // cast to unsigned.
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
        // Sides alternate, so each has a lamp every 60 m; those on the right are turned about to
        // point back at the road.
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
          // Counted before the clearance test, so a refused piece leaves a hole without shifting
          // the rhythm of 60 m fenced and 24 m open.
          if (piece++ % (kRun + kGap) >= kRun) continue;
          const Beside a = beside(path, s, side * kOffset);
          const Beside b = beside(path, s + kPiece * 0.92f, side * kOffset);
          const Vec3 mid = (a.position + b.position) * 0.5f;
          // The middle is tested too, because a piece about 11 m long can have clear ends and
          // still cross something narrow between them.
          if (!keep.clear(a.position, 0.2f) || !keep.clear(b.position, 0.2f) ||
              !keep.clear(mid, 0.2f))
            continue;
          SceneryItem item;
          item.kind = SceneryKind::Fence;
          item.position = a.position;
          item.to = b.position;
          item.radius = 0.2f;
          out.items.push_back(item);
          // A fence is a line, but one circle of 6 m about its middle covers it.
          taken.add(mid, kPiece * 0.5f);
        }
      }
      return;
    }
  }
}

// Adding a draw here, or swapping two, changes every item made after it.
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
  // Only Mountains reads the roll. A volcanic horizon gets hills from here, and its volcanoes at
  // the end of scatterHorizon.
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
      // The band is 260 m deep: 170 to 430 m for mesas and pits, 230 to 490 m for a skyline, 330
      // to 590 m for the rest.
      const float from = close ? 170.0f : setting.horizon == HorizonKind::Skyline ? 230.0f : 330.0f;
      const float lateral = dice.range(from, from + 260.0f);
      out.horizon.push_back(horizonItem(
          kind, beside(path, s + dice.range(0.0f, spacing), side * lateral).position, dice));
    }
  }
  // Across the far end and behind the start, so no view runs off the world.
  for (int i = 0; i < 9; ++i) {
    // Nine columns from -480 to 480 m, each shifted by up to 30 m, so neighbours stay at least 60
    // m apart sideways.
    const float lateral = (static_cast<float>(i) - 4.0f) * 120.0f + dice.range(-30.0f, 30.0f);
    out.horizon.push_back(
        horizonItem(kindFor(dice.unit()),
                    beside(path, length + dice.range(380.0f, 600.0f), lateral).position, dice));
    out.horizon.push_back(horizonItem(
        kindFor(dice.unit()), beside(path, -dice.range(380.0f, 520.0f), lateral).position, dice));
  }
  // These come on top of the hills, at fixed places: 150, 550 and 1400 m along for a 1000 m
  // course. Only size, yaw and seed are drawn.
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

}  // namespace

Scenery scatterScenery(const LevelCourse& course) {
  const LevelSetting& setting = course.setting.place;
  const Path path = roadPath(course);
  Scenery out;
  // The steps below read path.back() and need a direction to place things by.
  if (path.size() < 2) return out;
  const KeepOut keep(course, path, roads::outerHalfWidth(roadStyle(course)));
  Occupied taken;
  Dice dice(course.setting.seed);
  roadFurniture(course, setting, path, keep, taken, out);
  scatterBeside(course, setting, path, keep, taken, dice, out);
  scatterHorizon(setting, path, dice, out);
  if (setting.sea) {
    Vec3 at = beside(path, path.back().distance * 0.7f, 0.0f).position;
    // The sea's edge is one x for the whole course, so x is overwritten rather than measured from
    // the road.
    at.x = seaEdge(path) + 45.0f;  // out on its rock, beyond the quay
    out.horizon.push_back(horizonItem(SceneryKind::Lighthouse, at, dice));
  }
  return out;
}

}  // namespace game::art::course
