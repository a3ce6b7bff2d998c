/*
 * Applies edits to a course in memory and keeps the history that takes them back. Each edit works
 * out its new values, often through snapped() and roadYaw(), and then passes a small function to
 * change(), which records the course beforehand and compares it afterwards. Undo and redo instead
 * go through restore(), which reads a packed text back into the course. Both paths raise
 * revision_, which tells problems() when its cached list is stale. The selection is checked
 * against the course as it stands, so an edit that makes or removes something selects only after
 * the change.
 */
#include "editor/course_editor.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "art/course/geometry.hpp"
#include "content/course_writer.hpp"
#include "engine/compress.hpp"

namespace game::editor {

namespace {

using content::LevelCourse;
using engine::Vec3;

// The limit given to inflateBytes when a history step is unpacked: 4 MiB of course text.
constexpr size_t kLargestCourseText = 4u << 20;
constexpr float kNarrowestGate = 4.0f;
constexpr float kWidestGate = 30.0f;
constexpr float kSmallestSide = 0.5f;
constexpr float kLargestSide = 200.0f;
constexpr float kLowest = -20.0f;
constexpr float kHighest = 200.0f;
constexpr float kSlowestTruck = 2.0f;
constexpr float kFastestTruck = 40.0f;
// Points this far off the road's edge keep their place across it when snapped to the road.
constexpr float kRoadReach = 3.0f;

// The road through the course, leaving out gate `except` (a gate being moved onto it).
art::roads::Path roadOf(const LevelCourse& course, const std::optional<ObjectRef>& except) {
  // Without this a gate being dragged would bend the road towards itself and then snap to its own
  // bend. The course is copied so that the real one keeps its gate.
  if (!except || except->kind != ObjectKind::Gate) return art::course::roadPath(course);
  LevelCourse without = course;
  erase(without, *except);
  return art::course::roadPath(without);
}

// Compares horizontal distance only and keeps the first of equally near points. Returns null for
// an empty path, which callers must check; the pointer refers into path and lasts no longer than
// it.
const art::roads::PathPoint* nearestOn(const art::roads::Path& path, const Vec3& p) {
  const art::roads::PathPoint* best = nullptr;
  float nearest = std::numeric_limits<float>::max();
  for (const auto& point : path) {
    const float d = glm::length(art::course::flat(point.position - p));
    if (d < nearest) {
      nearest = d;
      best = &point;
    }
  }
  return best;
}

// "props[2].position" names prop 2, "traffic[0].route[1]" waypoint 1 of truck 0.
std::optional<ObjectRef> objectOfEntry(const LevelCourse& course, const std::string& entry) {
  // The kind's name ends at the first dot or bracket, whichever comes first. In
  // "props[2].position" the bracket is at 5 and the dot at 8, so the name is "props"; with
  // neither, both are npos and the whole text is the name.
  const size_t open = entry.find('[');
  const size_t end = std::min(entry.find('.'), open);
  const auto kind = kindOfEntry(entry.substr(0, end));
  if (!kind) return std::nullopt;
  if (kindInfo(*kind).single) return ObjectRef{*kind};
  // A kind with many objects needs its index directly after the name; "props" alone points at no
  // object.
  if (open == std::string::npos || open != end) return std::nullopt;
  // atoi stops at the closing bracket, so "2].position" gives 2.
  ObjectRef ref{*kind, std::atoi(entry.c_str() + open + 1)};
  const std::string rest = entry.substr(entry.find(']') + 1);
  if (*kind == ObjectKind::Truck && rest.starts_with(".route[")) {
    ref.part = std::atoi(rest.c_str() + 7);
  } else if (*kind == ObjectKind::Truck && rest == ".start") {
    // A problem with the start is shown at the waypoint the truck starts from.
    ref.part = course.traffic[static_cast<size_t>(ref.index)].start;
  }
  // When the waypoint isn't in the route, the problem falls back to the truck as a whole, and to
  // no object if the truck isn't there either.
  if (!exists(course, ref)) ref.part = -1;
  return exists(course, ref) ? std::optional<ObjectRef>(ref) : std::nullopt;
}

}  // namespace

LevelCourse CourseEditor::blankCourse() {
  LevelCourse c;
  c.file = "new course";
  c.name = "New course";
  c.timeLimit = 60.0f;
  c.spawn = {{0.0f, 1.5f, 0.0f}, 0.0f};
  c.gates = {{{0.0f, 0.0f, 60.0f}, 0.0f, 12.0f}};
  c.endPoint = {0.0f, 0.0f, 120.0f};
  // Stands 2.5 above and 6 beyond the end point. Moving the end point later carries the finish
  // along, so this offset lasts.
  c.finish = {{0.0f, 2.5f, 126.0f}, {16.0f, 5.0f, 4.0f}, 0.0f};
  return c;
}

CourseEditor::CourseEditor(LevelCourse course) : course_(std::move(course)) {
  // The course as opened counts as saved, so modified() is false until an edit changes its written
  // form.
  savedText_ = content::writeLevel(course_);
}

// The one place that sets selection_. The reference is tested against the current course, so call
// this after the course has changed, not before.
void CourseEditor::select(std::optional<ObjectRef> ref) {
  selection_ = ref && exists(course_, *ref) ? ref : std::nullopt;
}

// Packs the course as the same text a file would hold, together with the selection, so undo also
// brings back what was selected.
CourseEditor::Step CourseEditor::snapshot() const {
  return {engine::deflateBytes(content::writeLevel(course_)), selection_};
}

void CourseEditor::restore(const Step& step) {
  // Copied first because the assignment below replaces the whole course, its file name included.
  const std::string file = course_.file;
  const auto text = engine::inflateBytes(step.packed, kLargestCourseText);
  // The history only holds texts the writer made, which always read back whole.
  if (text) course_ = content::checkLevel(*text, file).course;
  course_.file = file;
  // Must follow the assignment of course_, or the selection would be tested against the course
  // being left.
  select(step.selection);
  ++revision_;
}

// The path every edit takes. It keeps a copy, runs apply on the course and compares the two; if
// they are equal it returns false and leaves history, redo and revision alone. A real change
// clears redo, since the undone steps no longer follow from the course.
template <class F>
bool CourseEditor::change(F&& apply) {
  const LevelCourse before = course_;
  // Once a gesture has its starting step, later changes in it need no snapshot, which saves
  // writing and deflating the course on each move of a drag.
  const Step was = gesture_ > 0 && gestureStart_ ? Step{} : snapshot();
  apply(course_);
  if (course_ == before) return false;
  if (gesture_ > 0) {
    // Only the first real change of a gesture is kept, so a drag of fifty moves goes back to where
    // it began in one undo.
    if (!gestureStart_) gestureStart_ = was;
  } else {
    undo_.push_back(was);
  }
  redo_.clear();
  ++revision_;
  return true;
}

// Gestures may nest: only the outermost begin clears the starting step, and only its matching end
// adds to the history.
void CourseEditor::beginGesture() {
  if (gesture_++ == 0) gestureStart_.reset();
}

void CourseEditor::endGesture() {
  // An end without a begin is ignored, which keeps the count from going below zero.
  if (gesture_ == 0 || --gesture_ > 0) return;
  // A gesture in which nothing changed has no starting step and adds nothing to the history.
  if (gestureStart_) undo_.push_back(std::move(*gestureStart_));
  gestureStart_.reset();
}

// Refused during a gesture, whose starting step isn't in the history yet.
bool CourseEditor::undo() {
  if (undo_.empty() || gesture_ > 0) return false;
  // The present course must be packed before restore() overwrites it. The step is popped last
  // because restore() reads it by reference.
  redo_.push_back(snapshot());
  restore(undo_.back());
  undo_.pop_back();
  return true;
}

// The mirror of undo(). It adds to undo_ directly, as going through change() would clear the steps
// still waiting to be redone.
bool CourseEditor::redo() {
  if (redo_.empty() || gesture_ > 0) return false;
  undo_.push_back(snapshot());
  restore(redo_.back());
  redo_.pop_back();
  return true;
}

// Counts the packed texts alone, not the selections or the starting step of an open gesture.
size_t CourseEditor::historyBytes() const {
  size_t bytes = 0;
  for (const auto* steps : {&undo_, &redo_}) {
    for (const Step& s : *steps) bytes += s.packed.size();
  }
  return bytes;
}

// Compares written texts, so undoing back to the saved state counts as unmodified again. Each call
// writes the whole course.
bool CourseEditor::modified() const {
  return content::writeLevel(course_) != savedText_;
}

void CourseEditor::markSaved() {
  savedText_ = content::writeLevel(course_);
}

// Checks the course again only when revision_ has moved on since the last call. The starting value
// of problemsAt_ matches no early revision, so the first call always checks. The returned list is
// refilled in place by a later call, so don't hold on to its elements across edits.
const std::vector<Problem>& CourseEditor::problems() const {
  if (problemsAt_ == revision_) return problems_;
  problemsAt_ = revision_;
  problems_.clear();
  const std::string prefix = course_.file + ": ";
  for (const content::CourseProblem& p : content::levelProblems(course_)) {
    std::string text = p.message;
    if (text.starts_with(prefix)) text.erase(0, prefix.size());
    problems_.push_back({objectOfEntry(course_, p.entry), p.entry, std::move(text)});
  }
  return problems_;
}

Vec3 CourseEditor::clampToGround(Vec3 p) const {
  p.x = std::clamp(p.x, -kWidest, kWidest);
  p.z = std::clamp(p.z, kNearest, kFarthest);
  p.y = std::clamp(p.y, kLowest, kHighest);
  return p;
}

// Only blocks count as surface, so only a moving block has to be left out; -1 matches no block.
int CourseEditor::surfaceExcept(const std::optional<ObjectRef>& ref) const {
  return ref && ref->kind == ObjectKind::Block ? ref->index : -1;
}

// Picks x and z by the snapping mode, rounds and clamps them, and only then looks up the height
// there. The height of the point passed in is not kept.
Vec3 CourseEditor::snapped(const Vec3& ground, ObjectKind kind,
                           const std::optional<ObjectRef>& moving) const {
  Vec3 p = ground;
  if (snap == Snap::Grid) {
    // With a step of 2, x = 5.1 becomes round(2.55) * 2 = 6.
    p.x = std::round(p.x / kGridStep) * kGridStep;
    p.z = std::round(p.z / kGridStep) * kGridStep;
  } else if (snap == Snap::Road) {
    const art::roads::Path path = roadOf(course_, moving);
    // A course without a road path leaves the point where it is.
    if (const art::roads::PathPoint* on = nearestOn(path, p)) {
      const Vec3 right = art::roads::rightOf(on->forward);
      float lateral = glm::dot(art::course::flat(p - on->position), right);
      const float half = course_.road.width * 0.5f;
      const bool crossing = kind == ObjectKind::Gate || kind == ObjectKind::BalloonGate ||
                            kind == ObjectKind::Finish || kind == ObjectKind::NextTarget ||
                            kind == ObjectKind::Ramp || kind == ObjectKind::Block;
      // What spans the road sits across its middle; other things keep to a quarter of it.
      if (crossing) {
        lateral = 0.0f;
      } else if (std::abs(lateral) <= half + kRoadReach) {
        // On a road 12 wide, half is 6 and the step 3: 4 to the side becomes 3, while 8.5 rounds
        // to 9 and is held at the edge, 6. Beyond 9 the distance is kept as it is.
        lateral = std::clamp(std::round(lateral / (half * 0.5f)) * (half * 0.5f), -half, half);
      }
      // The path is a row of separate points, so the distance along the nearest one's direction is
      // added back; otherwise things would jump from point to point.
      const float along = glm::dot(art::course::flat(p - on->position), on->forward);
      p = art::course::flat(on->position) + on->forward * along + right * lateral;
    }
  }
  // Centimetres are as fine as a course file needs.
  p = glm::round(p * 100.0f) / 100.0f;
  p = clampToGround(p);
  p.y = surfaceAt(course_, p.x, p.z, surfaceExcept(moving));
  return p;
}

// Rounded to hundredths of a degree, and 0 when there is no road to follow.
float CourseEditor::roadYaw(const Vec3& at, const std::optional<ObjectRef>& moving) const {
  const art::roads::Path path = roadOf(course_, moving);
  const art::roads::PathPoint* on = nearestOn(path, at);
  return on ? std::round(art::course::yawOf(on->forward) * 100.0f) / 100.0f : 0.0f;
}

// Works out position and yaw from the course before the change, then lets add() make the object
// and say where it landed. Spawn and end point already exist and are only moved.
ObjectRef CourseEditor::place(const Tool& tool, const Vec3& ground) {
  const Vec3 at = snapped(ground, tool.kind);
  // A new truck route is laid out unturned, whatever the road does there.
  const bool turns = kindInfo(tool.kind).turns && tool.kind != ObjectKind::Truck;
  const float yaw = turns ? roadYaw(at) : 0.0f;
  ObjectRef ref{tool.kind};
  change([&](LevelCourse& c) {
    if (tool.kind == ObjectKind::Spawn) {
      // The spawn keeps the way it faces; it is moved, not made.
      setPosition(c, ref, at + Vec3(0.0f, 1.5f, 0.0f));
      return;
    }
    ref = add(c, tool, at, yaw);
  });
  select(ref);
  return ref;
}

bool CourseEditor::moveTo(const ObjectRef& ref, const Vec3& ground) {
  if (!exists(course_, ref)) return false;
  const Vec3 was = positionOf(course_, ref);
  const int except = surfaceExcept(ref);
  // Height above the surface is measured before the move and added back after it. A spawn 1.5
  // above the ground that is dragged onto a surface at 3 ends at 4.5.
  const float height = was.y - surfaceAt(course_, was.x, was.z, except);
  Vec3 at = snapped(ground, ref.kind, ref);
  // A whole route moves by whole grid steps, so waypoints on the grid stay on it.
  if (ref.kind == ObjectKind::Truck && ref.part < 0 && snap == Snap::Grid) {
    // The middle of a route is often off the grid, so the step is rounded and not the position:
    // from x = 12.5 to 17 is 4.5, which rounds to 4, and a waypoint at 0 goes to 4.
    const Vec3 step = glm::round((ground - was) / kGridStep) * kGridStep;
    at = clampToGround(
        {was.x + step.x, surfaceAt(course_, was.x + step.x, was.z + step.z), was.z + step.z});
  }
  at.y = std::clamp(at.y + height, kLowest, kHighest);
  // With road snapping, things that can turn are also faced along the road. The spawn and trucks
  // keep their own direction.
  const bool alongRoad = snap == Snap::Road && kindInfo(ref.kind).turns &&
                         ref.kind != ObjectKind::Truck && ref.kind != ObjectKind::Spawn;
  const float yaw = alongRoad ? roadYaw(at, ref) : yawOf(course_, ref);
  const bool changed = change([&](LevelCourse& c) {
    setPosition(c, ref, at);
    if (alongRoad) setYaw(c, ref, yaw);
  });
  select(ref);
  return changed;
}

// The height is clamped, so raising something already at the limit changes nothing and adds no
// step.
bool CourseEditor::raise(const ObjectRef& ref, float metres) {
  if (!exists(course_, ref)) return false;
  Vec3 at = positionOf(course_, ref);
  at.y = std::clamp(at.y + metres, kLowest, kHighest);
  select(ref);
  return change([&](LevelCourse& c) { setPosition(c, ref, at); });
}

bool CourseEditor::turn(const ObjectRef& ref, float degrees) {
  if (!exists(course_, ref) || !kindInfo(ref.kind).turns) return false;
  select(ref);
  // A truck has no yaw and yawOf() gives 0, so setYaw() receives just the degrees to turn by.
  return change([&](LevelCourse& c) { setYaw(c, ref, yawOf(c, ref) + degrees); });
}

bool CourseEditor::resize(const ObjectRef& ref, int axis, float metres) {
  if (!exists(course_, ref) || !kindInfo(ref.kind).sized || axis < 0 || axis > 2) return false;
  Vec3 size = sizeOf(course_, ref);
  if (ref.kind == ObjectKind::Gate) {
    // A gate stores only a width, so there is nothing for the other axes to change.
    if (axis != 0) return false;
    size.x = std::clamp(size.x + metres, kNarrowestGate, kWidestGate);
  } else {
    size[axis] = std::clamp(size[axis] + metres, kSmallestSide, kLargestSide);
  }
  select(ref);
  return change([&](LevelCourse& c) { setSize(c, ref, size); });
}

std::optional<ObjectRef> CourseEditor::duplicate(const ObjectRef& ref) {
  if (!exists(course_, ref) || kindInfo(ref.kind).single) return std::nullopt;
  // Duplicating from a selected waypoint copies the whole truck, not that waypoint.
  ObjectRef whole = ref;
  whole.part = -1;
  // Beside the original, to its right, a few grid steps clear of it.
  const Footprint f = footprintOf(course_, whole);
  // Measured along the object's own x axis and rounded up to whole grid steps: a gate 12 wide
  // gives 13 / 2 = 6.5, up to 7 steps, so 14 metres.
  const Vec3 offset = engine::fromEuler(0.0f, f.yaw, 0.0f) *
                      Vec3(std::ceil((f.half.x * 2.0f + 1.0f) / kGridStep) * kGridStep, 0, 0);
  std::optional<ObjectRef> made;
  change([&](LevelCourse& c) { made = copy(c, whole, offset); });
  select(made);
  return made;
}

// With a truck's waypoint selected, only that waypoint goes; the truck itself goes when part is
// -1.
bool CourseEditor::remove(const ObjectRef& ref) {
  if (!exists(course_, ref) || kindInfo(ref.kind).single) return false;
  const bool changed = change([&](LevelCourse& c) { erase(c, ref); });
  select(std::nullopt);
  return changed;
}

bool CourseEditor::reorderGate(int from, int to) {
  const int n = countOf(course_, ObjectKind::Gate);
  if (from < 0 || from >= n || to < 0 || to >= n) return false;
  const bool changed = change([&](LevelCourse& c) {
    const content::Gate gate = c.gates[static_cast<size_t>(from)];
    // Taking the gate out first makes `to` its place in the finished order: moving A from 0 to 2
    // in A B C D gives B C D, then B C A D.
    c.gates.erase(c.gates.begin() + from);
    c.gates.insert(c.gates.begin() + to, gate);
  });
  select(ObjectRef{ObjectKind::Gate, to});
  return changed;
}

std::optional<ObjectRef> CourseEditor::insertGateAfter(int index) {
  const int n = countOf(course_, ObjectKind::Gate);
  if (index < 0 || index >= n) return std::nullopt;
  const Vec3 from = course_.gates[static_cast<size_t>(index)].position;
  const Vec3 to =
      index + 1 < n ? course_.gates[static_cast<size_t>(index) + 1].position : course_.endPoint;
  // The midpoint still goes through the current snapping, so the gate may stand a little off
  // halfway.
  const Vec3 at = snapped((from + to) * 0.5f, ObjectKind::Gate);
  const Vec3 along = art::course::flat(to - from);
  // Two points in almost the same place give no direction to face, so the yaw is then 0.
  const float yaw =
      glm::length(along) > 0.01f ? std::round(art::course::yawOf(along) * 100.0f) / 100.0f : 0.0f;
  ObjectRef ref{ObjectKind::Gate, index + 1};
  change([&](LevelCourse& c) { ref = add(c, Tool{ObjectKind::Gate}, at, yaw, index); });
  select(ref);
  return ref;
}

std::optional<ObjectRef> CourseEditor::addWaypoint(const ObjectRef& waypoint) {
  if (waypoint.kind != ObjectKind::Truck || waypoint.part < 0 || !exists(course_, waypoint))
    return std::nullopt;
  const auto& route = course_.traffic[static_cast<size_t>(waypoint.index)].route;
  const size_t k = static_cast<size_t>(waypoint.part);
  // The route is a loop: after the last waypoint the modulo wraps round to the first.
  const Vec3 at = (route[k] + route[(k + 1) % route.size()]) * 0.5f;
  const ObjectRef made{ObjectKind::Truck, waypoint.index, waypoint.part + 1};
  change([&](LevelCourse& c) {
    content::Traffic& t = c.traffic[static_cast<size_t>(waypoint.index)];
    t.route.insert(t.route.begin() + static_cast<std::ptrdiff_t>(k) + 1, at);
    // The new waypoint pushes later ones up by one, so a start at 2 becomes 3 when inserting after
    // waypoint 1 and the truck still starts at the same spot.
    if (t.start > waypoint.part) ++t.start;
  });
  select(made);
  return made;
}

bool CourseEditor::setTruckStart(const ObjectRef& waypoint) {
  if (waypoint.kind != ObjectKind::Truck || waypoint.part < 0 || !exists(course_, waypoint))
    return false;
  select(waypoint);
  return change([&](LevelCourse& c) {
    c.traffic[static_cast<size_t>(waypoint.index)].start = waypoint.part;
  });
}

// Takes the truck or any of its waypoints, as the speed belongs to the whole truck. The number is
// added to the present limit.
bool CourseEditor::changeTruckSpeed(const ObjectRef& truck, float metresPerSecond) {
  if (truck.kind != ObjectKind::Truck || !exists(course_, truck)) return false;
  select(truck);
  return change([&](LevelCourse& c) {
    float& speed = c.traffic[static_cast<size_t>(truck.index)].speedLimit;
    speed = std::clamp(speed + metresPerSecond, kSlowestTruck, kFastestTruck);
  });
}

bool CourseEditor::rename(const std::string& name) {
  return change([&](LevelCourse& c) { c.name = name; });
}

bool CourseEditor::setTimeLimit(float seconds) {
  // Clamped before the comparison in change(), so asking for 2 seconds when the limit is already 5
  // is no step.
  return change([&](LevelCourse& c) { c.timeLimit = std::clamp(seconds, 5.0f, 3600.0f); });
}

bool CourseEditor::setMedals(const content::MedalTimes& medals) {
  const auto held = [](float t) { return std::clamp(t, 0.0f, 3600.0f); };
  return change([&](LevelCourse& c) {
    c.medals = {held(medals.gold), held(medals.silver), held(medals.bronze)};
  });
}

bool CourseEditor::setSetting(content::SettingKind kind) {
  return change([&](LevelCourse& c) { c.setting.kind = kind; });
}

bool CourseEditor::setSeed(uint32_t seed) {
  // Larger seeds all become 16777215, so going from one of them to another changes nothing.
  return change([&](LevelCourse& c) { c.setting.seed = std::min<uint32_t>(seed, 16777215u); });
}

bool CourseEditor::setRoadWidth(float metres) {
  return change([&](LevelCourse& c) { c.road.width = std::clamp(metres, 4.0f, 30.0f); });
}

}  // namespace game::editor
