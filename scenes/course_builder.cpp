/*
 * Builds a level's scene objects from its course data and returns the LevelInfo that refers to its
 * gates and finish. buildCourse makes one group object and passes it to a helper for each kind of
 * thing, which places an object, tags it, gives it colliders and a body where needed, and attaches
 * its mesh. Touch volumes are triggers, often paired with a separate solid child. The order of the
 * calls is the order bodies are created in, and the whole group is left inactive at the end.
 */
#include "scenes/course_builder.hpp"

#include <algorithm>
#include <array>

#include "art/course_furniture.hpp"
#include "art/course_looks.hpp"
#include "art/prop_meshes.hpp"
#include "engine/physics/physics.hpp"
#include "gameplay/balloon_holder.hpp"
#include "gameplay/barrel_drop.hpp"
#include "gameplay/football_catcher.hpp"
#include "gameplay/next_target.hpp"
#include "names/game_names.hpp"
#include "scenes/course_scenery.hpp"
#include "scenes/course_solids.hpp"
#include "scenes/shapes.hpp"
#include "vehicle/rotator.hpp"
#include "vehicle/traffic_driver.hpp"

namespace game::scenes {

namespace {

using engine::SceneObject;
using engine::Vec3;

constexpr float kGateHeight = 5.0f;
constexpr float kTriggerDepth = 2.0f;
// Kinematic props float this far above the ground: resting on it, every step would test
// them against the ground for contacts that can never push them.
constexpr float kClearance = 0.12f;

const engine::Color kRamp = rgb(0.92f, 0.52f, 0.12f);
const engine::Color kSteel = rgb(0.46f, 0.48f, 0.52f);
const engine::Color kGate = rgb(0.1f, 0.72f, 0.32f);
const engine::Color kBalloonGate = rgb(0.9f, 0.35f, 0.7f);
const engine::Color kWhite = rgb(1.0f, 1.0f, 1.0f);
namespace props = art::props;

engine::Quat yawRotation(float yaw) {
  return engine::fromEuler(0.0f, yaw, 0.0f);
}

// Parents the object first and then sets its position and rotation with the non-local setters, so
// `at` is a course coordinate and not an offset from the parent.
SceneObject& placed(engine::Runtime& rt, const std::string& name, SceneObject& parent,
                    const Vec3& at, float yaw = 0.0f) {
  SceneObject& o = rt.createObject(name, &parent);
  o.setPosition(at);
  o.setRotation(yawRotation(yaw));
  return o;
}

engine::Rigidbody& body(SceneObject& o, float mass, bool kinematic) {
  auto& rb = o.add<engine::Rigidbody>();
  rb.mass = mass;
  rb.setKinematic(kinematic);
  return rb;
}

// The solid collider goes on a child, which leaves the object itself free to carry a larger
// trigger of the same type.
void solidSphere(engine::Runtime& rt, SceneObject& o, float radius) {
  rt.createObject("Shell", &o).add<engine::SphereCollider>().radius = radius;
}

void solidBox(engine::Runtime& rt, SceneObject& o, const Vec3& size, const Vec3& center) {
  auto& c = rt.createObject("Solid", &o).add<engine::BoxCollider>();
  c.size = size;
  c.center = center;
}

void buildRoad(engine::Runtime& rt, SceneObject& group, const content::Block& b, size_t i,
               const art::CourseLook& look) {
  // A block's position is the middle of its top surface, so the box is lowered by half its height:
  // a block 1 m thick at height 0 has its centre at -0.5 and its top at 0.
  SceneObject& o = placed(rt, "Road" + std::to_string(i), group,
                          b.position - Vec3(0.0f, b.size.y * 0.5f, 0.0f), b.yaw);
  o.setTag(tags::Concrete);
  o.add<engine::BoxCollider>().size = b.size;
  // A bridge carrying the road, or a gantry's beam or post over it.
  if (art::carriesRoad(b)) {
    addDrawnMesh(
        o, [size = b.size] { return props::bridgeLook(size, 0.2f, kSteel); }, kWhite, look.road);
  } else if (b.size.y > b.size.x * 2.0f) {
    // More than twice as tall as it is wide, so a post: 0.5 m wide and 3 m high gets plain steel.
    // Anything lower that carries no road is drawn as a hazard box.
    addMesh(o, boxMesh(b.size), kSteel);
  } else {
    addDrawnMesh(o, [size = b.size] { return props::hazardBox(size); });
  }
}

void buildRamp(engine::Runtime& rt, SceneObject& group, const content::Ramp& r, size_t i,
               const art::CourseLook& look) {
  SceneObject& o = placed(rt, "Ramp" + std::to_string(i), group, r.position, r.yaw);
  o.setTag(tags::Concrete);
  // The collision mesh and the drawn one take the same width, length and height in that order (x,
  // z, y), so the wheels meet the surface that is seen. Change both together.
  o.add<engine::MeshCollider>().mesh = rampMesh(r.size.x, r.size.z, r.size.y);
  addDrawnMesh(
      o, [size = r.size] { return props::rampLook(size.x, size.z, size.y, kRamp); }, kWhite,
      look.road);
}

// The water and lava themselves are drawn with the course's scenery.
void buildZone(engine::Runtime& rt, SceneObject& group, const content::Block& z,
               const std::string& name, const std::string& tag) {
  // Unlike a road block, a zone is centred on its position, so its trigger reaches half its height
  // above and below.
  SceneObject& o = placed(rt, name, group, z.position, z.yaw);
  o.setTag(tag);
  addTrigger(o, z.size, Vec3(0.0f));
}

SceneObject& buildGate(engine::Runtime& rt, SceneObject& group, const std::string& name,
                       const Vec3& at, float yaw, float width, const std::string& tag,
                       const engine::Color& color) {
  SceneObject& o = placed(rt, name, group, at, yaw);
  o.setTag(tag);
  // The position is on the ground, so the trigger is raised by half its height to span 0 to 5 m,
  // and it reaches 1 m before and behind the gate's plane.
  addTrigger(o, {width, kGateHeight, kTriggerDepth}, {0.0f, kGateHeight * 0.5f, 0.0f});
  addDrawnMesh(o, [width, color] { return props::gate(width, kGateHeight, color); });
  return o;
}

void buildBall(engine::Runtime& rt, SceneObject& group, const Vec3& at, size_t i) {
  constexpr float kRadius = 0.9f;
  SceneObject& o =
      placed(rt, "Ball" + std::to_string(i), group, at + Vec3(0.0f, kRadius + kClearance, 0.0f));
  o.setTag(tags::Ball);
  // Kinematic, so neither gravity nor a hit moves it by itself. The centre stands at 0.9 + 0.12 =
  // 1.02 m, which leaves the clearance under the ball.
  body(o, 15.0f, true);
  // The trigger's radius is 1.17 m against the shell's 0.9, so a vehicle enters it before it hits
  // the solid ball.
  o.add<engine::SphereCollider>().radius = kRadius * 1.3f;
  o.get<engine::SphereCollider>()->isTrigger = true;
  solidSphere(rt, o, kRadius);
  addDrawnMesh(o, [] {
    return props::beachBall(kRadius, rgb(0.9f, 0.15f, 0.15f), rgb(0.15f, 0.4f, 0.9f),
                            rgb(1.0f, 0.8f, 0.1f));
  });
}

// Only the "Spin" child turns. The trigger stays on the still parent, so it does not move with the
// animation, and the disc hangs at 1.2 m, the middle of the trigger.
void buildCoin(engine::Runtime& rt, SceneObject& group, const Vec3& at, size_t i) {
  SceneObject& o = placed(rt, "Coin" + std::to_string(i), group, at);
  o.setTag(tags::Coin);
  addTrigger(o, {1.8f, 2.0f, 1.8f}, {0.0f, 1.2f, 0.0f});
  SceneObject& spin = rt.createObject("Spin", &o);
  auto& rotator = spin.add<Rotator>();
  rotator.curve = engine::AnimationCurve::constant(0.0f, 1.0f, 1.0f);
  rotator.speed = 3.0f;
  SceneObject& disc = rt.createObject("Disc", &spin);
  disc.setLocalPosition({0.0f, 1.2f, 0.0f});
  // Turned a quarter about x so that the flat cylinder stands on its edge like a coin.
  disc.setLocalRotation(engine::fromEuler(90.0f, 0.0f, 0.0f));
  addMesh(disc, cylinderMesh(0.6f, 0.15f), rgb(1.0f, 0.8f, 0.1f));
}

void buildBreakBox(engine::Runtime& rt, SceneObject& group, const Vec3& at, size_t i,
                   const art::CourseLook& look) {
  constexpr float kSide = 1.2f;
  SceneObject& o =
      placed(rt, "BreakBox" + std::to_string(i), group, at + Vec3(0.0f, kSide * 0.5f, 0.0f));
  o.setTag(tags::BreakBox);
  // Not kinematic, so the box can be knocked about. It is placed half its side up, resting on the
  // ground, without the clearance that kinematic props get.
  body(o, 25.0f, false);
  // The trigger is 1.56 m wide around a solid of 1.2 m, reaching 0.18 m beyond each face.
  addTrigger(o, Vec3(kSide * 1.3f), Vec3(0.0f));
  solidBox(rt, o, Vec3(kSide), Vec3(0.0f));
  addDrawnMesh(
      o, [] { return props::texturedBox(Vec3(kSide)); }, kWhite, look.crate);
}

// What the prop table leaves to each shape: the volumes whose touch scores, the target's stand.
constexpr float kBallTouch = 1.6f;
constexpr Vec3 kCardTouch{1.4f, 1.8f, 0.8f};
constexpr float kTargetHeight = 1.4f;
constexpr float kTargetBoard = 0.2f;

// The table gives a diameter in size.x. A ball of 0.5 has a radius of 0.25, its centre at 0.37 m
// and a touch radius of 0.4. It needs `at` because buildProp placed the object on the ground
// before the radius was known.
void ballProp(engine::Runtime& rt, SceneObject& o, const content::PropSpec& look, const Vec3& at) {
  const float radius = look.size.x * 0.5f;
  o.setPosition(at + Vec3(0.0f, radius + kClearance, 0.0f));
  body(o, look.mass, look.kinematic);
  auto& touch = o.add<engine::SphereCollider>();
  touch.radius = radius * kBallTouch;
  touch.isTrigger = true;
  solidSphere(rt, o, radius);
  if (look.kind == content::PropKind::Football) {
    addDrawnMesh(o, [radius] { return props::football(radius); });
  } else {
    addMesh(o, sphereMesh(radius), look.color);
  }
}

// The touch volume has a fixed size whatever the card's own, while the solid and the face follow
// the table. Both of those are raised by the same clearance so that they stay together.
void cardProp(engine::Runtime& rt, SceneObject& o, const content::PropSpec& look) {
  const float middle = look.size.y * 0.5f;
  body(o, look.mass, look.kinematic);
  addTrigger(o, kCardTouch, {0.0f, middle, 0.0f});
  solidBox(rt, o, look.size, {0.0f, middle + kClearance, 0.0f});
  SceneObject& face = rt.createObject("Face", &o);
  face.setLocalPosition({0.0f, middle + kClearance, 0.0f});
  // Red and green above 0.9 count as a white card, which gets a red mark; other cards get an
  // off-white one, so that the mark stands out.
  const bool white = look.color.r > 0.9f && look.color.g > 0.9f;
  const engine::Color mark = white ? rgb(0.85f, 0.1f, 0.1f) : rgb(0.97f, 0.97f, 0.95f);
  addDrawnMesh(face, [size = look.size, color = look.color, mark] {
    return props::card(size, color, mark);
  });
}

// Bottles and cones differ only in their mesh. The capsule is solid and on the object itself, with
// no trigger, so a touch comes as a collision. Its centre is at half the height, which puts its
// foot on the ground.
void uprightProp(SceneObject& o, const content::PropSpec& look) {
  const float radius = look.size.x * 0.5f;
  const float height = look.size.y;
  body(o, look.mass, look.kinematic);
  auto& c = o.add<engine::CapsuleCollider>();
  c.radius = radius;
  c.height = height;
  c.center = {0.0f, height * 0.5f, 0.0f};
  const bool bottle = look.kind == content::PropKind::Bottle;
  addDrawnMesh(o, [bottle, radius, height, color = look.color] {
    return bottle ? props::bottle(radius, height, color)
                  : props::trafficCone(radius, height, color);
  });
}

// The collider is centred at kTargetHeight on the object, while the board's mesh takes that height
// as an argument, so its child stays at height 0. Changing the constant moves both.
void targetProp(engine::Runtime& rt, SceneObject& o, const content::PropSpec& look) {
  body(o, look.mass, look.kinematic);
  auto& c = o.add<engine::BoxCollider>();
  c.size = look.size;
  c.center = {0.0f, kTargetHeight, 0.0f};
  SceneObject& board = rt.createObject("Board", &o);
  board.setLocalPosition({0.0f, 0.0f, -0.1f});
  addDrawnMesh(board, [radius = look.size.x * 0.5f, color = look.color] {
    return props::target(radius, kTargetBoard, kTargetHeight, color);
  });
}

// Here size.x is the length and size.y the thickness. The centre is one radius up, so the tube
// rests on the ground.
void lyingProp(engine::Runtime& rt, SceneObject& o, const content::PropSpec& look) {
  const float length = look.size.x;
  const float radius = look.size.y * 0.5f;
  body(o, look.mass, look.kinematic);
  auto& c = o.add<engine::CapsuleCollider>();
  c.radius = radius;
  c.height = length;
  // Direction 0 lays the capsule along x, matching a length taken from size.x.
  c.direction = 0;
  c.center = {0.0f, radius, 0.0f};
  SceneObject& tube = rt.createObject("Tube", &o);
  tube.setLocalPosition({0.0f, radius, 0.0f});
  addDrawnMesh(tube,
               [radius, length, color = look.color] { return props::pipe(radius, length, color); });
}

// The shape picks the colliders and the mesh, and the table entry supplies tag, size, mass and
// colour. The tag is also the start of the name, followed by the index among all props: a prop
// third in the list ends in 2, whatever its kind.
void buildProp(engine::Runtime& rt, SceneObject& group, const content::Prop& p, size_t i) {
  const content::PropSpec& look = content::propSpec(p.kind);
  SceneObject& o = placed(rt, look.tag + std::to_string(i), group, p.position);
  o.setTag(look.tag);
  switch (look.shape) {
    case content::PropShape::Ball:
      ballProp(rt, o, look, p.position);
      break;
    case content::PropShape::Card:
      cardProp(rt, o, look);
      break;
    case content::PropShape::Upright:
      uprightProp(o, look);
      break;
    case content::PropShape::Target:
      targetProp(rt, o, look);
      break;
    case content::PropShape::Lying:
      lyingProp(rt, o, look);
      break;
  }
}

void buildBalloons(engine::Runtime& rt, SceneObject& group, const content::LevelCourse& course) {
  SceneObject& holderObject = rt.createObject("Balloons", &group);
  auto& holder = holderObject.add<ballonmovement>();
  // One balloon for each known gate name, in that order, so an index into `ballons` matches the
  // same index in kBalloonGates. A name this course lacks still gets its balloon, left unplaced,
  // to keep the indices aligned.
  for (size_t i = 0; i < kBalloonGates.size(); ++i) {
    SceneObject& balloon = rt.createObject("Balloon" + std::to_string(i + 1), &holderObject);
    for (const auto& gate : course.balloonGates) {
      if (gate.name == kBalloonGates[i]) balloon.setPosition(gate.balloon);
    }
    static constexpr std::array<engine::Color, 5> kBalloon = {
        engine::Color(0.95f, 0.2f, 0.3f, 1.0f), engine::Color(1.0f, 0.75f, 0.1f, 1.0f),
        engine::Color(0.25f, 0.55f, 0.95f, 1.0f), engine::Color(0.4f, 0.85f, 0.35f, 1.0f),
        engine::Color(0.75f, 0.35f, 0.9f, 1.0f)};
    // Colours repeat after five, so the balloon at index 5 takes the colour at index 0.
    addDrawnMesh(balloon,
                 [color = kBalloon[i % kBalloon.size()]] { return props::balloon(0.8f, color); });
    // Balloons start hidden, while their gates, built below, are active within the group from the
    // start.
    balloon.setActive(false);
    holder.ballons.emplace_back(balloon);
  }
  for (const auto& gate : course.balloonGates) {
    buildGate(rt, group, gate.name, gate.position, gate.yaw, 8.0f, tags::BalloonGate, kBalloonGate);
  }
}

void buildBarrels(engine::Runtime& rt, SceneObject& group, const content::Barrels& b, size_t i) {
  SceneObject& zone =
      placed(rt, "BarrelZone" + std::to_string(i), group, b.zone.position, b.zone.yaw);
  addTrigger(zone, b.zone.size, Vec3(0.0f));
  auto& fall = zone.add<barrelfall>();
  for (size_t k = 0; k < 2; ++k) {
    SceneObject& barrel =
        placed(rt, "Barrel" + std::to_string(i) + "_" + std::to_string(k), group, b.barrels[k]);
    // Kinematic, so the barrels hang where they are placed until something changes that. The
    // zone's behaviour is given both, the first as b1 and the second as b2.
    body(barrel, 15.0f, true);
    auto& c = barrel.add<engine::CapsuleCollider>();
    c.radius = 0.45f;
    c.height = 1.2f;
    c.center = {0.0f, 0.6f, 0.0f};
    addDrawnMesh(barrel, [] { return props::barrel(0.45f, 1.2f, rgb(0.75f, 0.12f, 0.1f)); });
    (k == 0 ? fall.b1 : fall.b2) = &barrel;
  }
}

void buildFootballCatchers(engine::Runtime& rt, SceneObject& group,
                           const content::LevelCourse& course) {
  // Down the course from each football, where a knocked one rolls; clear of the ball itself,
  // so the zone does not touch it until it moves.
  size_t n = 0;
  for (const auto& p : course.props) {
    if (p.kind != content::PropKind::Football) continue;
    // The offset is along the world's z, not the course's local heading. With a depth of 3 m the
    // zone covers 3.5 to 6.5 m beyond the football. `n` counts footballs alone, so the zones'
    // numbers need not match the props'.
    SceneObject& zone = placed(rt, "FootballZone" + std::to_string(n++), group,
                               p.position + Vec3(0.0f, 0.0f, 5.0f));
    addTrigger(zone, {4.0f, 2.0f, 3.0f}, {0.0f, 1.0f, 0.0f});
    zone.add<items>();
  }
}

void buildFreeModeBoxes(engine::Runtime& rt, SceneObject& group, const content::LevelCourse& course,
                        const art::CourseLook& look) {
  // The parent carries the Box tag as well as each crate, so a lookup by that tag can return
  // either.
  SceneObject& boxes = rt.createObject("Boxes", &group);
  boxes.setTag(tags::Box);
  size_t n = 0;
  for (const Vec3& at : course.freeModeBoxes) {
    SceneObject& crate =
        placed(rt, "Crate" + std::to_string(n++), boxes, at + Vec3(0.0f, 0.5f, 0.0f));
    crate.setTag(tags::Box);
    // A free body, placed half a metre up so that the 1 m crate stands on the ground.
    body(crate, 10.0f, false);
    crate.add<engine::BoxCollider>().size = Vec3(1.0f);
    addDrawnMesh(
        crate, [] { return props::texturedBox(Vec3(1.0f)); }, rgb(1.0f, 0.95f, 0.85f), look.crate);
  }
}

// Needs a route of at least one waypoint and a start index within it, because the index is used
// unchecked and the route's size is a divisor below.
void buildTraffic(engine::Runtime& rt, SceneObject& group, const content::Traffic& t, size_t i) {
  const std::string name = "Traffic" + std::to_string(i);
  SceneObject& route = rt.createObject(name + "Route", &group);
  std::vector<engine::Ref<SceneObject>> waypoints;
  for (size_t k = 0; k < t.route.size(); ++k) {
    // The truck turns toward the next waypoint when it drives through the signal at this one;
    // the signal's volume is fixed, so a moving truck carries no trigger of its own.
    SceneObject& point = placed(rt, "Waypoint" + std::to_string(k), route, t.route[k]);
    SceneObject& signal = rt.createObject("Signal", &point);
    signal.setTag(tags::Signal);
    // The trigger spans 4 m across and starts just above the ground, at 0.12 m.
    addTrigger(signal, {4.0f, 3.0f, 4.0f}, {0.0f, 1.5f + kClearance, 0.0f});
    SceneObject& post = rt.createObject("Post", &signal);
    // The post stands 3 m to the side, outside the volume, which reaches only 2 m from its middle.
    // It has no collider here.
    post.setLocalPosition({3.0f, 0.0f, 0.0f});
    addDrawnMesh(post, [] { return props::signalPost(3.0f); });
    waypoints.emplace_back(point);
  }
  // Starting at its start waypoint, it drives to the next one, and round the loop.
  const size_t start = static_cast<size_t>(t.start);
  const size_t next = (start + 1) % t.route.size();
  // Puts the first waypoint to drive to at the front. A route of 4 that starts at 1 has next = 2,
  // so the list becomes 2, 3, 0, 1 and the start comes last.
  std::rotate(waypoints.begin(), waypoints.begin() + static_cast<std::ptrdiff_t>(next),
              waypoints.end());

  SceneObject& truck = placed(rt, name + "Truck", group, t.route[start]);
  // Faces the first waypoint from the outset, since turns come only at the signals.
  truck.lookAt(t.route[next]);
  truck.setTag(tags::Truck);
  // Kinematic, so collisions do not push the truck off its route.
  body(truck, 8000.0f, true);
  auto& hull = truck.add<engine::BoxCollider>();
  hull.size = {2.4f, 2.6f, 6.0f};
  // Half of 2.6 m plus the clearance, so the hull's underside is 0.12 m above the ground.
  hull.center = {0.0f, 1.3f + kClearance, 0.0f};
  SceneObject& box = rt.createObject("Body", &truck);
  addDrawnMesh(box, [] { return props::truck(rgb(0.92f, 0.92f, 0.9f), rgb(0.2f, 0.42f, 0.75f)); });
  auto& driver = truck.add<WayPointsCSharp>();
  driver.targetPoints = route;
  driver.speedLimit = t.speedLimit;
  // Moved out last; the local list must not be used after this.
  driver.waypoints = std::move(waypoints);
}

}  // namespace

// `number` only names the group, while the level's own name and time limit come from the course.
// The returned handles refer to objects under that group, in the runtime passed in.
LevelInfo buildCourse(engine::Runtime& rt, const content::LevelCourse& course, int number) {
  LevelInfo info;
  info.levelno = course.name;
  info.levelTime = course.timeLimit;

  const art::CourseLook look = art::courseLook(course);
  SceneObject& group = rt.createObject("Level" + std::to_string(number));
  for (size_t i = 0; i < course.roads.size(); ++i) buildRoad(rt, group, course.roads[i], i, look);
  for (size_t i = 0; i < course.ramps.size(); ++i) buildRamp(rt, group, course.ramps[i], i, look);
  for (size_t i = 0; i < course.failZones.size(); ++i) {
    buildZone(rt, group, course.failZones[i], "Fail" + std::to_string(i), tags::Fail);
  }
  for (size_t i = 0; i < course.crashZones.size(); ++i) {
    buildZone(rt, group, course.crashZones[i], "Crash" + std::to_string(i), tags::GameOver);
  }
  for (size_t i = 0; i < course.gates.size(); ++i) {
    const auto& g = course.gates[i];
    SceneObject& gate = buildGate(rt, group, "Gate" + std::to_string(i + 1), g.position, g.yaw,
                                  g.width, tags::CheckPoint, kGate);
    // Only the first gate is active at the start. The others wait their turn, and checkPoints
    // lists them in course order for whatever switches them on.
    gate.setActive(i == 0);
    info.checkPoints.emplace_back(gate);
  }

  // Always shown, so the direction arrow finds where the course ends from the start.
  SceneObject& marker = placed(rt, "EndMarker", group, course.endPoint);
  marker.setTag(tags::EndPoint);

  // A second object with the EndPoint tag, at the same place as the marker. This one carries the
  // flag and the finish, and LevelInfo holds it so that it can be shown later.
  SceneObject& end = placed(rt, "EndPoint", group, course.endPoint);
  end.setTag(tags::EndPoint);
  addDrawnMesh(end, [] { return props::flagPole(9.0f); });
  // A child of `end`, so hiding that also disables the finish trigger. Its position and yaw are
  // still set in course coordinates from the finish block.
  SceneObject& finish = rt.createObject("Finish", &end);
  finish.setTag(tags::Finish);
  finish.setPosition(course.finish.position);
  finish.setRotation(yawRotation(course.finish.yaw));
  addTrigger(finish, course.finish.size, Vec3(0.0f));
  SceneObject& flag = rt.createObject("Banner", &finish);
  // The trigger is centred on the finish, so the arch is lowered by half the height to stand at
  // its foot: a volume 6 m high puts it at -3.
  flag.setLocalPosition({0.0f, -course.finish.size.y * 0.5f, 0.0f});
  // The arch is at least 4 m high, so a trigger of 3 m still gets an arch of 4, while one of 6
  // gets 6.
  addDrawnMesh(flag, [width = course.finish.size.x, height = std::max(4.0f, course.finish.size.y)] {
    return props::finishArch(width, height);
  });
  // The finish only exists once every gate is passed, so it cannot be reached early.
  end.setActive(false);
  info.EndPoint = end;

  for (size_t i = 0; i < course.balls.size(); ++i) buildBall(rt, group, course.balls[i], i);
  for (size_t i = 0; i < course.coins.size(); ++i) buildCoin(rt, group, course.coins[i], i);
  for (size_t i = 0; i < course.breakBoxes.size(); ++i)
    buildBreakBox(rt, group, course.breakBoxes[i], i, look);
  for (size_t i = 0; i < course.props.size(); ++i) buildProp(rt, group, course.props[i], i);
  buildFootballCatchers(rt, group, course);
  // A course with no balloon gates gets no holder at all, so code that looks for one must allow
  // for its absence.
  if (!course.balloonGates.empty()) buildBalloons(rt, group, course);
  for (size_t i = 0; i < course.barrels.size(); ++i) buildBarrels(rt, group, course.barrels[i], i);
  for (size_t i = 0; i < course.nextTargets.size(); ++i) {
    SceneObject& t = placed(rt, "NextTarget" + std::to_string(i), group, course.nextTargets[i]);
    // The volume is 4 m high and centred at 2, so it stands on the ground, 8 m across and 1 m
    // deep, the same width and depth as the stripe drawn on it.
    addTrigger(t, {8.0f, 4.0f, 1.0f}, {0.0f, 2.0f, 0.0f});
    t.add<NextPosition>();
    SceneObject& stripe = rt.createObject("Stripe", &t);
    // Raised 3 cm so that the stripe does not lie in the same plane as the road and flicker
    // against it.
    stripe.setLocalPosition({0.0f, 0.03f, 0.0f});
    addMesh(stripe, art::props::checkpointLine(8.0f, 1.0f), rgb(1.0f, 1.0f, 1.0f));
  }
  for (size_t i = 0; i < course.traffic.size(); ++i) buildTraffic(rt, group, course.traffic[i], i);
  buildFreeModeBoxes(rt, group, course, look);
  // Last, so the bodies above are made in the same order as without them.
  buildScenery(rt, group, course, look);
  buildSolids(rt, group, course);
  // Hidden as a whole once everything is in place. The children keep their own active flags, so
  // showing the group brings up the first gate but not the later ones, the balloons or the finish.
  group.setActive(false);
  return info;
}

}  // namespace game::scenes
