#pragma once
// One level's course as data (content/levels/levelNN.json): time limit, spawn point, gates in
// driving order, end point and finish, roads, ramps, zones and props, and how it looks: the
// drawn road's width and the setting it lies in.

#include <cstdint>
#include <string>
#include <vector>

#include "content/level_settings.hpp"
#include "content/prop_kinds.hpp"
#include "engine/math.hpp"

namespace game::content {

struct Placed {
  engine::Vec3 position{0.0f};
  float yaw = 0.0f;  // degrees about the vertical axis
};

// A box of the course: a road, bridge, wall or zone. `position` is the centre of its top face
// for roads and of the whole box for zones.
struct Block {
  engine::Vec3 position{0.0f};
  engine::Vec3 size{1.0f};  // width, height, length
  float yaw = 0.0f;
};

// A wedge rising `size.y` over its length `size.z`; `position` is the middle of its low edge.
struct Ramp {
  engine::Vec3 position{0.0f};
  engine::Vec3 size{1.0f};
  float yaw = 0.0f;
};

struct Gate {
  engine::Vec3 position{0.0f};
  float yaw = 0.0f;
  float width = 10.0f;
};

struct BalloonGate {
  std::string name;  // one of kBalloonGates
  engine::Vec3 position{0.0f};
  float yaw = 0.0f;
  engine::Vec3 balloon{0.0f};
};

struct Prop {
  PropKind kind = PropKind::Football;
  engine::Vec3 position{0.0f};
};

struct Barrels {
  Block zone;
  std::vector<engine::Vec3> barrels;
};

// A truck driving round a loop of waypoints, with a signal post at each one.
struct Traffic {
  std::vector<engine::Vec3> route;
  int start = 0;             // the waypoint the truck starts at
  float speedLimit = 10.0f;  // a faster truck catches up with a slower one and waits behind it
};

// Finishing times in seconds that win each medal; gold is the fastest. All zero: no medals.
struct MedalTimes {
  float gold = 0.0f;
  float silver = 0.0f;
  float bronze = 0.0f;
};

// The road drawn through the spawn, the gates and the end point: drawn only, never driven on.
struct RoadLook {
  float width = 10.0f;  // kerb to kerb
};

struct SettingChoice {
  SettingKind kind = SettingKind::Meadow;
  uint32_t seed = 1;  // where the scenery falls
  LevelSetting place{};  // how that place looks
};

struct LevelCourse {
  std::string file;
  std::string name;
  float timeLimit = 0.0f;
  Placed spawn;
  std::vector<Gate> gates;
  engine::Vec3 endPoint{0.0f};
  Block finish;
  std::vector<Block> roads;
  std::vector<Ramp> ramps;
  std::vector<Block> failZones;
  std::vector<Block> crashZones;
  std::vector<engine::Vec3> balls;
  std::vector<engine::Vec3> coins;
  std::vector<engine::Vec3> breakBoxes;
  std::vector<BalloonGate> balloonGates;
  std::vector<Prop> props;
  std::vector<Barrels> barrels;
  std::vector<engine::Vec3> nextTargets;
  std::vector<engine::Vec3> freeModeBoxes;
  std::vector<Traffic> traffic;
  MedalTimes medals;
  RoadLook road;
  SettingChoice setting;
};

// Parses one level, set in one of `places`; throws ContentError "FILE: ENTRY: expected WHAT" on
// bad input.
LevelCourse parseLevel(const std::string& text, const std::string& fileName, const Places& places);
LevelCourse loadLevel(const std::string& path, const Places& places);
// Levels 1..count from `directory`/levelNN.json, in level order.
std::vector<LevelCourse> loadLevels(const std::string& directory, int count, const Places& places);

}  // namespace game::content
