/*
 * Builds small scenes in the Bullet world, steps them through simulated time, and checks what
 * scripts and queries are told about them. Each fixture test starts with a fresh runtime, adds
 * objects and recorders, calls run() to let steps happen, then compares recorder logs, poses or
 * query results. Recorders go on before the contact they are meant to log. Several tests query
 * right after a change with no run() between, so they also require raycasts to see the current
 * scene. The last test needs no world and checks hull reduction on plain points.
 */
#include "engine/physics/bullet_shapes.hpp"
#include "physics_fixture.hpp"

#include <algorithm>
#include <cmath>

namespace physics_test {
namespace {

TEST_F(PhysicsWorld, TriggerEntryCountsOncePerEntry) {
  SceneObject& gate = addBox("Gate", {0, 1, 0}, {4, 2, 0.5f}, true);
  auto& gateLog = gate.add<Recorder>();
  SceneObject& ball = addBall("Ball", {0, 1, -5}, 0.3f, true);
  auto& ballLog = ball.add<Recorder>();

  // The gate is 0.5 m thick and the ball's radius is 0.3 m, so they overlap while |z| is below
  // 0.55. The stops are therefore out, in, still in (0.1), out, in, out: two entries, and the
  // small move inside must not add a third.
  const Vec3 path[] = {{0, 1, -5}, {0, 1, 0}, {0, 1, 0.1f}, {0, 1, 5}, {0, 1, 0}, {0, 1, -5}};
  for (const Vec3& p : path) {
    ball.setPosition(p);
    // The run after every move gives the world steps at that stop. Without it the ball would jump
    // straight to the last position and no entry would be seen.
    run(0.25);
  }
  EXPECT_EQ(gateLog.triggers, (std::vector<std::string>{"Ball", "Ball"}));
  EXPECT_EQ(ballLog.triggers, (std::vector<std::string>{"Gate", "Gate"}));
  EXPECT_TRUE(gateLog.collisions.empty());
}

TEST_F(PhysicsWorld, ColliderOnChildReportsToItsObjectAndTheBodyOnce) {
  addGround();
  SceneObject& gate = addBox("Gate", {0, 1, 10}, {6, 3, 0.2f}, true);
  auto& gateLog = gate.add<Recorder>();
  SceneObject& car = runtime.createObject("Car");
  car.setPosition({0, 1, 0});
  auto& carLog = car.add<Recorder>();
  SceneObject& front = runtime.createObject("Front", &car);
  front.setLocalPosition({0, 0, 0.7f});
  // The two boxes are 1.5 m long with centres 1.4 m apart, so they overlap by 0.1 m. The back one
  // reaches the gate before the front one has left it, which makes the body's passage one unbroken
  // overlap.
  front.add<BoxCollider>().size = {1.5f, 0.6f, 1.5f};
  SceneObject& back = runtime.createObject("Back", &car);
  back.setLocalPosition({0, 0, -0.7f});
  back.add<BoxCollider>().size = {1.5f, 0.6f, 1.5f};
  auto& frontLog = front.add<Recorder>();
  auto& rb = car.add<Rigidbody>();
  rb.useGravity = false;
  rb.setVelocity({0, 0, 10});

  run(2.0);
  // At 10 m/s for 2 s the car covers about 20 m, so both child boxes are well past the gate at z =
  // 10 when the logs are read.
  EXPECT_GT(car.position().z, 15.0f);
  ASSERT_EQ(carLog.triggers.size(), 1u) << "both children enter, but the body enters once";
  EXPECT_EQ(carLog.triggers[0], "Gate");
  EXPECT_EQ(frontLog.triggers, (std::vector<std::string>{"Gate"}));
  ASSERT_EQ(gateLog.triggers.size(), 1u);
  // The gate is told the object that holds the collider, not the body's object, so the name is the
  // child's and not "Car".
  EXPECT_EQ(gateLog.triggers[0], "Front");
}

TEST_F(PhysicsWorld, TriggerCarriedByABodyMovesWithIt) {
  addGround();
  SceneObject& crate = runtime.createObject("Crate");
  crate.setPosition({0, 0.5f, 0});
  crate.add<BoxCollider>();
  crate.add<Rigidbody>();
  auto& crateLog = crate.add<Recorder>();
  // A kinematic prop whose sensing zone sits on a child, as a pickup's would.
  SceneObject& prop = runtime.createObject("Prop");
  prop.setPosition({10, 1, 0});
  prop.add<Rigidbody>().setKinematic(true);
  auto& propLog = prop.add<Recorder>();
  SceneObject& zone = runtime.createObject("Zone", &prop);
  auto& sphere = zone.add<SphereCollider>();
  sphere.radius = 2.0f;
  sphere.isTrigger = true;
  run(3.0);  // everything at rest and asleep
  EXPECT_TRUE(crateLog.triggers.empty());

  // From here the zone's centre is about 0.7 m from the crate's, well within its 2 m radius; at x
  // = 10 it is far out of reach. The crate is asleep and does not move, so the entry has to come
  // from the zone's own motion.
  prop.setPosition({0.5f, 1, 0});
  run(0.5);
  prop.setPosition({10, 1, 0});
  run(0.5);
  prop.setPosition({-0.5f, 1, 0});
  run(0.5);
  EXPECT_EQ(crateLog.triggers, (std::vector<std::string>{"Zone", "Zone"}));
  EXPECT_EQ(propLog.triggers, (std::vector<std::string>{"Crate", "Crate"}))
      << "the body's object hears its child's trigger";
  EXPECT_NEAR(crate.position().x, 0.0f, 1e-3f) << "a trigger pushes nothing";
}

TEST_F(PhysicsWorld, KinematicBallSwitchedToDynamicFalls) {
  addGround();
  SceneObject& ball = addBall("Ball", {0, 5, 0}, 0.5f, true);
  run(1.0);
  EXPECT_FLOAT_EQ(ball.position().y, 5.0f) << "kinematic bodies hold their placement";

  ball.get<Rigidbody>()->setKinematic(false);
  // Half a second of free fall is about 1.2 m and 4.9 m/s, so the ball should be near y = 3.8. The
  // limits of 4.0 and -3.0 leave room for the step size but fail if the body stayed kinematic or
  // asleep.
  run(0.5);
  EXPECT_LT(ball.position().y, 4.0f);
  EXPECT_LT(ball.get<Rigidbody>()->velocity().y, -3.0f);
  run(3.0);
  EXPECT_NEAR(ball.position().y, 0.5f, 0.05f) << "comes to rest on the ground";
}

TEST_F(PhysicsWorld, KinematicBodyFollowsItsPlacementAndPushesDynamicOnes) {
  addGround();
  SceneObject& pusher = addBall("Pusher", {-3, 0.5f, 0}, 0.5f, true);
  SceneObject& box = runtime.createObject("Box");
  box.setPosition({0, 0.5f, 0});
  box.add<BoxCollider>();
  box.add<Rigidbody>();
  run(0.5);
  for (int i = 0; i < 60; ++i) {
    // Sixty moves of 0.1 m take the ball from x = -3 to 3 at 6 m/s. Each move is much shorter than
    // the ball's radius, so it meets the box instead of jumping over it.
    pusher.setPosition(pusher.position() + Vec3(0.1f, 0, 0));
    run(1.0 / 60.0);
  }
  EXPECT_NEAR(pusher.position().x, 3.0f, 1e-3f);
  EXPECT_GT(box.position().x, 1.5f) << "the moving kinematic ball shoves the box along";
}

TEST_F(PhysicsWorld, DroppedBoxReportsUpwardNormalAndFallingSpeed) {
  SceneObject& ground = addGround();
  auto& groundLog = ground.add<Recorder>();
  SceneObject& box = runtime.createObject("Box");
  const float drop = 5.0f;
  // The centre starts half a box above the drop height, so the lower face falls exactly 5 m. That
  // takes about 1 s and ends at sqrt(2 * 9.81 * 5), about 9.9 m/s; the rest of the 2 s run shows
  // that lying on the ground adds no further collision events.
  box.setPosition({0, 0.5f + drop, 0});
  box.add<BoxCollider>();
  box.add<Rigidbody>();
  auto& boxLog = box.add<Recorder>();

  run(2.0);
  ASSERT_EQ(boxLog.collisions.size(), 1u);
  const Collision& hit = boxLog.collisions[0];
  EXPECT_EQ(hit.other.get(), &ground);
  ASSERT_FALSE(hit.contacts.empty());
  for (const ContactPoint& c : hit.contacts) {
    EXPECT_GT(c.normal.y, 0.99f) << "the normal points toward the box";
    EXPECT_NEAR(c.point.y, 0.0f, 0.05f);
  }
  const float fallSpeed = std::sqrt(2.0f * 9.81f * drop);
  EXPECT_NEAR(glm::length(hit.relativeVelocity), fallSpeed, 0.05f * fallSpeed)
      << "taken before the solver stopped the box";
  EXPECT_GT(hit.relativeVelocity.y, 0.0f) << "the ground rises toward the box";

  // Both sides get their own report of the same hit, seen from the receiver: the other object, the
  // normal and the relative velocity are all swapped or negated. The box sees about +9.9 m/s
  // upward, the ground about -9.9.
  ASSERT_EQ(groundLog.collisions.size(), 1u);
  EXPECT_EQ(groundLog.collisions[0].other.get(), &box);
  EXPECT_LT(groundLog.collisions[0].contacts[0].normal.y, -0.99f);
  EXPECT_FLOAT_EQ(groundLog.collisions[0].relativeVelocity.y, -hit.relativeVelocity.y);
  EXPECT_NEAR(box.position().y, 0.5f, 0.05f);
}

TEST_F(PhysicsWorld, RaycastFindsFirstSolidHitAndIgnoresTriggers) {
  ASSERT_EQ(runtime.system<Physics>(), &physics);
  addGround();
  addBox("Wall", {0, 1, 10}, {4, 2, 1});
  addBox("Gate", {0, 1, 5}, {4, 2, 1}, true);
  addBall("Ball", {3, 1, 0}, 0.5f, true);
  SceneObject& pipe = runtime.createObject("Pipe");
  pipe.setPosition({0, 1, -10});
  auto& capsule = pipe.add<CapsuleCollider>();
  capsule.radius = 0.5f;
  capsule.height = 4.0f;  // end to end, along z
  capsule.direction = 2;
  // The scale is set after the collider was added and must still count. The 1 m box becomes 2 m
  // wide, so its near face is at x = -9.
  addBox("Crate", {-10, 1, 0}, {1, 1, 1}).setLocalScale({2, 2, 2});

  struct Case {
    Vec3 origin, direction;
    float maxDistance;
    const char* object;  // nullptr: a miss
    float distance;
    Vec3 normal;
  };
  // Distances run to the near surface. The wall's centre is at 10 and it is 1 m thick, giving 9.5,
  // which a 9 m ray cannot reach. The pipe spans z = -12 to -8, so its end is 8 m away, and its
  // top at y = 1.5 is 3.5 m below a ray starting at y = 5. The kinematic ball counts as solid: 3 -
  // 0.5 = 2.5.
  const Case cases[] = {
      {{0, 1, 0}, {0, 0, 1}, 50, "Wall", 9.5f, {0, 0, -1}},  // through the trigger
      {{0, 1, 0}, {0, 0, 2}, 50, "Wall", 9.5f, {0, 0, -1}},  // direction need not be unit
      {{0, 1, 0}, {0, 0, 1}, 9.0f, nullptr, 0, {}},          // too short
      {{0, 1, 0}, {0, 1, 0}, 50, nullptr, 0, {}},            // open sky
      {{0, 3, 0}, {0, -1, 0}, 50, "Ground", 3.0f, {0, 1, 0}},
      {{0, 1, 0}, {1, 0, 0}, 50, "Ball", 2.5f, {-1, 0, 0}},
      {{0, 1, 0}, {0, 0, -1}, 50, "Pipe", 8.0f, {0, 0, 1}},
      {{0, 5, -11.5f}, {0, -1, 0}, 50, "Pipe", 3.5f, {0, 1, 0}},
      {{0, 1, 0}, {-1, 0, 0}, 50, "Crate", 9.0f, {1, 0, 0}},  // scaled twice over
      {{0, 1, 0}, {0, 0, 0}, 50, nullptr, 0, {}},             // no direction
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("toward ") + (c.object ? c.object : "nothing"));
    const auto hit = physics.raycast(c.origin, c.direction, c.maxDistance);
    if (!c.object) {
      EXPECT_FALSE(hit.has_value());
      // Leaving here also keeps the zero direction away from glm::normalize below, where it would
      // give NaN.
      continue;
    }
    ASSERT_TRUE(hit.has_value());
    ASSERT_NE(hit->object, nullptr);
    EXPECT_EQ(hit->object->name(), c.object);
    EXPECT_NEAR(hit->distance, c.distance, 0.02f);
    // Comparing by dot product allows a tilt of about 2.5 degrees, so small errors in single
    // components do not matter.
    EXPECT_NEAR(glm::dot(hit->normal, c.normal), 1.0f, 1e-3f);
    // The distance is in metres along the unit direction, so the direction {0, 0, 2} must still
    // give 9.5 and not 4.75.
    EXPECT_NEAR(glm::length(hit->point - (c.origin + glm::normalize(c.direction) * c.distance)),
                0.0f, 0.02f);
  }
}

// Scenery as one compound of simple shapes: each shape stops a moving body and is met by rays
// and sweeps where it stands, turned and scaled with its object.
TEST_F(PhysicsWorld, CompoundColliderIsSolidWhereEachOfItsShapesStands) {
  using Kind = ShapePart::Kind;
  addGround();
  SceneObject& scenery = runtime.createObject("Scenery");
  scenery.setPosition({0, 0, 20});
  scenery.setRotation(fromEuler(0, 90, 0));  // its +z runs along the world's +x
  // Sizes are full extents about each part's centre: the box is 4 m high around y = 2, so it
  // stands on the ground and ends at y = 4. All parts have local x = 0, so after the turn they
  // stand in a row along the world's x at z = 20.
  const std::vector<ShapePart> parts = {
      {Kind::Box, {0, 2, 20}, kIdentity, {2, 4, 2}},
      {Kind::Sphere, {0, 1, 10}, kIdentity, {2, 2, 2}},
      {Kind::Cylinder, {0, 2, 30}, kIdentity, {1, 4, 1}},
      {Kind::Cone, {0, 2, 0}, kIdentity, {4, 4, 4}},
      {Kind::Cylinder, {0, 1, 40}, fromEuler(0, 0, 90), {2, 6, 2}},  // lying along its x
  };
  scenery.add<CompoundCollider>().parts = std::make_shared<const std::vector<ShapePart>>(parts);

  struct Case {
    float x;          // where the shape stands: its local z
    float top;        // the height a ray from above meets
    float halfWidth;  // how far short of its middle a sweep along the world's z meets it, at y = 1
  };
  // The sweep meets the cone's slope a little before the slope's radius at y = 1 (1.5 m).
  const Case cases[] = {{20, 4, 1}, {10, 2, 1}, {30, 4, 0.5f}, {0, 4, 1.56f}, {40, 2, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE("the shape at x = " + std::to_string(c.x));
    const auto down = physics.raycast({c.x, 10, 20}, {0, -1, 0}, 20);
    ASSERT_TRUE(down);
    EXPECT_EQ(down->object, &scenery);
    EXPECT_NEAR(down->point.y, c.top, 0.06f);
    const auto across = physics.sphereSweep({c.x, 1, 10}, {c.x, 1, 30}, 0.5f);
    ASSERT_TRUE(across);
    EXPECT_EQ(across->object, &scenery);
    // The sweep starts 10 m from the row and its centre stops one radius before the surface, so
    // the box gives 10 - 1 - 0.5 = 8.5. The cone's radius at height y is 2 - y / 2; a 0.5 m sphere
    // at y = 1 touches that slope with its centre 2.06 m from the axis, hence the half width of
    // 1.56.
    EXPECT_NEAR(across->distance, 10 - c.halfWidth - 0.5f, 0.06f);
    // The cone's surface leans back, so its normal has a z of only about -0.89. A limit nearer -1
    // would fail for that shape.
    EXPECT_LT(across->normal.z, -0.8f);

    // A ball rolled at it stops against it.
    SceneObject& ball = addBall("Ball", {c.x, 0.5f, 12}, 0.5f, false);
    // With nothing in the way, 8 m/s for 1.5 s would carry the ball from z = 12 to about 24,
    // beyond the row at z = 20.
    ball.get<Rigidbody>()->setVelocity({0, 0, 8});
    run(1.5);
    EXPECT_LT(ball.position().z, 20 - c.halfWidth * 0.5f) << "and never through it";
    runtime.destroy(ball);
  }
  // Between its shapes nothing stands.
  EXPECT_FALSE(physics.raycast({35, 10, 20}, {0, -1, 0}, 9.0f));
}

// The camera's probe: a sphere swept through the world meets static geometry only, and says
// how far its centre got.
TEST_F(PhysicsWorld, SphereSweepMeetsStaticGeometryOnly) {
  addGround();
  addBox("Wall", {0, 2, 10}, {8, 4, 1});
  addBox("Gate", {0, 1, 5}, {8, 2, 1}, true);
  addBall("Ball", {0, 1.5f, 3}, 0.5f, true);
  SceneObject& crate = runtime.createObject("Crate");
  crate.setPosition({0, 1.5f, 7});
  crate.add<BoxCollider>();
  crate.add<Rigidbody>().useGravity = false;
  struct Case {
    Vec3 from, to;
    float radius;
    const char* object;  // nullptr: a miss
    float distance;
  };
  // The distance is how far the centre travels: the wall's face at 9.5 minus the radius gives 9.0
  // and 7.5. The 2 m sphere at y = 1.5 already reaches 0.5 m below the ground as it starts, and
  // the wall must still be the answer. The sweep at y = 5 clears the wall's top at 4, as its
  // lowest point is 4.5.
  const Case cases[] = {
      {{0, 1.5f, 0}, {0, 1.5f, 20}, 0.5f, "Wall", 9.0f},  // through the bodies and the gate
      {{0, 1.5f, 0}, {0, 1.5f, 20}, 2.0f, "Wall", 7.5f},
      {{0, 1.5f, 0}, {0, 1.5f, 9}, 0.5f, nullptr, 0},      // stops short of the wall
      {{0, 5, 0}, {0, 5, 20}, 0.5f, nullptr, 0},           // over it
      {{0, 6, 0}, {0, -4, 0}, 0.5f, "Ground", 5.5f},
      {{0, 1.5f, 0}, {0, 1.5f, 0}, 0.5f, nullptr, 0},      // nowhere to go
      {{0, 1.5f, 0}, {0, 1.5f, 20}, 0.0f, nullptr, 0},     // no sphere
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("toward ") + (c.object ? c.object : "nothing"));
    const auto hit = physics.sphereSweep(c.from, c.to, c.radius);
    if (!c.object) {
      EXPECT_FALSE(hit.has_value());
      continue;
    }
    ASSERT_TRUE(hit.has_value());
    ASSERT_NE(hit->object, nullptr);
    EXPECT_EQ(hit->object->name(), c.object);
    EXPECT_NEAR(hit->distance, c.distance, 0.05f);
  }
}

TEST_F(PhysicsWorld, FastSmallBodyNeverCrossesThinTriggerUnseen) {
  // The ball overlaps this gate while its centre is between z = 10.05 and 10.45. In 0.5 m steps it
  // stands at 10.0 and then 10.5, outside on both sides, so checking overlap at the end of each
  // step would miss it.
  SceneObject& gate = addBox("Gate", {0, 1, 10.25f}, {4, 4, 0.2f}, true);
  auto& gateLog = gate.add<Recorder>();
  // 60 m/s moves the ball 0.5 m a substep: more than its own size plus the gate's.
  SceneObject& ball = addBall("Bullet", {0, 1, 0}, 0.1f, false);
  auto& rb = *ball.get<Rigidbody>();
  rb.useGravity = false;
  rb.setVelocity({0, 0, 60});
  run(0.5);
  EXPECT_GT(ball.position().z, 20.0f);
  EXPECT_EQ(gateLog.triggers, (std::vector<std::string>{"Bullet"}));
}

TEST_F(PhysicsWorld, TriggerShownOrMovedOverASleepingBodyFindsIt) {
  addGround();
  SceneObject& crate = runtime.createObject("Crate");
  crate.setPosition({0, 0.5f, 0});
  crate.add<BoxCollider>();
  crate.add<Rigidbody>();
  auto& crateLog = crate.add<Recorder>();
  SceneObject& zone = addBox("Zone", {0, 1, 0}, {3, 3, 3}, true);
  // Hidden before the first step, so the crate settles and falls asleep without an entry being
  // logged.
  zone.setActive(false);
  run(3.0);  // the crate is asleep

  zone.setActive(true);
  run(0.2);
  EXPECT_EQ(crateLog.triggers, (std::vector<std::string>{"Zone"}));
  // Staying inside for another second must add nothing. The second entry comes after the zone has
  // been away for some steps and returned.
  run(1.0);
  zone.setPosition({20, 1, 0});
  run(0.2);
  zone.setPosition({0, 1, 0});
  run(0.2);
  EXPECT_EQ(crateLog.triggers, (std::vector<std::string>{"Zone", "Zone"}));
}

TEST_F(PhysicsWorld, StaticTriggersIgnoreStaticGeometryAndEachOther) {
  addGround();
  // The zone encloses the rock and the inner trigger and cuts through the ground, so all of them
  // overlap it from the first step. None has a body, and that alone must keep the log empty.
  SceneObject& zone = addBox("Zone", {0, 0, 0}, {10, 2, 10}, true);
  auto& zoneLog = zone.add<Recorder>();
  addBox("Rock", {2, 0.5f, 2}, {1, 1, 1});
  addBox("Inner", {-2, 0.5f, -2}, {1, 1, 1}, true);
  run(0.5);
  EXPECT_TRUE(zoneLog.triggers.empty());
}

// A moving car's sensing zone meets signal posts (static boxes) and other zones, as a
// body-carried trigger should; the ground mesh and the scenery (a compound) never count.
TEST_F(PhysicsWorld, CarriedTriggerMeetsStaticShapesAndOtherTriggers) {
  addGround();
  SceneObject& post = addBox("Signal", {0, 1, 10}, {0.3f, 2, 0.3f});
  auto& postLog = post.add<Recorder>();
  SceneObject& scenery = runtime.createObject("Scenery");
  scenery.add<CompoundCollider>().parts = std::make_shared<const std::vector<ShapePart>>(
      std::vector<ShapePart>{{ShapePart::Kind::Cylinder, {0, 1, 15}, kIdentity, {0.4f, 2, 0.4f}}});
  SceneObject& gate = addBox("Gate", {0, 1, 20}, {4, 2, 0.2f}, true);
  auto& gateLog = gate.add<Recorder>();
  SceneObject& car = runtime.createObject("Traffic");
  car.setPosition({0, 1, 0});
  car.add<Rigidbody>().setKinematic(true);
  auto& carLog = car.add<Recorder>();
  SceneObject& sensor = runtime.createObject("Sensor", &car);
  auto& box = sensor.add<BoxCollider>();
  box.size = {1.5f, 1.5f, 3.0f};
  box.isTrigger = true;
  // The car travels 150 * 0.2 = 30 m, taking the 3 m sensor past the post, the scenery's cylinder
  // at z = 15 and the gate at z = 20. Each move is far shorter than the sensor, so nothing is
  // skipped, and the order of the car's log follows the road.
  for (int i = 0; i < 150; ++i) {
    car.setPosition(car.position() + Vec3(0, 0, 0.2f));
    run(1.0 / 60.0);
  }
  EXPECT_EQ(carLog.triggers, (std::vector<std::string>{"Signal", "Gate"}));
  EXPECT_EQ(postLog.triggers, (std::vector<std::string>{"Sensor"}));
  EXPECT_EQ(gateLog.triggers, (std::vector<std::string>{"Sensor"}));
}

TEST_F(PhysicsWorld, ZeroTimeScaleFreezesTheWorld) {
  addGround();
  SceneObject& ball = addBall("Ball", {0, 5, 0}, 0.5f, false);
  run(0.2);
  const Vec3 before = ball.position();
  runtime.setTimeScale(0.0f);
  run(1.0);
  // Exact equality is meant: with time stopped the ball's position must not change even by
  // rounding.
  EXPECT_EQ(ball.position(), before);
  runtime.setTimeScale(1.0f);
  run(0.2);
  EXPECT_LT(ball.position().y, before.y);
}

TEST_F(PhysicsWorld, ColliderFieldsSetAfterAddingAreUsed) {
  SceneObject& wall = runtime.createObject("Wall");
  auto& box = wall.add<BoxCollider>();
  box.size = {1, 10, 10};
  box.center = {5, 0, 0};
  // No step has run since the fields were set, so the query itself has to pick them up. The near
  // face is at 5 - 0.5 = 4.5, and y = 4 lies within the 10 m height.
  const auto hit = physics.raycast({0, 4, 0}, {1, 0, 0}, 20);
  ASSERT_TRUE(hit.has_value());
  EXPECT_NEAR(hit->distance, 4.5f, 0.01f);
  box.isTrigger = true;
  EXPECT_FALSE(physics.raycast({0, 4, 0}, {1, 0, 0}, 20).has_value());
}

TEST_F(PhysicsWorld, ReplacedMeshColliderKeepsTheContactAndFollowsTheNewMesh) {
  // The vehicle-damage pattern: on a hit, the body's mesh collider is removed (at the end of
  // the frame) and a new one taken from the dented mesh is added at once.
  addGround();
  SceneObject& body = runtime.createObject("Body");
  body.setPosition({0, 2, 0});
  auto cube = std::make_shared<Mesh>();
  // The low three bits of i choose the sign of x, y and z, giving the eight corners of a 1 x 1 x 2
  // m box.
  for (int i = 0; i < 8; ++i)
    cube->vertices.push_back({i & 1 ? 0.5f : -0.5f, i & 2 ? 0.5f : -0.5f, i & 4 ? 1.0f : -1.0f});
  cube->indices = {0, 1, 2};
  body.add<MeshFilter>().sharedMesh = cube;
  body.add<MeshCollider>();
  body.add<Rigidbody>();
  struct Replacer : Component {
    int hits = 0;
    void onCollisionEnter(const Collision&) override {
      ++hits;
      runtime().destroy(*object().get<MeshCollider>());
      // Vertex 7 is the corner at (0.5, 0.5, 1). Denting the top leaves the underside at -0.5, so
      // the body must still come to rest at y = 0.5. The dent comes before the new collider is
      // added because that collider is taken from the mesh.
      object().get<MeshFilter>()->mesh().vertices[7].y -= 0.1f;
      object().add<MeshCollider>();
    }
  };
  auto& replacer = body.add<Replacer>();
  run(3.0);
  // If swapping the collider counted as a new contact, every report would dent the mesh and cause
  // the next one.
  EXPECT_EQ(replacer.hits, 1) << "rebuilding the collider is not a new contact";
  EXPECT_NEAR(body.position().y, 0.5f, 0.05f);
  std::vector<MeshCollider*> meshColliders;
  body.getAllInChildren(meshColliders);
  EXPECT_EQ(meshColliders.size(), 1u);
}

TEST_F(PhysicsWorld, RemovedColliderStopsCollidingAndComesBack) {
  SceneObject& wall = addBox("Wall", {0, 0, 5}, {4, 4, 1});
  ASSERT_TRUE(physics.raycast({0, 0, 0}, {0, 0, 1}, 10).has_value());
  runtime.destroy(*wall.get<BoxCollider>());
  // Destroying a component takes effect at the end of a frame, so one has to pass before the wall
  // is gone. Adding a collider and hiding the object, checked below, must show at once.
  run(1.0 / 60.0);
  EXPECT_FALSE(physics.raycast({0, 0, 0}, {0, 0, 1}, 10).has_value());
  wall.add<BoxCollider>().size = {4, 4, 1};
  EXPECT_TRUE(physics.raycast({0, 0, 0}, {0, 0, 1}, 10).has_value());
  wall.setActive(false);
  EXPECT_FALSE(physics.raycast({0, 0, 0}, {0, 0, 1}, 10).has_value());
}

TEST_F(PhysicsWorld, AQueryBetweenStepsSeesWhatMovedSinceTheLastStep) {
  // Queries skip bringing the world up to date while nothing in it moved: a move of the
  // collider's parent, or of a body, between two steps must still be seen at once.
  SceneObject& holder = runtime.createObject("Holder");
  SceneObject& wall = addBox("Wall", {0, 0, 5}, {4, 4, 1});
  wall.setParent(&holder);
  SceneObject& crate = addBox("Crate", {20, 0, 5}, {1, 1, 1});
  crate.add<Rigidbody>().setKinematic(true);
  run(1.0 / 60.0);
  ASSERT_TRUE(physics.raycast({0, 0, 0}, {0, 0, 1}, 10).has_value());
  ASSERT_TRUE(physics.raycast({0, 0, 0}, {0, 0, 1}, 10).has_value());  // nothing moved
  // The wall itself is not touched; it is carried by its parent to x = 8 to 12, clear of the ray
  // along x = 0.
  holder.setPosition({10, 0, 0});
  EXPECT_FALSE(physics.raycast({0, 0, 0}, {0, 0, 1}, 10).has_value());
  crate.setPosition({0, 0, 3});
  const auto hit = physics.raycast({0, 0, 0}, {0, 0, 1}, 10);
  ASSERT_TRUE(hit.has_value());
  EXPECT_EQ(hit->object, &crate);
}

TEST_F(PhysicsWorld, FrozenRotationKeepsABodyUpright) {
  addGround();
  // The box lands on a slope of 30 degrees, where an uneven contact would turn a body that is free
  // to rotate.
  addBox("Ramp", {0, 0, 0}, {10, 1, 10}).setEulerAngles({30, 0, 0});
  SceneObject& box = runtime.createObject("Box");
  box.setPosition({0, 4, 0});
  box.add<BoxCollider>();
  auto& rb = box.add<Rigidbody>();
  rb.setFreezeRotation(true);
  run(2.0);
  EXPECT_NEAR(glm::dot(box.up(), kUp), 1.0f, 1e-4f);
}

TEST_F(PhysicsWorld, InstantiatedCopiesAreSimulatedOnTheirOwn) {
  addGround();
  SceneObject& prefab = addBall("Ball", {0, 3, 0}, 0.5f, false);
  // The copy starts higher and 5 m to the side, so the two bodies do not meet and each one's fall
  // can be checked alone.
  SceneObject& copy = runtime.instantiate(prefab, {5, 6, 0}, kIdentity);
  run(0.5);
  EXPECT_LT(prefab.position().y, 2.5f);
  EXPECT_LT(copy.position().y, 5.5f);
  EXPECT_NEAR(copy.position().x, 5.0f, 1e-3f);
  runtime.destroy(prefab);
  run(3.0);
  EXPECT_NEAR(copy.position().y, 0.5f, 0.05f)
      << "the copy keeps its own body after the original is gone";
  const auto hit = physics.raycast({5, 5, 0}, {0, -1, 0}, 10);
  ASSERT_TRUE(hit.has_value());
  EXPECT_EQ(hit->object, &copy);
}

// Objects, bodies and colliders coming and going in every order while things move and touch:
// the sanitizers watch the bookkeeping, the checks watch that the world stays consistent.
TEST_F(PhysicsWorld, SurvivesComponentsComingAndGoing) {
  addGround();
  addBox("Gate", {0, 1, 0}, {6, 2, 6}, true);
  std::vector<SceneObject*> things;
  for (int i = 0; i < 12; ++i) {
    SceneObject& o = runtime.createObject("Thing");
    o.setPosition({static_cast<float>(i % 4) - 1.5f, 1.0f + static_cast<float>(i / 4), 0});
    // Every third thing has a second collider on a child, so removing its box leaves a body that
    // still has a shape.
    if (i % 3 == 0) {
      SceneObject& child = runtime.createObject("Part", &o);
      child.setLocalPosition({0, 0.3f, 0});
      child.add<SphereCollider>().radius = 0.3f;
    }
    o.add<BoxCollider>().size = Vec3(0.5f);
    o.add<Rigidbody>();
    o.add<Recorder>();
    things.push_back(&o);
  }
  uint32_t seed = 12345;
  const auto next = [&seed](uint32_t n) {
    // A fixed seed makes the same sequence on each run, so a failure can be repeated. Unsigned
    // overflow wraps by definition, and the shift drops the low bits, which repeat with short
    // periods in this kind of generator.
    seed = seed * 1664525u + 1013904223u;
    return (seed >> 8) % n;
  };
  for (int frame = 0; frame < 600; ++frame) {
    // Objects are not destroyed inside this loop, only their components, so the stored pointers
    // stay valid. The reference is to the object and not to the vector's slot, so the push_back in
    // case 7 does not disturb it.
    SceneObject& o = *things[next(static_cast<uint32_t>(things.size()))];
    switch (next(8)) {
      case 0:
        o.setActive(!o.activeSelf());
        break;
      case 1:
        if (auto* rb = o.get<Rigidbody>()) rb->setKinematic(!rb->isKinematic());
        break;
      case 2:
        if (auto* box = o.get<BoxCollider>()) {
          runtime.destroy(*box);
        } else {
          o.add<BoxCollider>().size = Vec3(0.5f);
        }
        break;
      case 3:
        if (auto* rb = o.get<Rigidbody>()) {
          runtime.destroy(*rb);
        } else {
          o.add<Rigidbody>();
        }
        break;
      case 4:
        // Values in a braced list are evaluated from left to right, so the two draws always fall
        // to x and z in that order and the sequence stays repeatable. Each lies between -3 and 3,
        // over the gate.
        o.setPosition(
            {static_cast<float>(next(7)) - 3.0f, 2.0f, static_cast<float>(next(7)) - 3.0f});
        break;
      case 5:
        if (auto* rb = o.get<Rigidbody>()) rb->setVelocity({0, 5, 0});
        break;
      case 6:
        if (o.get<BoxCollider>())
          o.get<BoxCollider>()->isTrigger = !o.get<BoxCollider>()->isTrigger;
        break;
      case 7:
        things.push_back(&runtime.instantiate(o, {0, 4, 0}, kIdentity));
        break;
    }
    runtime.frame(1.0 / 60.0);
    if (frame % 50 == 0) (void)physics.raycast({0, 10, 0}, {0, -1, 0}, 20);
  }
  std::vector<Rigidbody*> bodies;
  for (const auto& root : runtime.roots()) root->getAllInChildren(bodies);
  // A body left behind by a removed component, or one that was not made again, shows up here as a
  // difference in count.
  EXPECT_EQ(physics.stats().bodies, bodies.size());

  // After the churn, every active thing made solid and dynamic again lands on the ground.
  int n = 0;
  for (const auto& root : runtime.roots()) {
    if (root->name() != "Thing" || !root->activeSelf()) continue;
    auto* box = root->get<BoxCollider>();
    if (!box) box = &root->add<BoxCollider>();
    box->size = Vec3(0.5f);
    box->isTrigger = false;
    auto* rb = root->get<Rigidbody>();
    if (!rb) rb = &root->add<Rigidbody>();
    rb->setKinematic(false);
    rb->setVelocity(Vec3(0.0f));
    // Places them on a grid 2 m apart, ten to a row, starting at z = 10 so that they clear each
    // other and the gate. For n = 23 this gives x = -4, z = 14.
    root->setPosition({static_cast<float>(n % 10) * 2.0f - 10.0f, 3.0f,
                       static_cast<float>(n / 10) * 2.0f + 10.0f});
    root->setRotation(kIdentity);
    ++n;
  }
  run(4.0);
  for (const auto& root : runtime.roots()) {
    if (root->name() != "Thing" || !root->activeSelf()) continue;
    // A 0.5 m box resting flat has its centre at 0.25, and one with the child sphere may lie a
    // little higher. Below 0.1 it has sunk into the ground; above 1.5 it is still hanging in the
    // air after 4 s.
    EXPECT_GT(root->position().y, 0.1f);
    EXPECT_LT(root->position().y, 1.5f);
  }
}

TEST(HullTest, SimplifiedHullKeepsAtMostTheLimitAndTheExtremes) {
  std::vector<btVector3> points;
  // The points lie on an ellipsoid with half axes 2, 1 and 3, so its furthest reach along z is 3.
  for (int i = 0; i < 2000; ++i) {
    const float a = 0.01f * static_cast<float>(i);
    const float b = 0.037f * static_cast<float>(i);
    points.emplace_back(2.0f * std::cos(a) * std::cos(b), 1.0f * std::sin(b),
                        3.0f * std::sin(a) * std::cos(b));
  }
  const auto hull = bullet::simplifiedHull(points, 32);
  EXPECT_LE(hull.size(), 32u);
  EXPECT_GE(hull.size(), 8u);
  float maxZ = 0;
  for (const auto& p : hull) maxZ = std::max(maxZ, p.z());
  // Keeping few points must not shrink the shape: one near the tip at z = 3 has to survive the
  // reduction.
  EXPECT_GT(maxZ, 2.8f);
  EXPECT_EQ(bullet::simplifiedHull(points, 32).size(), hull.size());
}

}  // namespace
}  // namespace physics_test
