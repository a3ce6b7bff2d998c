// The scenery is solid, on the real physics in the app's own level scene: in each of the ten
// places the vehicle, driven at a building, a tree, a fence and a hill from a standstill, stops
// at it; and the chase camera stays out of a wall the vehicle drives along and turns away from.
// Nothing solid stands on the road, in a gate or near the autopilot's line.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "art/course/geometry.hpp"
#include "art/course/scatter.hpp"
#include "art/course/solids.hpp"
#include "content/level_course.hpp"
#include "content/level_settings.hpp"
#include "engine/physics/physics.hpp"
#include "gameplay/level_controller.hpp"
#include "headless_game.hpp"
#include "vehicle/camera_clearance.hpp"
#include "vehicle/chase_camera.hpp"

namespace gameplaytest {
namespace {

using engine::Key;
using engine::ShapePart;
using game::CameraClearance;
using engine::Vec3;
using game::content::LevelCourse;
using game::content::SceneryKind;
namespace course = game::art::course;
namespace roads = game::art::roads;

const std::vector<LevelCourse>& levels() {
  static const auto all = game::content::loadLevels(
      std::string(GATECRASH_TEST_CONTENT_DIR) + "/levels", 10,
      game::content::loadPlaces(std::string(GATECRASH_TEST_CONTENT_DIR) + "/places.json"));
  return all;
}

const game::content::LevelSetting& settingOf(int level) {
  return levels()[size_t(level - 1)].setting.place;
}

// How far `p` lies outside a part (negative: inside): exactly for boxes, spheres and
// cylinders, near enough for cones.
float outside(const ShapePart& part, const Vec3& p) {
  const Vec3 local = glm::inverse(part.rotation) * (p - part.position);
  const Vec3 half = part.size * 0.5f;
  if (part.kind == ShapePart::Kind::Box) {
    const Vec3 d = glm::abs(local) - half;
    const Vec3 out = glm::max(d, Vec3(0.0f));
    return glm::length(out) > 0.0f ? glm::length(out) : std::max({d.x, d.y, d.z});
  }
  if (part.kind == ShapePart::Kind::Sphere) return glm::length(local) - half.x;
  // A cone narrows from its base to its point.
  const float across =
      part.kind == ShapePart::Kind::Cone ? half.x * (0.5f - local.y / part.size.y) : half.x;
  const float radial = std::hypot(local.x, local.z) - across;
  const float axial = std::abs(local.y) - half.y;
  if (radial > 0.0f && axial > 0.0f) return std::hypot(radial, axial);
  return std::max(radial, axial);
}

float outsideAll(const std::vector<ShapePart>& parts, const Vec3& p) {
  float least = 1e9f;
  for (const ShapePart& part : parts) least = std::min(least, outside(part, p));
  return least;
}

class SolidLevel {
 public:
  explicit SolidLevel(int level) : number_(level) {
    EXPECT_EQ(game::applyLaunchChoice(rt.prefs(), level, 1, 1), "");
    rt.startScene("GamePlay");
    rt.runFor(4.5, HeadlessGame::kStep);  // through the countdown
    restHeight_ = car().position().y;
  }

  engine::SceneObject& car() { return *game::HudCameraScript::instance->target; }
  const engine::Physics& physics() { return *rt.system<engine::Physics>(); }
  const LevelCourse& data() const { return levels()[size_t(number_ - 1)]; }
  Vec3 chassis() { return car().get<engine::BoxCollider>()->size; }
  Vec3 nose() { return car().position() + car().rotation() * Vec3(0, 0, chassis().z * 0.5f); }

  // Sets the vehicle down at rest at `at` on the flat ground, facing along `toward`.
  void place(const Vec3& at, const Vec3& toward) {
    rt.input().setKey(Key::Up, false);
    car().setPosition({at.x, restHeight_, at.z});
    car().setRotation(engine::fromEuler(0.0f, course::yawOf(toward), 0.0f));
    car().get<engine::Rigidbody>()->setVelocity(Vec3(0.0f));
    car().get<engine::Rigidbody>()->setAngularVelocity(Vec3(0.0f));
    rt.runFor(0.4, HeadlessGame::kStep);
  }

  // Where the vehicle's middle and its bumper would be, set down at `at` facing `toward`.
  Vec3 middleAt(const Vec3& at) const { return {at.x, restHeight_, at.z}; }
  Vec3 noseAt(const Vec3& at, const Vec3& toward) {
    return middleAt(at) + toward * (chassis().z * 0.5f);
  }

  // What the bumper, set down at `at` facing `toward`, first meets along `toward`: the nearest
  // of rays at its height across its width.
  std::optional<engine::RaycastHit> ahead(const Vec3& at, const Vec3& toward, float reach) {
    std::optional<engine::RaycastHit> nearest;
    const Vec3 side = glm::cross(engine::kUp, toward);
    for (float across : {-0.4f, 0.0f, 0.4f}) {
      for (float up : {-0.2f, 0.2f}) {
        const Vec3 from = noseAt(at, toward) + side * (across * chassis().x) + engine::kUp * up;
        const auto hit = physics().raycast(from, toward, reach);
        if (hit && (!nearest || hit->distance < nearest->distance)) nearest = hit;
      }
    }
    return nearest;
  }

  HeadlessGame game{game::AutopilotSettings{}, false};
  engine::Runtime& rt = game.rt;

 private:
  int number_;
  float restHeight_ = 0.0f;
};

// What a place's scenery is driven at, in the roles of a building, a tree, a fence and a hill;
// a place without one of them has what stands there instead.
struct Place {
  int level;
  std::array<SceneryKind, 4> targets;
};
using K = SceneryKind;
const Place kPlaces[] = {
    {1, {K::House, K::Broadleaf, K::Fence, K::Hill}},
    {2, {K::Building, K::Crane, K::Bollard, K::Hill}},  // no trees: a crane's leg
    {3, {K::Rock, K::Pine, K::Broadleaf, K::Hill}},     // no buildings, no road furniture
    {4, {K::Boulder, K::Cactus, K::DeadTree, K::Mesa}},
    {5, {K::House, K::SnowPine, K::Boulder, K::Mountain}},  // snow poles bend
    {6, {K::Building, K::Broadleaf, K::LampPost, K::Tower}},
    {7, {K::Container, K::DeadTree, K::Bollard, K::PitWall}},
    {8, {K::House, K::Poplar, K::Fence, K::Hill}},
    {9, {K::House, K::Pine, K::LampPost, K::Hill}},
    {10, {K::Boulder, K::DeadTree, K::GravelPile, K::Hill}},  // snow poles bend
};

bool climbable(SceneryKind kind) {
  return kind == K::Hill || kind == K::Mountain || kind == K::GravelPile;
}

// A run-up to one thing, clear of everything else: from `start`, along `toward`, the bumper
// meets the thing `gap` metres on.
struct Approach {
  course::SceneryItem item;
  std::vector<ShapePart> parts;  // empty for the horizon's, which are solid as drawn
  Vec3 start{0.0f}, toward{0.0f};
  float gap = 0.0f;
};

bool onTheGround(const Vec3& p) {
  // The level's ground: 3000 m square, centred 1100 m down the course.
  return std::abs(p.x) < 1450.0f && p.z > -350.0f && p.z < 2550.0f;
}

bool clearOfZones(const LevelCourse& c, const Vec3& from, const Vec3& to) {
  for (float t = 0.0f; t <= 1.0f; t += 0.05f) {
    const Vec3 p = from + (to - from) * t;
    for (const auto* zones : {&c.failZones, &c.crashZones}) {
      for (const auto& z : *zones) {
        if (course::blockFootprint(z).contains(p, 4.0f)) return false;
      }
    }
  }
  return true;
}

std::optional<Approach> approachTo(SolidLevel& level, SceneryKind kind) {
  const LevelCourse& c = level.data();
  const auto& setting = c.setting.place;
  const course::Scenery scenery = course::scatterScenery(c);
  std::vector<course::SceneryItem> candidates;
  for (const auto* list : {&scenery.items, &scenery.horizon}) {
    for (const auto& item : *list) {
      if (item.kind == kind) candidates.push_back(item);
    }
  }
  // The largest first: a big rock stops a vehicle that rolls over a pebble.
  std::stable_sort(candidates.begin(), candidates.end(),
                   [](const auto& a, const auto& b) { return a.size > b.size; });
  constexpr float kRunUp = 12.0f;
  for (const auto& item : candidates) {
    Approach a;
    a.item = item;
    course::addSolidShapes(item, setting, a.parts);
    const bool horizon = a.parts.empty();
    // Aim at the first shape (a crane's leg, a tree's trunk); a fence square on.
    Vec3 aim = horizon ? item.position : a.parts.front().position;
    aim.y = 0.0f;
    std::vector<Vec3> directions;
    if (kind == K::Fence) {
      const Vec3 across = glm::normalize(glm::cross(engine::kUp, course::flat(item.to - item.position)));
      directions = {across, -across};
    } else {
      for (int i = 0; i < 16; ++i) directions.push_back(course::forwardOf(22.5f * float(i)));
    }
    const float extent = horizon ? item.radius * 1.05f : 2.0f * item.radius + 1.0f;
    for (const Vec3& out : directions) {
      a.start = aim + out * (extent + kRunUp);
      a.toward = -out;
      if (!onTheGround(a.start) || !clearOfZones(c, a.start, aim)) continue;
      auto hit = level.ahead(a.start, a.toward, extent + kRunUp + 5.0f);
      if (!hit || hit->distance < kRunUp * 0.5f) continue;
      // Square on to the face it meets, or the vehicle glances off along it.
      const Vec3 square = glm::normalize(course::flat(-hit->normal) + a.toward * 1e-3f);
      a.start = course::flat(hit->point) - square * (kRunUp + level.chassis().z * 0.5f);
      a.toward = square;
      if (!onTheGround(a.start) || !clearOfZones(c, a.start, hit->point)) continue;
      hit = level.ahead(a.start, a.toward, kRunUp * 2.0f);
      if (!hit) continue;
      // The first thing met must be this one, and nothing may be in the way of the body.
      const bool ours = horizon ? glm::length(course::flat(hit->point - item.position)) <
                                      item.radius + 1.0f
                                : outsideAll(a.parts, hit->point) < 0.15f;
      if (!ours) continue;
      // Start the same run-up short of every thing, under the open sky, nothing in the way.
      a.start += a.toward * (hit->distance - kRunUp);
      a.gap = kRunUp;
      const Vec3 from = level.middleAt(a.start);
      // Nothing where the body is set down (a ball as wide as the body held clear of the
      // ground), under the open sky, and nothing in the way.
      const float body = 0.5f * glm::length(level.chassis());
      if (level.physics().sphereSweep(from + engine::kUp * 60.0f, from, 0.05f) ||
          level.physics().sphereSweep(from + engine::kUp * 60.0f,
                                      Vec3(from.x, body + 0.1f, from.z), body) ||
          level.physics().sphereSweep(from, from + a.toward * (a.gap - 1.5f),
                                      level.chassis().x * 0.5f + 0.2f))
        continue;
      return a;
    }
  }
  return std::nullopt;
}

class SolidScenery : public ::testing::TestWithParam<Place> {};

// How far the vehicle's body, a box of `size`, and a thing's shapes overlap (0 when apart): the
// deepest of the body's corners in the shapes, or of a shape's upright middle in the body, the
// way a post would pass through it.
float overlap(const std::vector<ShapePart>& parts, const engine::SceneObject& car,
              const Vec3& size) {
  float deepest = 0.0f;
  for (int i = 0; i < 8; ++i) {
    const Vec3 corner(i & 1 ? 0.5f : -0.5f, i & 2 ? 0.5f : -0.5f, i & 4 ? 0.5f : -0.5f);
    deepest = std::max(deepest, -outsideAll(parts, car.position() + car.rotation() * (corner * size)));
  }
  for (const ShapePart& part : parts) {
    const Vec3 axis(part.position.x, car.position().y, part.position.z);
    const Vec3 in = size * 0.5f - glm::abs(glm::inverse(car.rotation()) * (axis - car.position()));
    if (in.x > 0.0f && in.y > 0.0f && in.z > 0.0f) deepest = std::max(deepest, std::min(in.x, in.z));
  }
  return deepest;
}

// Full throttle at the thing from a standstill, square on to its face: the vehicle gets there,
// loses most of its speed at once, and no part of it goes into the thing further than a hard
// knock gives (a round post may turn it aside); a hill or a gravel pile may be driven up
// instead, but never into.
TEST_P(SolidScenery, TheVehicleIsStoppedByABuildingATreeAFenceAndAHill) {
  const Place& place = GetParam();
  SolidLevel level(place.level);
  for (SceneryKind kind : place.targets) {
    SCOPED_TRACE("level " + std::to_string(place.level) + ", scenery kind " +
                 std::to_string(static_cast<int>(kind)));
    const auto approach = approachTo(level, kind);
    ASSERT_TRUE(approach) << "nothing of that kind with a clear run-up";
    level.place(approach->start, approach->toward);
    const Vec3 nose0 = level.nose();
    float advance = 0.0f, deepest = 0.0f, arriving = -1.0f, after = 1e9f;
    bool underground = false;
    int arrivedAt = -1;
    level.rt.input().setKey(Key::Up, true);
    for (int frame = 0; frame < 300 && (arrivedAt < 0 || frame < arrivedAt + 90); ++frame) {
      level.rt.frame(HeadlessGame::kStep);
      const engine::SceneObject& car = level.car();
      const float speed = glm::length(car.get<engine::Rigidbody>()->velocity());
      advance = std::max(advance, glm::dot(level.nose() - nose0, approach->toward));
      if (arrivedAt < 0 && advance > approach->gap - 1.0f) {
        arrivedAt = frame;
        arriving = speed;
      }
      if (arrivedAt >= 0 && frame < arrivedAt + 18) after = std::min(after, speed);
      if (!approach->parts.empty() && !climbable(kind)) {
        deepest = std::max(deepest, overlap(approach->parts, car, level.chassis()));
      } else if (frame % 5 == 0) {
        // Never under a surface it can drive up: what is straight above the vehicle is sky.
        const Vec3 above = car.position() + engine::kUp * 60.0f;
        underground = underground || level.physics().sphereSweep(above, car.position(), 0.05f);
      }
    }
    level.rt.input().setKey(Key::Up, false);
    ASSERT_EQ(level.rt.sceneName(), "GamePlay");
    EXPECT_GT(advance, approach->gap - 0.5f) << "it never got there";
    EXPECT_LT(deepest, 0.4f) << "the vehicle went into it";
    EXPECT_FALSE(underground) << "the vehicle went into it";
    if (climbable(kind)) continue;  // driven up or stopped at, never into
    EXPECT_LT(after, 0.4f * arriving) << "it drove on at " << arriving << " m/s";
    if (approach->parts.empty()) {
      EXPECT_LT(advance, approach->gap + 0.4f) << "into the cliff";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(TenPlaces, SolidScenery, ::testing::ValuesIn(kPlaces),
                         [](const auto& info) { return "Level" + std::to_string(info.param.level); });

// Nothing solid the courses' drivers meet: clear of the drawn road's surface, the autopilot's
// straight lines between its targets, and the gates' openings.
TEST(SolidSceneryLayout, LeavesTheRoadTheGatesAndTheAutopilotsLineClear) {
  for (const LevelCourse& c : levels()) {
    SCOPED_TRACE(c.name);
    const course::Solids solids = course::solidScenery(c);
    const roads::Path road = course::roadPath(c);
    const roads::Path line = course::autopilotLine(c);
    const float roadHalf = roads::outerHalfWidth(course::roadStyle(c));
    size_t parts = 0;
    for (const auto& cell : solids.cells) {
      for (const ShapePart& part : cell) {
        ++parts;
        // The part's footprint, as the circle round it.
        const float reach = 0.5f * std::hypot(part.size.x, part.size.z);
        EXPECT_GT(roads::distanceTo(road, part.position) - reach, roadHalf - 0.05f);
        EXPECT_GT(roads::distanceTo(line, part.position) - reach, 3.0f);
        for (const auto& g : c.gates)
          EXPECT_GT(glm::length(course::flat(part.position - g.position)) - reach, g.width * 0.5f);
      }
    }
    EXPECT_GT(parts, 100u);
    EXPECT_GT(solids.horizon.size(), 5u);
  }
}

// Along a building's long wall, then sharply away from it: the chase camera, whose follow step
// alone would swing it into the wall, is pulled in clear of it and eased back out after.
TEST(SolidSceneryCamera, StaysOutOfAWallTheVehicleDrivesAlongAndTurnsAwayFrom) {
  constexpr int kTown = 6;
  ASSERT_EQ(settingOf(kTown).kind, game::content::SettingKind::Town);
  SolidLevel level(kTown);
  const course::Scenery scenery = course::scatterScenery(level.data());
  const engine::SceneObject& camera = *level.rt.find("MainCamera");
  const auto* follow = camera.get<game::SmoothFollowCSharp>();
  ASSERT_NE(follow, nullptr);

  // A building with a clear run along one of its long faces and room beyond to turn away.
  std::optional<ShapePart> wall;
  Vec3 start{0.0f}, along{0.0f}, away{0.0f};
  for (const auto& item : scenery.items) {
    if (item.kind != K::Building || wall) continue;
    std::vector<ShapePart> parts;
    course::addSolidShapes(item, settingOf(kTown), parts);
    const ShapePart& block = parts.front();
    for (float side : {-1.0f, 1.0f}) {
      const Vec3 x = block.rotation * Vec3(1, 0, 0), n = block.rotation * Vec3(0, 0, side);
      const float offset = block.size.z * 0.5f + 0.6f + level.chassis().x * 0.5f;
      // A few metres in from the near corner, so the wall runs behind and ahead.
      const Vec3 from = block.position + n * offset - x * (block.size.x * 0.5f - 4.0f);
      const Vec3 probe(from.x, 1.0f, from.z);
      const float run = block.size.x;
      if (!onTheGround(from) || !clearOfZones(level.data(), from, from + x * run + n * 20.0f))
        continue;
      if (level.physics().sphereSweep(probe, probe + x * run, 1.2f) ||
          level.physics().sphereSweep(probe + x * run, probe + x * run + n * 20.0f, 1.5f))
        continue;
      wall = block;
      start = from;
      along = x;
      away = n;
      break;
    }
  }
  ASSERT_TRUE(wall) << "no building with room along it";

  level.place(start, along);
  level.rt.runFor(1.0, HeadlessGame::kStep);  // the camera settles in behind
  const Vec3 right = glm::cross(engine::kUp, along);
  const Key turn = glm::dot(right, away) > 0.0f ? Key::Right : Key::Left;
  const float full = std::hypot(follow->distance, follow->height - follow->lookHeight);
  float reach = 0.0f, deepest = 0.0f;
  const auto pivotOf = [&] { return level.car().position() + engine::kUp * follow->lookHeight; };
  const auto drive = [&](double seconds, bool turning) {
    level.rt.input().setKey(Key::Up, true);
    level.rt.input().setKey(turn, turning);
    level.rt.input().setKey(Key::Handbrake, turning);
    for (double t = 0.0; t < seconds; t += HeadlessGame::kStep) {
      level.rt.frame(HeadlessGame::kStep);
      const Vec3 eye = camera.position();
      EXPECT_GT(outside(*wall, eye), CameraClearance::kRadius - 0.05f) << "at " << t << " s";
      reach = glm::length(eye - pivotOf());
      // Where the follow step alone put the camera, on the same line out from the vehicle.
      const Vec3 free = pivotOf() + (eye - pivotOf()) * (full / reach);
      deepest = std::max(deepest, -outside(*wall, free));
    }
  };
  // Along the wall, then hard away from it, the rear sliding out, and on.
  drive(0.7, false);
  drive(1.0, true);
  drive(4.0, false);
  level.rt.input().setKey(Key::Up, false);
  level.rt.input().setKey(turn, false);
  EXPECT_GT(deepest, 0.25f) << "the follow step alone never put the camera in the wall";
  EXPECT_NEAR(reach, full, full * 0.08f) << "and the camera is back where it follows from";
}

}  // namespace
}  // namespace gameplaytest
