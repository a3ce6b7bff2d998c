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
#include "engine/text_file.hpp"

namespace game::content {

struct Placed {
  engine::Vec3 position{0.0f};
  float yaw = 0.0f;  // degrees about the vertical axis
  bool operator==(const Placed&) const = default;
};

// A box of the course: a road, bridge, wall or zone. `position` is the centre of its top face
// for roads and of the whole box for zones.
struct Block {
  engine::Vec3 position{0.0f};
  engine::Vec3 size{1.0f};  // width, height, length
  float yaw = 0.0f;
  bool operator==(const Block&) const = default;
};

// A wedge rising `size.y` over its length `size.z`; `position` is the middle of its low edge.
struct Ramp {
  engine::Vec3 position{0.0f};
  engine::Vec3 size{1.0f};
  float yaw = 0.0f;
  bool operator==(const Ramp&) const = default;
};

struct Gate {
  engine::Vec3 position{0.0f};
  float yaw = 0.0f;
  float width = 10.0f;
  bool operator==(const Gate&) const = default;
};

struct BalloonGate {
  std::string name;  // one of kBalloonGates
  engine::Vec3 position{0.0f};
  float yaw = 0.0f;
  engine::Vec3 balloon{0.0f};
  bool operator==(const BalloonGate&) const = default;
};

struct Prop {
  PropKind kind = PropKind::Football;
  engine::Vec3 position{0.0f};
  bool operator==(const Prop&) const = default;
};

struct Barrels {
  Block zone;
  std::vector<engine::Vec3> barrels;
  bool operator==(const Barrels&) const = default;
};

// A truck driving round a loop of waypoints, with a signal post at each one.
struct Traffic {
  std::vector<engine::Vec3> route;
  int start = 0;             // the waypoint the truck starts at
  float speedLimit = 10.0f;  // a faster truck catches up with a slower one and waits behind it
  bool operator==(const Traffic&) const = default;
};

// Finishing times in seconds that win each medal; gold is the fastest. All zero: no medals.
struct MedalTimes {
  float gold = 0.0f;
  float silver = 0.0f;
  float bronze = 0.0f;
  bool operator==(const MedalTimes&) const = default;
};

// The road drawn through the spawn, the gates and the end point: drawn only, never driven on.
struct RoadLook {
  float width = 10.0f;  // kerb to kerb
  bool operator==(const RoadLook&) const = default;
};

struct SettingChoice {
  SettingKind kind = SettingKind::Meadow;
  uint32_t seed = 1;     // where the scenery falls
  LevelSetting place{};  // how that place looks, from the places read with the course
  // The same choice is the same kind and seed: the look follows from the kind.
  bool operator==(const SettingChoice& o) const { return kind == o.kind && seed == o.seed; }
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
  bool operator==(const LevelCourse&) const = default;
};

// One thing wrong with a course, as the loader words it.
struct CourseProblem {
  std::string entry;    // where it lies: "props[3].position", "gates", or empty for the file
  std::string message;  // "FILE: ENTRY: expected WHAT"
  int line = 0;         // in the file's text, from 1; 0 for a course that is not from a text
};

// What the loader makes of a course's text: the course as far as its entries could be read
// and every problem found. An entry of the wrong kind is left out of `course` and the reading
// goes on, so one check names every malformed entry; once all could be read (`readable`), the
// course's values are checked against each other (levelProblems). A course that is readable
// but has problems is an unfinished one: an editor can open it, the game cannot play it. Its
// setting's look is left to whoever draws it (inPlace).
struct CourseCheck {
  LevelCourse course;
  std::vector<CourseProblem> problems;
  bool readable = false;
};
CourseCheck checkLevel(const std::string& text, const std::string& fileName);
// The checks of a course whose entries are all well formed: counts, waypoints, at least one
// gate, medal times, balloon names and the spacing of solid props, trucks and waypoints.
std::vector<CourseProblem> levelProblems(const LevelCourse& course);
// Gives `course` the look of its setting from `places`.
void inPlace(LevelCourse& course, const Places& places);

// Parses one level, set in one of `places`; throws ContentError "FILE: ENTRY: expected WHAT",
// the first problem checkLevel finds, on bad input.
LevelCourse parseLevel(const std::string& text, const std::string& fileName, const Places& places);
// A level file's text, or why it cannot be read (naming the file).
engine::TextFile readLevelFile(const std::string& path);
LevelCourse loadLevel(const std::string& path, const Places& places);
// Levels 1..count from `directory`/levelNN.json, in level order.
std::vector<LevelCourse> loadLevels(const std::string& directory, int count, const Places& places);

}  // namespace game::content
