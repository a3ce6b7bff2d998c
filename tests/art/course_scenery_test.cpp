// The drawn road and the scenery of every course, checked against the course data: what could
// go wrong without anyone seeing it until a player drives there.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "art/course/dust.hpp"
#include "art/course/geometry.hpp"
#include "art/course/scatter.hpp"
#include "content/level_course.hpp"
#include "content/level_settings.hpp"
#include "engine/runtime.hpp"

namespace arttest {
namespace {

using engine::Vec3;
using game::content::LevelCourse;
using game::content::SceneryKind;
namespace roads = game::art::roads;

// Loaded on the first call and shared by the tests after that. The reference is const, so a test
// that wants to alter a course has to copy it first.
const std::vector<LevelCourse>& levels() {
  static const auto all = game::content::loadLevels(
      std::string(GATECRASH_TEST_CONTENT_DIR) + "/levels", 10,
      game::content::loadPlaces(std::string(GATECRASH_TEST_CONTENT_DIR) + "/places.json"));
  return all;
}

// Drops the height, so that distances are measured in plan and a raised road or a hill makes no
// difference.
Vec3 flat(const Vec3& v) {
  return {v.x, 0.0f, v.z};
}

// Where along the path `p` lies: the distance of its nearest point.
float alongOf(const roads::Path& path, const Vec3& p) {
  // Walks the path in steps of 0.25, so the answer is a multiple of that step and the last
  // fraction of the path is not sampled. On a tie the earlier distance wins, because only a
  // strictly nearer sample replaces the best.
  float best = 1e9f, along = 0.0f;
  for (float s = 0.0f; s <= path.back().distance; s += 0.25f) {
    const float d = glm::length(flat(roads::pointAt(path, s).position - p));
    if (d < best) {
      best = d;
      along = s;
    }
  }
  return along;
}

// The ends are exclusive: a distance exactly on the edge of a gap still counts as drawn road.
bool inGap(const std::vector<roads::Span>& gaps, float along) {
  return std::any_of(gaps.begin(), gaps.end(),
                     [&](const roads::Span& g) { return along > g.from && along < g.to; });
}

// Builds the stops in driving order, from the spawn through the gates and the end point to the
// finish, and asks of each that the road reaches it, is drawn there and has not turned back.
TEST(CourseRoad, RunsFromTheSpawnThroughEveryGateInOrderToTheFinish) {
  for (const LevelCourse& course : levels()) {
    SCOPED_TRACE(course.file);
    const roads::Path path = game::art::course::roadPath(course);
    const auto gaps = game::art::course::roadGaps(course, path);
    const float half = course.road.width * 0.5f;
    // Below any real distance, so that a spawn at distance 0 still passes the strict comparison in
    // the first round.
    float last = -1.0f;
    std::vector<Vec3> stops = {course.spawn.position};
    for (const auto& g : course.gates) stops.push_back(g.position);
    stops.push_back(course.endPoint);
    stops.push_back(course.finish.position);
    for (size_t i = 0; i < stops.size(); ++i) {
      SCOPED_TRACE("stop " + std::to_string(i));
      // A car at the stop's centre is on the road, which is drawn there, and in driving order.
      EXPECT_LT(roads::distanceTo(path, stops[i]), half - 1.5f);
      const float along = alongOf(path, stops[i]);
      EXPECT_FALSE(inGap(gaps, along));
      // Strictly greater, so two stops that land on the same 0.25 sample fail as well as two in
      // the wrong order.
      EXPECT_GT(along, last);
      last = along;
    }
    // Each gate's opening holds the road's carriageway.
    for (const auto& g : course.gates) EXPECT_LE(course.road.width, g.width + 1e-3f);
  }
}

// Whether `p` lies over a ramp, a raised road, water or lava of the course.
bool underCover(const LevelCourse& course, const Vec3& p) {
  // Undoes the block's yaw to bring the point into the block's own frame, where the test is a
  // plain comparison with half the width and half the length. Height is ignored, and the small
  // slack counts a point on the very edge as inside.
  const auto inside = [&](const Vec3& centre, float width, float length, float yaw) {
    const Vec3 local = glm::inverse(engine::fromEuler(0.0f, yaw, 0.0f)) * flat(p - centre);
    return std::abs(local.x) <= width * 0.5f + 1e-3f && std::abs(local.z) <= length * 0.5f + 1e-3f;
  };
  for (const auto& r : course.ramps) {
    // A ramp's position is the middle of its near end, not its centre. The centre lies half the
    // length ahead along the yaw: 3 units on for a ramp 6 long. The blocks below are placed by
    // their centres and need no such shift.
    const Vec3 middle =
        r.position + engine::fromEuler(0.0f, r.yaw, 0.0f) * Vec3(0, 0, r.size.z * 0.5f);
    if (inside(middle, r.size.x, r.size.z, r.yaw)) return true;
  }
  for (const auto* blocks : {&course.roads, &course.failZones, &course.crashZones}) {
    for (const auto& b : *blocks) {
      if (inside(b.position, b.size.x, b.size.z, b.yaw)) return true;
    }
  }
  return false;
}

// The road stops for ramps, bridges, water and lava, and runs a little under each, so no
// ground shows through where they meet.
TEST(CourseRoad, LeavesTheWaterTheLavaAndTheRampsToThemselves) {
  for (const LevelCourse& course : levels()) {
    SCOPED_TRACE(course.file);
    const roads::Path path = game::art::course::roadPath(course);
    const auto gaps = game::art::course::roadGaps(course, path);
    for (const auto& g : gaps) {
      // A gap that begins at the very start of the path, or below that ends at its finish, has no
      // road beyond that edge to tuck under anything, so only the inner edges are checked.
      if (g.from > 0.0f) {
        EXPECT_TRUE(underCover(course, roads::pointAt(path, g.from).position)) << g.from;
      }
      if (g.to < path.back().distance) {
        EXPECT_TRUE(underCover(course, roads::pointAt(path, g.to).position)) << g.to;
      }
    }
    for (const auto& r : course.ramps) {
      const Vec3 middle =
          r.position + engine::fromEuler(0.0f, r.yaw, 0.0f) * Vec3(0, 0, r.size.z * 0.5f);
      // Only a ramp whose middle is within 1 unit of the path has to interrupt the road; one
      // standing off to the side is passed over.
      if (roads::distanceTo(path, middle) > 1.0f) continue;
      EXPECT_TRUE(inGap(gaps, alongOf(path, middle))) << "a ramp at z " << r.position.z;
    }
    for (const auto& z : course.failZones) {
      if (roads::distanceTo(path, z.position) > 1.0f) continue;
      EXPECT_TRUE(inGap(gaps, alongOf(path, z.position))) << "water at z " << z.position.z;
    }
  }
}

// Level distance from `p` to the straight lines the autopilot steers along.
float fromAutopilotLine(const LevelCourse& c, const Vec3& p) {
  std::vector<Vec3> points = {c.spawn.position};
  for (const auto& g : c.gates) points.push_back(g.position);
  points.push_back(c.endPoint);
  points.push_back(c.finish.position);
  float best = 1e9f;
  for (size_t i = 1; i < points.size(); ++i) {
    const Vec3 a = flat(points[i - 1]), b = flat(points[i]), q = flat(p);
    // Projects the point onto the segment and clamps to its ends. From (0, 0) to (0, 100) in x and
    // z, the point (5, 30) gives t = 3000 / 10000 = 0.3, the nearest spot (0, 30) and a distance
    // of 5. Neighbouring points must differ in plan, as the divisor is the squared length between
    // them.
    const float t = std::clamp(glm::dot(q - a, b - a) / glm::dot(b - a, b - a), 0.0f, 1.0f);
    best = std::min(best, glm::length(q - (a + (b - a) * t)));
  }
  return best;
}

TEST(CourseScenery, StandsClearOfTheRoadTheGatesTheZonesAndTheAutopilotsLine) {
  for (const LevelCourse& course : levels()) {
    SCOPED_TRACE(course.file);
    const auto scenery = game::art::course::scatterScenery(course);
    // The checks below run once per item, so a course with no scenery would pass them all. These
    // minimum counts rule that out.
    ASSERT_GT(scenery.items.size(), 100u);
    ASSERT_GT(scenery.horizon.size(), 20u);
    const roads::Path path = game::art::course::roadPath(course);
    const float roadEdge = roads::outerHalfWidth(game::art::course::roadStyle(course));
    for (const auto& item : scenery.items) {
      std::vector<Vec3> points = {item.position};
      // A fence is a line rather than a spot, so both of its ends and its middle are checked.
      if (item.kind == SceneryKind::Fence)
        points = {item.position, (item.position + item.to) * 0.5f, item.to};
      for (const Vec3& p : points) {
        SCOPED_TRACE("kind " + std::to_string(static_cast<int>(item.kind)) + " at " +
                     std::to_string(p.x) + ", " + std::to_string(p.z));
        EXPECT_GE(roads::distanceTo(path, p), roadEdge + item.radius);
        // The radius is added to each clearance so that the whole footprint stays clear and not
        // just the centre. An item of radius 2 must stand at least 7 from this line.
        EXPECT_GE(fromAutopilotLine(course, p), 5.0f + item.radius);
        for (const auto& g : course.gates) {
          EXPECT_GE(glm::length(flat(p - g.position)), g.width * 0.5f + item.radius);
        }
        for (const auto* zones : {&course.failZones, &course.crashZones}) {
          for (const auto& z : *zones) {
            const Vec3 local =
                glm::inverse(engine::fromEuler(0.0f, z.yaw, 0.0f)) * flat(p - z.position);
            // The zone is grown by the radius on every side, and the item fails only if it lies
            // inside along both axes. Being clear along one of them is enough.
            EXPECT_FALSE(std::abs(local.x) < z.size.x * 0.5f + item.radius &&
                         std::abs(local.z) < z.size.z * 0.5f + item.radius);
          }
        }
      }
    }
    for (const auto& far : scenery.horizon)
      EXPECT_GT(roads::distanceTo(path, far.position), 100.0f);
  }
}

// Compares item by item in order, with exact floats, and lists of different lengths are unequal.
// That suits a generator expected to repeat itself to the bit.
bool sameItems(const std::vector<game::art::course::SceneryItem>& a,
               const std::vector<game::art::course::SceneryItem>& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const auto& x, const auto& y) {
    return x.kind == y.kind && x.position == y.position && x.size == y.size && x.yaw == y.yaw &&
           x.seed == y.seed && x.to == y.to;
  });
}

TEST(CourseScenery, ASeedGivesTheSameSceneryTwiceAndAnotherSeedAnother) {
  // A copy, because the seed is changed below and the loaded levels are shared with the other
  // tests.
  LevelCourse course = levels()[5];
  const auto first = game::art::course::scatterScenery(course);
  EXPECT_TRUE(sameItems(first.items, game::art::course::scatterScenery(course).items));
  EXPECT_TRUE(sameItems(first.horizon, game::art::course::scatterScenery(course).horizon));

  course.setting.seed += 1;
  EXPECT_FALSE(sameItems(first.items, game::art::course::scatterScenery(course).items));
}

TEST(CourseScenery, WheelsRaiseTheShownLevelsDustOffTheRoadAndOnlyAHazeOnIt) {
  engine::Runtime rt;
  engine::SceneObject& shown = rt.createObject("Shown");
  engine::SceneObject& hidden = rt.createObject("Hidden");
  hidden.setActive(false);
  const LevelCourse& snow = levels()[4];
  // The hidden level comes first in the list, so the lookup has to pass over an inactive object to
  // reach the snow.
  const std::vector<game::art::course::LevelDust> dusts = {
      game::art::course::levelDust(levels()[3], hidden), game::art::course::levelDust(snow, shown)};
  const engine::Color otherwise(0.5f, 0.4f, 0.3f, 0.5f);
  // Gates stand on the road, as the road test checks, so 1 unit to the side of a gate's centre is
  // still on it, while 40 units is well off.
  const Vec3 onRoad = snow.gates[1].position + Vec3(1.0f, 0.0f, 0.0f);
  const Vec3 offRoad = snow.gates[1].position + Vec3(40.0f, 0.0f, 0.0f);
  EXPECT_LT(game::art::course::dustAt(dusts, onRoad, otherwise).a, 0.15f);
  const engine::Color snowDust = game::art::course::dustAt(dusts, offRoad, otherwise);
  EXPECT_GT(snowDust.a, 0.25f);
  EXPECT_GT(snowDust.b, 0.8f) << "snow throws up white powder";
  // With both objects inactive no level's dust applies, and the caller's own colour has to come
  // back unchanged.
  shown.setActive(false);
  EXPECT_EQ(game::art::course::dustAt(dusts, offRoad, otherwise), otherwise);
}

}  // namespace
}  // namespace arttest
