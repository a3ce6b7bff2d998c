#pragma once
// The objects of a course as the editor sees them: every kind the course files know, one
// table of what each is called and which entry of the file holds it, and the reading and
// changing of one object of a course by its reference. Nothing here keeps history or checks a
// reference against the course; the editor does both.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "content/level_course.hpp"

namespace game::editor {

enum class ObjectKind : uint8_t {
  Spawn,
  Gate,
  EndPoint,
  Finish,
  Block,  // a raised block: a road, bridge or wall ("roads")
  Ramp,
  Water,  // a fail zone ("failZones")
  Lava,   // a crash zone ("crashZones")
  Ball,
  Coin,
  Crate,  // a breakable box ("breakBoxes")
  Prop,
  BalloonGate,
  Barrels,
  NextTarget,
  FreeModeBox,
  Truck,  // a truck and its route ("traffic")
};
inline constexpr size_t kObjectKinds = 17;

struct KindInfo {
  ObjectKind kind;
  const char* name;   // as the editor shows it
  const char* entry;  // the course file's entry that holds it
  bool single;        // the spawn, the end point and the finish: one each, never removed
  bool turns;         // it has a yaw
  bool sized;         // it has a size of its own to change
};
const std::array<KindInfo, kObjectKinds>& objectKinds();
const KindInfo& kindInfo(ObjectKind kind);
std::optional<ObjectKind> kindOfEntry(std::string_view entry);

// One object of a course: its kind and its place in its list (0 for the single ones). A
// truck's `part` is one waypoint of its route, or -1 for the whole truck.
struct ObjectRef {
  ObjectKind kind = ObjectKind::Spawn;
  int index = 0;
  int part = -1;
  bool operator==(const ObjectRef&) const = default;
};

// What the palette places: a kind, and for a prop which one.
struct Tool {
  ObjectKind kind = ObjectKind::Gate;
  content::PropKind prop = content::PropKind::Football;
  bool operator==(const Tool&) const = default;
};

// How the editor names a prop kind ("cone").
const char* propName(content::PropKind kind);
// What the palette offers, in its order: every kind that can be put down (the spawn and the
// end point are moved there), and a prop of each kind.
const std::vector<Tool>& palette();
// "Gate", "Prop: cone".
std::string toolName(const Tool& tool);

// "Gate 3", "Prop 2 (cone)", "Truck 1, waypoint 2"...
std::string describe(const content::LevelCourse& course, const ObjectRef& ref);

int countOf(const content::LevelCourse& course, ObjectKind kind);
bool exists(const content::LevelCourse& course, const ObjectRef& ref);

// Where an object stands: a point or the middle of its top (a raised block) or of its volume
// (a zone), as the course file has it; a whole truck, the middle of its route.
engine::Vec3 positionOf(const content::LevelCourse& course, const ObjectRef& ref);
// Moves the object whole: a balloon gate's balloon, the barrels of their zone, a truck's route
// and the finish of the end point come along.
void setPosition(content::LevelCourse& course, const ObjectRef& ref, const engine::Vec3& at);
float yawOf(const content::LevelCourse& course, const ObjectRef& ref);
void setYaw(content::LevelCourse& course, const ObjectRef& ref, float yaw);
// A gate's size is (width, 0, 0); things without a size of their own give zero.
engine::Vec3 sizeOf(const content::LevelCourse& course, const ObjectRef& ref);
void setSize(content::LevelCourse& course, const ObjectRef& ref, const engine::Vec3& size);

// Adds an object made by `tool` at `at` (its ground point) facing `yaw`, at the end of its
// list; a gate goes in after gate `afterGate` (-1: last). The single kinds are moved there.
ObjectRef add(content::LevelCourse& course, const Tool& tool, const engine::Vec3& at, float yaw,
              int afterGate = -1);
// Removes it, or a truck's one waypoint; false for the single kinds.
bool erase(content::LevelCourse& course, const ObjectRef& ref);
// A copy `offset` away, placed after the original in its list; the single kinds have none.
std::optional<ObjectRef> copy(content::LevelCourse& course, const ObjectRef& ref,
                              const engine::Vec3& offset);

// The ground an object covers, for picking it and drawing its outline: its middle, half its
// extent along its own x and z, and its yaw.
struct Footprint {
  engine::Vec3 centre{0.0f};
  engine::Vec2 half{1.0f};
  float yaw = 0.0f;
  bool contains(const engine::Vec3& p) const;
};
Footprint footprintOf(const content::LevelCourse& course, const ObjectRef& ref);

// The height of what a vehicle would stand on at (x, z): the ground (0) or the top of a raised
// block, leaving out block `except`.
float surfaceAt(const content::LevelCourse& course, float x, float z, int except = -1);

}  // namespace game::editor
