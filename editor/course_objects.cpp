/*
 * Gives the editor one way to handle the different objects of a course, each named by a kind, an
 * index and, for trucks, a waypoint. The kinds table says what each kind is called and allows; the
 * functions below find the matching list and read, change, add, copy or erase in it. Most try
 * points() first, then blocks(), and use a switch for the rest. They don't check a reference
 * themselves, so callers call exists() first. Adding or erasing shifts later indexes, so older
 * references may then name another object.
 */
#include "editor/course_objects.hpp"

#include <algorithm>
#include <cmath>

#include "names/game_names.hpp"

namespace game::editor {

namespace {

using content::LevelCourse;
using engine::Vec3;

// After the kind come its shown name, its entry in the course file, and whether there is exactly
// one of it, whether it can be turned and whether it can be resized. The editor refuses edits by
// these flags, so they must agree with the switches below.
constexpr std::array<KindInfo, kObjectKinds> kKinds = {{
    {ObjectKind::Spawn, "Spawn", "spawn", true, true, false},
    {ObjectKind::Gate, "Gate", "gates", false, true, true},
    {ObjectKind::EndPoint, "End point", "endPoint", true, false, false},
    {ObjectKind::Finish, "Finish", "finish", true, true, true},
    {ObjectKind::Block, "Raised block", "roads", false, true, true},
    {ObjectKind::Ramp, "Ramp", "ramps", false, true, true},
    {ObjectKind::Water, "Water", "failZones", false, true, true},
    {ObjectKind::Lava, "Lava", "crashZones", false, true, true},
    {ObjectKind::Ball, "Ball", "balls", false, false, false},
    {ObjectKind::Coin, "Coin", "coins", false, false, false},
    {ObjectKind::Crate, "Crate", "breakBoxes", false, false, false},
    {ObjectKind::Prop, "Prop", "props", false, false, false},
    {ObjectKind::BalloonGate, "Balloon gate", "balloonGates", false, true, false},
    {ObjectKind::Barrels, "Barrels", "barrels", false, true, true},
    {ObjectKind::NextTarget, "Next target", "nextTargets", false, false, false},
    {ObjectKind::FreeModeBox, "Free-mode box", "freeModeBoxes", false, false, false},
    {ObjectKind::Truck, "Truck", "traffic", false, true, false},
}};

// Evaluated while compiling: a row out of place stops the build, where otherwise one kind would
// silently get another's name and flags.
constexpr bool kindsInOrder() {
  for (size_t i = 0; i < kKinds.size(); ++i) {
    if (static_cast<size_t>(kKinds[i].kind) != i) return false;
  }
  return true;
}
static_assert(kindsInOrder(), "kindInfo indexes the table by kind");

// How the editor names each prop kind, in content::PropKind order.
constexpr std::array<const char*, 7> kPropNames = {"football", "card",   "cards", "bottle",
                                                   "cone",     "target", "pipe"};

// Where a new vehicle, balloon, zone or block stands above the ground point it is put on.
constexpr float kSpawnLift = 1.5f;
constexpr float kBalloonHeight = 7.5f;
// Used for lava as well as water.
constexpr float kWaterCentre = 0.25f;
constexpr float kBarrelZoneCentre = 2.0f;
constexpr Vec3 kFinishOffset{0.0f, 2.5f, 6.0f};
constexpr float kNewGateWidth = 12.0f;
// A balloon gate has no width among its data, so its footprint uses this one.
constexpr float kBalloonGateWidth = 8.0f;

engine::Quat yawRotation(float yaw) {
  return engine::fromEuler(0.0f, yaw, 0.0f);
}

// -180 < yaw <= 180, as the level files write it.
float wrapYaw(float yaw) {
  // fmod keeps the sign and leaves a value between -360 and 360, so one correction is enough: 190
  // becomes -170, -350 becomes 10 and -180 becomes 180.
  yaw = std::fmod(yaw, 360.0f);
  if (yaw > 180.0f) yaw -= 360.0f;
  if (yaw <= -180.0f) yaw += 360.0f;
  return yaw;
}

// The kinds stored as bare positions. Null means the kind is kept elsewhere, and callers then go
// on to the next place. The pointer is to the course's own list, so writing through it edits the
// course.
std::vector<Vec3>* points(LevelCourse& c, ObjectKind kind) {
  switch (kind) {
    case ObjectKind::Ball:
      return &c.balls;
    case ObjectKind::Coin:
      return &c.coins;
    case ObjectKind::Crate:
      return &c.breakBoxes;
    case ObjectKind::NextTarget:
      return &c.nextTargets;
    case ObjectKind::FreeModeBox:
      return &c.freeModeBoxes;
    default:
      return nullptr;
  }
}

// The kinds that share the Block type and so have position, size and yaw alike.
std::vector<content::Block>* blocks(LevelCourse& c, ObjectKind kind) {
  switch (kind) {
    case ObjectKind::Block:
      return &c.roads;
    case ObjectKind::Water:
      return &c.failZones;
    case ObjectKind::Lava:
      return &c.crashZones;
    default:
      return nullptr;
  }
}

// The same, read only.
const std::vector<Vec3>* points(const LevelCourse& c, ObjectKind kind) {
  // The cast only lets both versions share one switch; nothing is written, and the result is const
  // again.
  return points(const_cast<LevelCourse&>(c), kind);
}
const std::vector<content::Block>* blocks(const LevelCourse& c, ObjectKind kind) {
  return blocks(const_cast<LevelCourse&>(c), kind);
}

// The average of the waypoints, which stands for the position of a whole truck. The corners (0,
// 0), (0, 40), (25, 40) and (25, 0) in x and z give (12.5, 20). An empty route gives zero and so
// avoids a division by zero.
Vec3 routeMiddle(const content::Traffic& t) {
  Vec3 sum(0.0f);
  for (const Vec3& p : t.route) sum += p;
  return t.route.empty() ? sum : sum / static_cast<float>(t.route.size());
}

// Turns `p` about `centre` by `degrees` of yaw, to the centimetre a course file keeps.
Vec3 turnedAbout(const Vec3& p, const Vec3& centre, float degrees) {
  return glm::round((centre + yawRotation(degrees) * (p - centre)) * 100.0f) / 100.0f;
}

// A place beyond the end appends. The value is passed by copy, so copy() can hand over an element
// of the same list even though inserting may move its storage.
template <class T>
void insertAt(std::vector<T>& list, size_t at, T value) {
  list.insert(list.begin() + static_cast<std::ptrdiff_t>(std::min(at, list.size())),
              std::move(value));
}

// The index must be in the list; nothing here checks it.
template <class T>
void eraseAt(std::vector<T>& list, int index) {
  list.erase(list.begin() + index);
}

// Takes the first name of kBalloonGates that no gate of the course has. When all are in use it
// gives the first one again.
std::string firstFreeBalloonName(const LevelCourse& c) {
  for (const char* name : kBalloonGates) {
    const bool used = std::any_of(c.balloonGates.begin(), c.balloonGates.end(),
                                  [&](const content::BalloonGate& b) { return b.name == name; });
    if (!used) return name;
  }
  return kBalloonGates.front();
}

}  // namespace

const std::array<KindInfo, kObjectKinds>& objectKinds() {
  return kKinds;
}

// Indexes the table directly, which holds only while its rows are in the order of ObjectKind.
const KindInfo& kindInfo(ObjectKind kind) {
  return kKinds[static_cast<size_t>(kind)];
}

// The name must match whole, so an index or field has to be cut off first, as objectOfEntry does.
std::optional<ObjectKind> kindOfEntry(std::string_view entry) {
  for (const KindInfo& k : kKinds) {
    if (entry == k.entry) return k.kind;
  }
  return std::nullopt;
}

bool Footprint::contains(const Vec3& p) const {
  // Turns the point into the footprint's own frame, where the test is a plain rectangle. Height is
  // ignored. With a half of {2, 5} and a yaw of 90, a point 4 away along world x is inside, and
  // one 4 away along world z is outside.
  const Vec3 local = glm::inverse(yawRotation(yaw)) * Vec3(p.x - centre.x, 0.0f, p.z - centre.z);
  // half is two-dimensional: its y is the half length along local z. Points on the edge count as
  // inside.
  return std::abs(local.x) <= half.x && std::abs(local.z) <= half.y;
}

const char* propName(content::PropKind kind) {
  return kPropNames[static_cast<size_t>(kind)];
}

// Built on the first call and kept, so the reference stays valid. Props get one tool for each prop
// kind, which makes 22 tools: 15 other kinds and 7 props.
const std::vector<Tool>& palette() {
  static const std::vector<Tool> tools = [] {
    std::vector<Tool> out;
    for (const KindInfo& info : objectKinds()) {
      if (info.kind == ObjectKind::Finish) continue;  // it comes with the end point
      if (info.kind != ObjectKind::Prop) {
        out.push_back({info.kind});
        continue;
      }
      for (size_t p = 0; p < kPropNames.size(); ++p)
        out.push_back({ObjectKind::Prop, static_cast<content::PropKind>(p)});
    }
    return out;
  }();
  return tools;
}

std::string toolName(const Tool& tool) {
  std::string text = kindInfo(tool.kind).name;
  if (tool.kind == ObjectKind::Prop) text += std::string(": ") + propName(tool.prop);
  return text;
}

// Numbers count from 1 for the reader, so prop index 2 of kind cards reads "Prop 3 (cards)". The
// details need a look into the course and are added only when the object exists; the rest works
// for a stale reference too.
std::string describe(const LevelCourse& c, const ObjectRef& ref) {
  const KindInfo& info = kindInfo(ref.kind);
  if (info.single) return info.name;
  std::string text = std::string(info.name) + " " + std::to_string(ref.index + 1);
  if (ref.kind == ObjectKind::Prop && exists(c, ref))
    text += std::string(" (") + propName(c.props[ref.index].kind) + ")";
  if (ref.kind == ObjectKind::BalloonGate && exists(c, ref))
    text += " (" + c.balloonGates[ref.index].name + ")";
  if (ref.kind == ObjectKind::Truck && ref.part >= 0)
    text += ", waypoint " + std::to_string(ref.part + 1);
  return text;
}

int countOf(const LevelCourse& c, ObjectKind kind) {
  if (const auto* p = points(c, kind)) return static_cast<int>(p->size());
  if (const auto* b = blocks(c, kind)) return static_cast<int>(b->size());
  switch (kind) {
    case ObjectKind::Gate:
      return static_cast<int>(c.gates.size());
    case ObjectKind::Ramp:
      return static_cast<int>(c.ramps.size());
    case ObjectKind::Prop:
      return static_cast<int>(c.props.size());
    case ObjectKind::BalloonGate:
      return static_cast<int>(c.balloonGates.size());
    case ObjectKind::Barrels:
      return static_cast<int>(c.barrels.size());
    case ObjectKind::Truck:
      return static_cast<int>(c.traffic.size());
    // What is left are the kinds a course has exactly one of, so index 0 is valid for them.
    default:
      return 1;
  }
}

// The check the other functions rely on. A part of -1 means the whole object and is the only one
// allowed outside trucks; for a truck, 0 and up must be a waypoint of its route.
bool exists(const LevelCourse& c, const ObjectRef& ref) {
  if (ref.index < 0 || ref.index >= countOf(c, ref.kind)) return false;
  if (ref.kind != ObjectKind::Truck) return ref.part == -1;
  return ref.part >= -1 && ref.part < static_cast<int>(c.traffic[ref.index].route.size());
}

// The reference must exist, as the lists are indexed unchecked. For a truck, the part decides
// between one waypoint and the middle of the route.
Vec3 positionOf(const LevelCourse& c, const ObjectRef& ref) {
  const auto i = static_cast<size_t>(ref.index);
  if (const auto* p = points(c, ref.kind)) return (*p)[i];
  if (const auto* b = blocks(c, ref.kind)) return (*b)[i].position;
  switch (ref.kind) {
    case ObjectKind::Spawn:
      return c.spawn.position;
    case ObjectKind::Gate:
      return c.gates[i].position;
    case ObjectKind::EndPoint:
      return c.endPoint;
    case ObjectKind::Finish:
      return c.finish.position;
    case ObjectKind::Ramp:
      return c.ramps[i].position;
    case ObjectKind::Prop:
      return c.props[i].position;
    case ObjectKind::BalloonGate:
      return c.balloonGates[i].position;
    case ObjectKind::Barrels:
      return c.barrels[i].zone.position;
    case ObjectKind::Truck:
      return ref.part >= 0 ? c.traffic[i].route[static_cast<size_t>(ref.part)]
                           : routeMiddle(c.traffic[i]);
    default:
      return Vec3(0.0f);
  }
}

void setPosition(LevelCourse& c, const ObjectRef& ref, const Vec3& at) {
  const auto i = static_cast<size_t>(ref.index);
  // Must be taken before anything is written, since positionOf() reads the very field that is
  // about to change. It moves whatever belongs to the object by the same amount.
  const Vec3 delta = at - positionOf(c, ref);
  if (auto* p = points(c, ref.kind)) {
    (*p)[i] = at;
    return;
  }
  if (auto* b = blocks(c, ref.kind)) {
    (*b)[i].position = at;
    return;
  }
  switch (ref.kind) {
    case ObjectKind::Spawn:
      c.spawn.position = at;
      break;
    case ObjectKind::Gate:
      c.gates[i].position = at;
      break;
    case ObjectKind::EndPoint:
      // The finish belongs to the end point: it keeps its place beside it.
      c.endPoint = at;
      c.finish.position += delta;
      break;
    case ObjectKind::Finish:
      c.finish.position = at;
      break;
    case ObjectKind::Ramp:
      c.ramps[i].position = at;
      break;
    case ObjectKind::Prop:
      c.props[i].position = at;
      break;
    case ObjectKind::BalloonGate:
      c.balloonGates[i].position = at;
      // The balloon has a position of its own and would stay behind if only the gate moved.
      c.balloonGates[i].balloon += delta;
      break;
    case ObjectKind::Barrels:
      c.barrels[i].zone.position = at;
      // The barrels are stored in world coordinates, not relative to their zone, so each is
      // shifted too.
      for (Vec3& barrel : c.barrels[i].barrels) barrel += delta;
      break;
    case ObjectKind::Truck:
      if (ref.part >= 0) {
        c.traffic[i].route[static_cast<size_t>(ref.part)] = at;
      } else {
        // For a whole truck, `at` is the new middle, so shifting all waypoints by the difference
        // keeps the shape of the route.
        for (Vec3& p : c.traffic[i].route) p += delta;
      }
      break;
    default:
      break;
  }
}

// Kinds without a direction give 0, and so does a truck, whose route holds none.
float yawOf(const LevelCourse& c, const ObjectRef& ref) {
  const auto i = static_cast<size_t>(ref.index);
  if (const auto* b = blocks(c, ref.kind)) return (*b)[i].yaw;
  switch (ref.kind) {
    case ObjectKind::Spawn:
      return c.spawn.yaw;
    case ObjectKind::Gate:
      return c.gates[i].yaw;
    case ObjectKind::Finish:
      return c.finish.yaw;
    case ObjectKind::Ramp:
      return c.ramps[i].yaw;
    case ObjectKind::BalloonGate:
      return c.balloonGates[i].yaw;
    case ObjectKind::Barrels:
      return c.barrels[i].zone.yaw;
    default:
      return 0.0f;
  }
}

void setYaw(LevelCourse& c, const ObjectRef& ref, float yaw) {
  const auto i = static_cast<size_t>(ref.index);
  // Taken before the yaw is wrapped, so what is attached turns by the angle asked for: from 170 to
  // 185 turns by 15, while -175 is stored.
  const float turn = yaw - yawOf(c, ref);
  yaw = wrapYaw(yaw);
  if (auto* b = blocks(c, ref.kind)) {
    (*b)[i].yaw = yaw;
    return;
  }
  switch (ref.kind) {
    case ObjectKind::Spawn:
      c.spawn.yaw = yaw;
      break;
    case ObjectKind::Gate:
      c.gates[i].yaw = yaw;
      break;
    case ObjectKind::Finish:
      c.finish.yaw = yaw;
      break;
    case ObjectKind::Ramp:
      c.ramps[i].yaw = yaw;
      break;
    case ObjectKind::BalloonGate:
      c.balloonGates[i].yaw = yaw;
      break;
    case ObjectKind::Barrels:
      c.barrels[i].zone.yaw = yaw;
      // Swings the barrels round the centre of the zone, which itself stays in place.
      for (Vec3& barrel : c.barrels[i].barrels)
        barrel = turnedAbout(barrel, c.barrels[i].zone.position, turn);
      break;
    case ObjectKind::Truck:
      // A route has no yaw of its own: it turns about its middle.
      for (Vec3& p : c.traffic[i].route) p = turnedAbout(p, routeMiddle(c.traffic[i]), turn);
      break;
    default:
      break;
  }
}

// Width, height and length in x, y and z. A gate fills only the width, and kinds that can't be
// resized give zero.
Vec3 sizeOf(const LevelCourse& c, const ObjectRef& ref) {
  const auto i = static_cast<size_t>(ref.index);
  if (const auto* b = blocks(c, ref.kind)) return (*b)[i].size;
  switch (ref.kind) {
    case ObjectKind::Gate:
      return {c.gates[i].width, 0.0f, 0.0f};
    case ObjectKind::Finish:
      return c.finish.size;
    case ObjectKind::Ramp:
      return c.ramps[i].size;
    case ObjectKind::Barrels:
      return c.barrels[i].zone.size;
    default:
      return Vec3(0.0f);
  }
}

// The size is stored as given; limits are kept by CourseEditor::resize. The position stays, so a
// block or gate grows to both sides, while a ramp grows in length away from its low edge.
void setSize(LevelCourse& c, const ObjectRef& ref, const Vec3& size) {
  const auto i = static_cast<size_t>(ref.index);
  if (auto* b = blocks(c, ref.kind)) {
    (*b)[i].size = size;
    return;
  }
  switch (ref.kind) {
    case ObjectKind::Gate:
      c.gates[i].width = size.x;
      break;
    case ObjectKind::Finish:
      c.finish.size = size;
      break;
    case ObjectKind::Ramp:
      c.ramps[i].size = size;
      break;
    case ObjectKind::Barrels:
      c.barrels[i].zone.size = size;
      break;
    default:
      break;
  }
}

// Makes an object with its starting size on the ground point `at` and returns its reference. Lists
// grow at the end, apart from gates, whose order is the driving order. For the single kinds it
// moves the one that is there.
ObjectRef add(LevelCourse& c, const Tool& tool, const Vec3& at, float yaw, int afterGate) {
  const ObjectKind kind = tool.kind;
  const engine::Quat turn = yawRotation(yaw);
  if (auto* p = points(c, kind)) {
    p->push_back(at);
    return {kind, static_cast<int>(p->size()) - 1};
  }
  if (auto* b = blocks(c, kind)) {
    // A raised block starts with its position 1 above the ground point; water and lava share a
    // lower one and differ only in height.
    const content::Block made =
        kind == ObjectKind::Block ? content::Block{at + Vec3(0.0f, 1.0f, 0.0f), {10, 1, 20}, yaw}
        : kind == ObjectKind::Water
            ? content::Block{at + Vec3(0.0f, kWaterCentre, 0.0f), {20, 1.3f, 20}, yaw}
            : content::Block{at + Vec3(0.0f, kWaterCentre, 0.0f), {20, 1, 20}, yaw};
    b->push_back(made);
    return {kind, static_cast<int>(b->size()) - 1};
  }
  switch (kind) {
    case ObjectKind::Spawn:
      c.spawn = {at + Vec3(0.0f, kSpawnLift, 0.0f), yaw};
      return {kind};
    case ObjectKind::Gate: {
      // A negative afterGate means the end of the list; afterGate 0 gives slot 1, directly behind
      // the first gate.
      const size_t slot = afterGate < 0 ? c.gates.size() : static_cast<size_t>(afterGate) + 1;
      insertAt(c.gates, slot, content::Gate{at, yaw, kNewGateWidth});
      // The list is already one longer here, so this is the limit insertAt used: with 3 gates and
      // slot 9 the gate lands at 3, and min(9, 4 - 1) is 3.
      return {kind, static_cast<int>(std::min(slot, c.gates.size() - 1))};
    }
    case ObjectKind::EndPoint:
      // Goes through setPosition so that the finish moves along with it.
      setPosition(c, {kind}, at);
      return {kind};
    case ObjectKind::Finish:
      c.finish.position = at + Vec3(0.0f, kFinishOffset.y, 0.0f);
      c.finish.yaw = yaw;
      return {kind};
    case ObjectKind::Ramp:
      c.ramps.push_back({at, {10, 1.6f, 10}, yaw});
      return {kind, static_cast<int>(c.ramps.size()) - 1};
    case ObjectKind::Prop:
      c.props.push_back({tool.prop, at});
      return {kind, static_cast<int>(c.props.size()) - 1};
    case ObjectKind::BalloonGate:
      c.balloonGates.push_back(
          {firstFreeBalloonName(c), at, yaw, at + Vec3(0.0f, kBalloonHeight, 0.0f)});
      return {kind, static_cast<int>(c.balloonGates.size()) - 1};
    case ObjectKind::Barrels: {
      // The offsets of the two barrels are turned with the zone. At the origin with yaw 0 the
      // zone's centre is (0, 2, 0) and the barrels are at (-4.98, 5.2, 0) and (4.98, 5.2, 0).
      const Vec3 zone = at + Vec3(0.0f, kBarrelZoneCentre, 0.0f);
      c.barrels.push_back(
          {{zone, {14, 4, 4}, yaw},
           {zone + turn * Vec3(-4.98f, 3.2f, 0.0f), zone + turn * Vec3(4.98f, 3.2f, 0.0f)}});
      return {kind, static_cast<int>(c.barrels.size()) - 1};
    }
    case ObjectKind::Truck: {
      content::Traffic t;
      // A new route is a rectangle of 25 by 40 whose first corner is the chosen point, so the
      // truck's position, the middle, lies away from it. The other values keep the defaults of
      // Traffic.
      for (const Vec3& corner : {Vec3(0, 0, 0), Vec3(0, 0, 40), Vec3(25, 0, 40), Vec3(25, 0, 0)})
        t.route.push_back(at + turn * corner);
      c.traffic.push_back(std::move(t));
      return {kind, static_cast<int>(c.traffic.size()) - 1};
    }
    default:
      return {kind};
  }
}

// Returns false for the kinds a course can't be without. The index isn't checked, so the object
// must exist.
bool erase(LevelCourse& c, const ObjectRef& ref) {
  if (kindInfo(ref.kind).single) return false;
  if (auto* p = points(c, ref.kind)) {
    eraseAt(*p, ref.index);
    return true;
  }
  if (auto* b = blocks(c, ref.kind)) {
    eraseAt(*b, ref.index);
    return true;
  }
  switch (ref.kind) {
    case ObjectKind::Gate:
      eraseAt(c.gates, ref.index);
      break;
    case ObjectKind::Ramp:
      eraseAt(c.ramps, ref.index);
      break;
    case ObjectKind::Prop:
      eraseAt(c.props, ref.index);
      break;
    case ObjectKind::BalloonGate:
      eraseAt(c.balloonGates, ref.index);
      break;
    case ObjectKind::Barrels:
      eraseAt(c.barrels, ref.index);
      break;
    case ObjectKind::Truck: {
      content::Traffic& t = c.traffic[static_cast<size_t>(ref.index)];
      if (ref.part < 0) {
        eraseAt(c.traffic, ref.index);
        break;
      }
      // The start is compared with the shorter route: removing waypoint 1 turns a start at 3 into
      // 2, and removing the last of four while starting there also gives 2. A start on a removed
      // middle waypoint keeps its number and so means the one that followed.
      eraseAt(t.route, ref.part);
      // The truck keeps to a waypoint that is still there.
      if (t.start >= static_cast<int>(t.route.size()) || t.start > ref.part)
        t.start = std::max(0, t.start - 1);
      break;
    }
    default:
      return false;
  }
  return true;
}

// Puts the copy right behind the original, so a copied gate comes next in the driving order, and
// then moves it by the offset. Kinds of which there is only one give nothing.
std::optional<ObjectRef> copy(LevelCourse& c, const ObjectRef& ref, const Vec3& offset) {
  if (kindInfo(ref.kind).single) return std::nullopt;
  const auto i = static_cast<size_t>(ref.index);
  const auto after = i + 1;
  const ObjectRef made{ref.kind, ref.index + 1};
  if (auto* p = points(c, ref.kind)) {
    insertAt(*p, after, (*p)[i]);
  } else if (auto* b = blocks(c, ref.kind)) {
    insertAt(*b, after, (*b)[i]);
  } else {
    switch (ref.kind) {
      case ObjectKind::Gate:
        insertAt(c.gates, after, c.gates[i]);
        break;
      case ObjectKind::Ramp:
        insertAt(c.ramps, after, c.ramps[i]);
        break;
      case ObjectKind::Prop:
        insertAt(c.props, after, c.props[i]);
        break;
      case ObjectKind::BalloonGate: {
        content::BalloonGate twin = c.balloonGates[i];
        // Set before the insertion, while the twin isn't in the list yet, so the search sees only
        // the gates already there.
        twin.name = firstFreeBalloonName(c);
        insertAt(c.balloonGates, after, twin);
        break;
      }
      case ObjectKind::Barrels:
        insertAt(c.barrels, after, c.barrels[i]);
        break;
      case ObjectKind::Truck:
        insertAt(c.traffic, after, c.traffic[i]);
        break;
      default:
        return std::nullopt;
    }
  }
  // Moving through setPosition also carries the copy's balloon, barrels or whole route, which
  // still lie on top of the original's at this point.
  setPosition(c, made, positionOf(c, made) + offset);
  return made;
}

// The rectangle an object covers on the ground, with half sizes across and along its yaw. Kinds
// without a size of their own get fixed numbers.
Footprint footprintOf(const LevelCourse& c, const ObjectRef& ref) {
  const Vec3 at = positionOf(c, ref);
  const float yaw = yawOf(c, ref);
  const Vec3 size = sizeOf(c, ref);
  switch (ref.kind) {
    case ObjectKind::Spawn:
      return {at, {1.2f, 2.4f}, yaw};
    case ObjectKind::Gate:
      return {at, {size.x * 0.5f, 1.2f}, yaw};
    case ObjectKind::BalloonGate:
      return {at, {kBalloonGateWidth * 0.5f, 1.2f}, yaw};
    case ObjectKind::Finish:
    case ObjectKind::Block:
    case ObjectKind::Water:
    case ObjectKind::Lava:
    case ObjectKind::Barrels:
      return {at, {size.x * 0.5f, size.z * 0.5f}, yaw};
    case ObjectKind::Ramp:
      // A ramp is placed by the middle of its low edge and rises along its yaw.
      return {at + yawRotation(yaw) * Vec3(0.0f, 0.0f, size.z * 0.5f),
              {size.x * 0.5f, size.z * 0.5f},
              yaw};
    case ObjectKind::NextTarget:
      return {at, {4.0f, 0.8f}, 0.0f};
    case ObjectKind::Prop: {
      const Vec3 prop = content::propSpec(c.props[static_cast<size_t>(ref.index)].kind).size;
      // Each half side is at least 0.8, so a thin prop still covers 1.6 metres each way.
      return {at, {std::max(0.8f, prop.x * 0.5f), std::max(0.8f, prop.z * 0.5f)}, 0.0f};
    }
    default:
      return {at, {1.2f, 1.2f}, 0.0f};
  }
}

// The ground is at 0, and of the blocks over this point the one with the highest position wins, so
// blocks below 0 never lower the result.
float surfaceAt(const LevelCourse& c, float x, float z, int except) {
  float top = 0.0f;
  for (size_t i = 0; i < c.roads.size(); ++i) {
    // Leaves out the block being moved; otherwise it would count as standing on itself.
    if (static_cast<int>(i) == except) continue;
    const content::Block& b = c.roads[i];
    const Footprint f{b.position, {b.size.x * 0.5f, b.size.z * 0.5f}, b.yaw};
    if (f.contains({x, 0.0f, z})) top = std::max(top, b.position.y);
  }
  return top;
}

}  // namespace game::editor
