#include <cmath>
#include <cstring>

#include "content/vehicle_profiles.hpp"
#include "physics_fixture.hpp"

namespace physics_test {
namespace {

// Loaded on the first call and kept until the process ends, so a reference such as
// profiles().front() stays valid throughout a test.
const std::vector<VehicleProfile>& profiles() {
  static const std::vector<VehicleProfile> all =
      game::content::loadVehicleProfiles(std::string(GATECRASH_CONTENT_DIR) + "/vehicles.json");
  return all;
}

class VehicleWorld : public PhysicsWorld {
 protected:
  SceneObject& addVehicle(const VehicleProfile& profile, const Vec3& at = {0, 0, 0}) {
    SceneObject& car = runtime.createObject(profile.name);
    // Starts the car 0.3 m above the height at which unsprung wheels would touch. A chassis 0.6 m
    // high on 0.35 m wheels gets its centre at 0.3 + 0.35 + 0.3 = 0.95 m. It then drops onto its
    // suspension, which is why tests run for a while before they measure.
    car.setPosition(at + Vec3(0, profile.chassisSize.y * 0.5f + profile.wheelRadius + 0.3f, 0));
    car.add<Rigidbody>();
    car.add<VehicleController>().profile = profile;
    return car;
  }

  // The values stay in force over the following frames, so a test sets them once and then runs.
  void drive(float steer, float throttle, float brake = 0.0f) {
    runtime.input().setAnalog(steer, throttle, brake);
  }
};

TEST_F(VehicleWorld, ProfileFileHoldsSixDistinctVehicles) {
  ASSERT_EQ(profiles().size(), 6u);
  const auto byName = [](const char* name) {
    for (const auto& p : profiles()) {
      // Returns a copy, as the fallback below does: a lambda with a deduced return type needs the
      // same type from both. An unknown name fails the test but lets it carry on with a default
      // profile.
      if (p.name == name) return p;
    }
    ADD_FAILURE() << name;
    return VehicleProfile{};
  };
  EXPECT_LT(byName("Roadster").mass, byName("Hauler").mass / 3.0f);
  EXPECT_GT(byName("Hopper").suspensionTravel, byName("Roadster").suspensionTravel * 2.0f);
}

// At rest, and braking at a standstill, the ray-cast vehicle must neither creep nor jitter,
// whether its chassis is the profile's box or colliders of its own.
TEST_F(VehicleWorld, RestsOnItsWheelsWithoutCreeping) {
  for (bool ownCollider : {false, true}) {
    SCOPED_TRACE(ownCollider ? "own collider" : "profile chassis");
    // Each pass has its own runtime, so the second car does not meet the first and the vehicle
    // count below is 1 both times.
    Runtime rt;
    auto& physics = rt.addSystem(SystemSlot::Physics, std::make_unique<BulletPhysics>());
    rt.createObject("Ground").add<MeshCollider>().mesh = groundMesh(100.0f, 8);
    const VehicleProfile& p = profiles().front();
    SceneObject& car = rt.createObject("Car");
    car.setPosition({0, 1.5f, 0});
    if (ownCollider) car.add<BoxCollider>().size = p.chassisSize;
    car.add<Rigidbody>();
    car.add<VehicleController>().profile = p;
    rt.runFor(2.0);
    // Measured after two seconds of settling. The later comparison then spans two seconds without
    // input and two with the brake on, so creep in either phase shows.
    const Vec3 settled = car.position();
    rt.runFor(2.0);
    rt.input().setAnalog(0, 0, 1);
    rt.runFor(2.0);
    EXPECT_LT(glm::length(car.position() - settled), 0.01f);
    // The vertical velocity holds the suspension's push for the next substep; only the
    // pose and the ground speed say whether the car creeps.
    EXPECT_LT(std::abs(car.get<VehicleController>()->speed()), 0.01f);
    const auto& wheels = car.get<VehicleController>()->wheels();
    ASSERT_EQ(wheels.size(), 4u);
    for (const WheelPose& w : wheels) EXPECT_TRUE(w.grounded);
    EXPECT_LT(wheels[0].localPosition.x, 0.0f) << "front left";
    EXPECT_GT(wheels[0].localPosition.z, 0.0f) << "front left";
    EXPECT_GT(wheels[3].localPosition.x, 0.0f) << "rear right";
    // The absolute value is needed because a quaternion and its negative describe the same
    // rotation.
    EXPECT_GT(std::abs(glm::dot(wheels[1].localRotation, kIdentity)), 0.999f)
        << "upright, unsteered";
    EXPECT_NEAR(wheels[2].radius, p.wheelRadius, 1e-6f);
    EXPECT_EQ(physics.stats().vehicles, 1u);
    // The ray starts 3 m above the car's centre and points down, so it must meet the chassis
    // before the ground.
    const auto down = physics.raycast(settled + Vec3(0, 3, 0), {0, -1, 0}, 10);
    ASSERT_TRUE(down.has_value());
    EXPECT_EQ(down->object, &car) << "the chassis is solid";
  }
}

TEST_F(VehicleWorld, SteeringRightTurnsTowardPositiveX) {
  addGround();
  SceneObject& car = addVehicle(profiles().front());
  run(1.0);
  drive(0, 1);
  run(1.0);
  // The throttle is released as the steering goes to full right, so the car turns while coasting
  // from the speed gained in the second before.
  drive(1, 0);
  run(0.5);
  // A forward x above 0.2 means a turn of at least about 11.5 degrees, and a positive z means less
  // than 90.
  EXPECT_GT(car.forward().x, 0.2f);
  EXPECT_GT(car.forward().z, 0.0f);
}

// Driving straight from rest, side impulses are often exactly zero; the tyres must still
// limit how much engine force reaches the ground in every frame.
TEST_F(VehicleWorld, TyreGripLimitsAStandingStart) {
  addGround(2000.0f);
  VehicleProfile p = profiles().front();
  // Raises the engine force so far that the tyres, not the engine, decide the acceleration. The
  // higher top speed keeps that limit out of the way as well.
  p.engineForce = 200000.0f;
  p.topSpeed = 200.0f;
  SceneObject& car = addVehicle(p);
  run(1.0);
  drive(0, 1);
  float last = 0, peak = 0;
  for (int i = 0; i < 60; ++i) {
    run(1.0 / 60.0);
    const float v = car.get<VehicleController>()->speed();
    // Keeps the largest gain in speed over one frame, since an average over the second would hide
    // a single bad frame.
    peak = std::max(peak, v - last);
    last = v;
  }
  // The friction model lets forward force reach twice grip times the load on a wheel.
  const float limit = 2.0f * p.grip * 9.81f / 60.0f;
  // With a grip of 2 the limit is 2 * 2 * 9.81 / 60 = 0.654 m/s a frame, and the extra 5 % allows
  // up to about 0.687. The speed check after it makes sure the car did not pass merely by standing
  // still.
  EXPECT_LT(peak, limit * 1.05f) << "a frame where the engine pushed past the tyres";
  EXPECT_GT(last, 15.0f);
  EXPECT_GT(car.up().y, 0.95f);
}

TEST_F(VehicleWorld, EveryProfileDrivesStraightForAHundredMetres) {
  for (const VehicleProfile& p : profiles()) {
    SCOPED_TRACE(p.name);
    Runtime rt;
    auto& physics = rt.addSystem(SystemSlot::Physics, std::make_unique<BulletPhysics>());
    (void)physics;
    SceneObject& ground = rt.createObject("Ground");
    ground.add<MeshCollider>().mesh = groundMesh(600.0f, 24);
    SceneObject& car = rt.createObject(p.name);
    car.setPosition({0, p.chassisSize.y * 0.5f + p.wheelRadius + 0.3f, -250});
    car.add<Rigidbody>();
    auto& vc = car.add<VehicleController>();
    vc.profile = p;
    rt.runFor(1.0);
    rt.input().setAnalog(0, 1, 0);
    double t = 0;
    // From z = -250 to -150 is the hundred metres. The time bound ends the loop for a car that
    // never arrives, which then fails the checks below.
    while (car.position().z < -150 && t < 20) {
      rt.runFor(0.1);
      t += 0.1;
      // Checked at every step, because a car that tips and recovers would look fine at the end. A
      // failure leaves the whole test, so later profiles are not tried.
      ASSERT_GT(car.up().y, 0.95f) << "at " << t << " s";
    }
    EXPECT_GE(car.position().z, -150.0f);
    EXPECT_LT(t, 12.0) << "too slow to cover 100 m";
    EXPECT_LT(std::abs(car.position().x), 1.0f) << "pulls to one side";
    EXPECT_GT(vc.speed(), 10.0f);
  }
}

// A full-lock turn at top speed on flat ground must not roll any vehicle over.
TEST_F(VehicleWorld, NoProfileTipsOverInAFullLockTurnAtTopSpeed) {
  for (const VehicleProfile& p : profiles()) {
    for (float side : {1.0f, -1.0f}) {
      SCOPED_TRACE(p.name + (side > 0 ? " right" : " left"));
      Runtime rt;
      rt.addSystem(SystemSlot::Physics, std::make_unique<BulletPhysics>());
      SceneObject& ground = rt.createObject("Ground");
      ground.add<MeshCollider>().mesh = groundMesh(2000.0f, 20);
      SceneObject& car = rt.createObject(p.name);
      car.setPosition({0, p.chassisSize.y * 0.5f + p.wheelRadius + 0.3f, -900});
      car.add<Rigidbody>();
      auto& vc = car.add<VehicleController>();
      vc.profile = p;
      rt.runFor(1.0);
      rt.input().setAnalog(0, 1, 0);
      // Stops at 97 % of top speed, a little above the 95 % checked next, as the last stretch can
      // take long to gain. A car that cannot get there gives up after 30 seconds and fails that
      // check.
      for (double t = 0; t < 30 && vc.speed() < p.topSpeed * 0.97f; t += 0.1) rt.runFor(0.1);
      EXPECT_GT(vc.speed(), p.topSpeed * 0.95f);
      // The throttle stays fully open during the turn, which lasts 80 steps of 0.05 s, or 4
      // seconds.
      rt.input().setAnalog(side, 1, 0);
      float lowestUp = 1.0f;
      for (int i = 0; i < 80; ++i) {
        rt.runFor(0.05);
        lowestUp = std::min(lowestUp, car.up().y);
      }
      // An up.y of 0.8 is a lean of about 37 degrees. The lowest value of the whole turn is used,
      // so a brief lift counts too.
      EXPECT_GT(lowestUp, 0.8f);
      // Multiplying by side makes the expected x positive for left and right turns alike.
      EXPECT_GT(side * car.forward().x, 0.2f) << "it did turn";
    }
  }
}

TEST_F(VehicleWorld, EveryProfileTakesTheStandardRampAndLandsOnItsWheels) {
  for (const VehicleProfile& p : profiles()) {
    SCOPED_TRACE(p.name);
    Runtime rt;
    rt.addSystem(SystemSlot::Physics, std::make_unique<BulletPhysics>());
    SceneObject& ground = rt.createObject("Ground");
    ground.add<MeshCollider>().mesh = groundMesh(600.0f, 24);
    // The course's standard kicker: 2 m high over 10 m, 8 m wide.
    SceneObject& ramp = rt.createObject("Ramp");
    ramp.add<MeshCollider>().mesh = rampMesh(8.0f, 10.0f, 2.0f);
    SceneObject& car = rt.createObject(p.name);
    car.setPosition({0, p.chassisSize.y * 0.5f + p.wheelRadius + 0.3f, -60});
    car.add<Rigidbody>();
    auto& vc = car.add<VehicleController>();
    vc.profile = p;
    rt.runFor(1.0);
    rt.input().setAnalog(0, 1, 0);
    float highest = 0;
    bool airborne = false;
    // Runs in short steps because the flight is brief: the height and the wheel contacts have to
    // be sampled while the car is in the air.
    for (double t = 0; t < 20 && car.position().z < 60; t += 0.05) {
      rt.runFor(0.05);
      highest = std::max(highest, car.position().y);
      bool anyDown = false;
      for (const WheelPose& w : vc.wheels()) anyDown |= w.grounded;
      // Counts only when no wheel touches and the car is beyond z = 10, so a hop on the way to the
      // ramp is not taken for the jump.
      airborne |= !anyDown && car.position().z > 10;
    }
    EXPECT_GT(car.position().z, 60.0f);
    EXPECT_TRUE(airborne) << "left the ramp";
    EXPECT_GT(highest, 2.0f);
    // Four seconds of braking let the car come down and settle before its attitude and wheel
    // contacts are judged.
    rt.input().setAnalog(0, 0, 1);
    rt.runFor(4.0);
    EXPECT_GT(car.up().y, 0.95f) << "on its wheels after landing";
    int grounded = 0;
    for (const WheelPose& w : vc.wheels()) grounded += w.grounded ? 1 : 0;
    EXPECT_EQ(grounded, 4);
  }
}

TEST_F(VehicleWorld, EntersAThinTriggerAtSixtyMetresASecond) {
  addGround(2000.0f);
  // At 60 m/s the car moves 1 m in a sixtieth of a second, five times the gate's thickness of 0.2
  // m, so testing only the car's centre at each frame could miss the gate.
  SceneObject& gate = addBox("Gate", {0, 1.5f, 40}, {10, 3, 0.2f}, true);
  auto& gateLog = gate.add<Recorder>();
  VehicleProfile p = profiles().front();
  // Lifts the top speed above the 60 m/s set below, so the profile's limit does not come into
  // play.
  p.topSpeed = 70;
  SceneObject& car = addVehicle(p);
  auto& carLog = car.add<Recorder>();
  run(1.0);
  car.get<Rigidbody>()->setVelocity({0, 0, 60});
  drive(0, 1);
  run(1.0);
  EXPECT_GT(car.position().z, 50.0f);
  // Comparing whole lists also catches a second report of the same entry.
  EXPECT_EQ(gateLog.triggers, (std::vector<std::string>{p.name}));
  EXPECT_EQ(carLog.triggers, (std::vector<std::string>{"Gate"}));
}

TEST_F(VehicleWorld, StopsAtAWallHitAtSixtyMetresASecond) {
  addGround(2000.0f);
  addBox("Wall", {0, 2, 40}, {20, 4, 1});
  VehicleProfile p = profiles().front();
  p.topSpeed = 70;
  // Nothing slows it on the way, so it meets the wall at the speed it was given.
  p.drag = 0.0f;
  p.engineBraking = 0.0f;
  SceneObject& car = addVehicle(p);
  auto& log = car.add<Recorder>();
  run(1.0);
  car.get<Rigidbody>()->setVelocity({0, 0, 60});
  run(2.0);
  EXPECT_LT(car.position().z, 40.0f) << "did not pass through";
  ASSERT_FALSE(log.collisions.empty());
  EXPECT_EQ(log.collidedWith[0], "Wall");
  EXPECT_NEAR(glm::length(log.collisions[0].relativeVelocity), 60.0f, 3.0f);
}

TEST_F(VehicleWorld, DisabledControllerRollsFreelyAndKinematicBodyHoldsStill) {
  addGround(1000.0f);
  SceneObject& car = addVehicle(profiles().front());
  auto& vc = *car.get<VehicleController>();
  run(1.0);
  drive(0, 1);
  run(3.0);
  const float speed = vc.speed();
  // The checks after this are relative to the speed reached, and they would say little about a car
  // that had barely moved.
  ASSERT_GT(speed, 10.0f);

  vc.setEnabled(false);
  drive(1, 1);  // ignored while disabled
  const Vec3 heading = car.forward();
  run(1.0);
  EXPECT_LT(vc.speed(), speed + 0.01f) << "no engine force";
  EXPECT_GT(vc.speed(), speed * 0.9f) << "rolls on";
  EXPECT_NEAR(glm::dot(car.forward(), heading), 1.0f, 1e-3f) << "no steering";

  // The car is still rolling at this moment, so the body has to hold its place despite the speed
  // it had. The comparison below is exact, without a tolerance.
  car.get<Rigidbody>()->setKinematic(true);
  const Vec3 held = car.position();
  run(1.0);
  EXPECT_EQ(car.position(), held);

  vc.setEnabled(true);
  car.get<Rigidbody>()->setKinematic(false);
  drive(0, 1);
  run(1.0);
  EXPECT_GT(car.position().z, held.z + 1.0f) << "drives again";
}

TEST_F(VehicleWorld, ReversesSlowerThanItDrivesAndBrakesToAStop) {
  addGround(1000.0f);
  const VehicleProfile& p = profiles().front();
  SceneObject& car = addVehicle(p);
  auto& vc = *car.get<VehicleController>();
  run(1.0);
  drive(0, -1);
  run(8.0);
  // Reverse speed is negative and is limited to topSpeed * reverseRatio. With 30 and 0.3 that is 9
  // m/s, and the two checks accept from -7.2 to -9.45.
  EXPECT_LT(vc.speed(), -0.8f * p.topSpeed * p.reverseRatio);
  EXPECT_GT(vc.speed(), -1.05f * p.topSpeed * p.reverseRatio);
  EXPECT_LT(car.position().z, -20.0f);

  drive(0, 1);  // pressing forward while rolling back brakes first
  run(3.0);
  EXPECT_GT(vc.speed(), 1.0f);
  drive(0, 0, 1);
  run(4.0);
  EXPECT_NEAR(vc.speed(), 0.0f, 0.05f);
}

// A vehicle on a long flat ground, settled on its wheels, driven a frame at a time.
class DrivingCase {
 public:
  explicit DrivingCase(const VehicleProfile& p) {
    rt_.addSystem(SystemSlot::Physics, std::make_unique<BulletPhysics>());
    rt_.createObject("Ground").add<MeshCollider>().mesh = groundMesh(1600.0f, 32);
    car_ = &rt_.createObject(p.name);
    car_->setPosition({0, p.chassisSize.y * 0.5f + p.wheelRadius + 0.3f, -700});
    car_->add<Rigidbody>();
    car_->add<VehicleController>().profile = p;
    rt_.runFor(1.0);
  }
  SceneObject& car() { return *car_; }
  float speed() const { return car_->get<VehicleController>()->speed(); }
  float heading() const { return glm::degrees(std::atan2(car_->forward().x, car_->forward().z)); }
  // Frames with the throttle open while below `hold` m/s, released above it.
  void frames(int n, float hold, float steer = 0.0f) {
    for (int i = 0; i < n; ++i) {
      rt_.input().setAnalog(steer, speed() < hold ? 1.0f : 0.0f, 0.0f);
      rt_.frame(1.0 / 60.0);
    }
  }
  void reach(float speed) {
    for (int i = 0; i < 60 * 60 && this->speed() < speed; ++i) frames(1, speed + 1.0f);
  }
  void key(Key k, bool down) { rt_.input().setKey(k, down); }

 private:
  Runtime rt_;
  SceneObject* car_ = nullptr;
};

// How each vehicle answers a player of arcade racers, in the ranges that make it feel right:
//  - off the throttle from 20 m/s the engine and the air slow it by 1.5 to 4.5 m/s²;
//  - a 0.2 s tap of Right at 23 m/s turns it by 0.5 to 4 degrees and moves it at most 1.5 m
//    sideways within the second (half a lane of a 10 m road, not over the kerb);
//  - 0.6 s of full lock with the handbrake at 15 m/s turns it at least twice as far as without,
//    25 to 120 degrees, its rear sliding out by at least 4 degrees.
TEST(VehicleHandling, EveryVehicleCoastsTurnsInAndSlidesOnTheHandbrake) {
  for (const VehicleProfile& p : profiles()) {
    SCOPED_TRACE(p.name);
    {
      DrivingCase c(p);
      c.reach(20.5f);
      while (c.speed() > 20.0f) c.frames(1, 0.0f);
      c.frames(120, 0.0f);
      const float coasting = (20.0f - c.speed()) / 2.0f;
      EXPECT_GE(coasting, 1.5f);
      EXPECT_LE(coasting, 4.5f);
    }
    {
      DrivingCase c(p);
      c.reach(23.0f);
      c.frames(60, 23.0f);
      const Vec3 start = c.car().position();
      const Vec3 side = glm::normalize(glm::cross(kUp, c.car().forward()));
      const float heading = c.heading();
      c.key(Key::Right, true);
      c.frames(12, 23.0f);
      c.key(Key::Right, false);
      c.frames(48, 23.0f);
      const float turned = deltaAngle(heading, c.heading());
      const float offset = glm::dot(c.car().position() - start, side);
      EXPECT_GE(turned, 0.5f);
      EXPECT_LE(turned, 4.0f);
      EXPECT_LE(std::abs(offset), 1.5f);
    }
    float turned[2] = {0.0f, 0.0f};
    float slide = 0.0f;
    for (int handbrake = 0; handbrake < 2; ++handbrake) {
      DrivingCase c(p);
      c.reach(15.0f);
      const float heading = c.heading();
      c.key(Key::Handbrake, handbrake == 1);
      for (int i = 0; i < 36; ++i) {
        c.frames(1, 0.0f, 1.0f);
        const Vec3 v = c.car().get<Rigidbody>()->velocity();
        const float travel = glm::degrees(std::atan2(v.x, v.z));
        if (handbrake) slide = std::max(slide, std::abs(deltaAngle(travel, c.heading())));
      }
      turned[handbrake] = deltaAngle(heading, c.heading());
    }
    EXPECT_GE(turned[1], 2.0f * turned[0]);
    EXPECT_GE(turned[1], 25.0f);
    EXPECT_LE(turned[1], 120.0f);
    EXPECT_GE(slide, 4.0f);
  }
}

// Every way the controller and its body can come and go, in turn; the vehicle drives after.
TEST_F(VehicleWorld, SurvivesControllerAndBodyComingAndGoing) {
  addGround(1000.0f);
  SceneObject& car = addVehicle(profiles().front());
  const auto step = [&] { run(0.25); };
  drive(0, 1);
  step();
  car.get<VehicleController>()->setEnabled(false);
  step();
  car.setActive(false);
  step();
  car.setActive(true);
  step();
  car.get<VehicleController>()->setEnabled(true);
  step();
  // The body goes while the controller on the same object is still enabled, so for one step the
  // controller has nothing to drive. The new body added next must be picked up again.
  runtime.destroy(*car.get<Rigidbody>());
  step();
  car.add<Rigidbody>();
  step();
  // Now the controller is destroyed while it is disabled and its object inactive, the other state
  // in which its vehicle has to be given up.
  car.get<VehicleController>()->setEnabled(false);
  car.setActive(false);
  runtime.destroy(*car.get<VehicleController>());
  step();
  car.setActive(true);
  // The car has moved during the steps above, so it is put back upright near the origin before the
  // final drive.
  car.setPosition({0, 1.5f, 0});
  car.setRotation(kIdentity);
  step();
  // The body is still there, but without a controller no vehicle may remain in the physics system.
  EXPECT_EQ(physics.stats().vehicles, 0u);
  car.add<VehicleController>().profile = profiles()[1];
  // The copy starts 10 m to the side so that the two cars do not touch. The throttle set at the
  // start of the test is still on and drives both.
  SceneObject& copy = runtime.instantiate(car, {10, 2, 0}, kIdentity);
  run(3.0);
  EXPECT_EQ(physics.stats().vehicles, 2u);
  EXPECT_GT(car.position().z, 5.0f);
  EXPECT_GT(copy.position().z, 5.0f);
  // The test gave the new body no mass, so this value can only come from the controller's profile.
  EXPECT_FLOAT_EQ(car.get<Rigidbody>()->mass, profiles()[1].mass);
}

TEST_F(VehicleWorld, InputGateHidesDrivingInput) {
  addGround();
  SceneObject& panel = runtime.createObject("Controls");
  SceneObject& car = addVehicle(profiles().front());
  car.get<VehicleController>()->inputGate = Ref<SceneObject>(panel);
  run(1.0);
  // The panel is hidden before the throttle is set. The same throttle is never sent again, so the
  // car must start by itself once the panel returns.
  panel.setActive(false);
  drive(0, 1);
  const Vec3 start = car.position();
  run(1.0);
  EXPECT_LT(glm::length(car.position() - start), 0.05f);
  panel.setActive(true);
  run(1.0);
  EXPECT_GT(car.position().z, start.z + 1.0f);
}

// Lying on its roof or its side, nearly still, a vehicle stands up again after two seconds
// near where it lay and facing the way it faced: lifted, turned over and set down within about
// half a second, seen on the way; with no righting delay it stays lying.
TEST_F(VehicleWorld, StandsBackOnItsWheelsAfterLyingOverForTwoSeconds) {
  const VehicleProfile& base = profiles().front();
  struct Case {
    const char* name;
    float roll;
    float height;  // of its centre as it is put down
    float delay;
  };
  // On its side it stays lying only with its centre of mass in the middle of the box.
  const Case cases[] = {{"roof", 180, base.chassisSize.y * 0.5f, 2.0f},
                        {"side", 90, base.chassisSize.x * 0.5f, 2.0f},
                        {"roof, no righting", 180, base.chassisSize.y * 0.5f, 0.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Runtime rt;
    rt.addSystem(SystemSlot::Physics, std::make_unique<BulletPhysics>());
    rt.createObject("Ground").add<MeshCollider>().mesh = groundMesh(100.0f, 8);
    VehicleProfile p = base;
    p.rightingDelay = c.delay;
    if (c.roll == 90) p.centerOfMass = Vec3(0.0f);
    SceneObject& car = rt.createObject("Car");
    car.setPosition({5, c.height + 0.05f, -3});
    car.setEulerAngles({0, 30, c.roll});
    car.add<Rigidbody>();
    car.add<VehicleController>().profile = p;
    rt.runFor(1.5);
    ASSERT_LT(car.up().y, 0.5f) << "it lies over";
    EXPECT_EQ(rt.trace().count("vehicle.righted"), 0u) << "not before two seconds";
    const Vec3 lay = car.position();
    const float heading = std::atan2(car.forward().x, car.forward().z);
    double movedAt = -1.0, standingAt = -1.0;
    float highest = lay.y;
    bool halfway = false;
    for (int i = 0; i < 120; ++i) {
      rt.frame(1.0 / 60.0);
      if (movedAt < 0.0 && glm::length(car.position() - lay) > 0.05f) movedAt = rt.clock().time();
      if (standingAt < 0.0 && rt.trace().count("vehicle.righted")) standingAt = rt.clock().time();
      highest = std::max(highest, car.position().y);
      halfway |= car.up().y > 0.3f && car.up().y < 0.8f;
    }
    if (c.delay == 0.0f) {
      EXPECT_LT(car.up().y, 0.5f);
      EXPECT_EQ(rt.trace().count("vehicle.righted"), 0u);
      continue;
    }
    EXPECT_GT(car.up().y, 0.99f);
    EXPECT_EQ(rt.trace().count("vehicle.righted", {{"path", "Car"}}), 1u);
    ASSERT_GT(movedAt, 0.0);
    EXPECT_NEAR(standingAt - movedAt, p.rightingTime, 0.1) << "about half a second";
    EXPECT_GT(highest, lay.y + 0.5f) << "lifted";
    EXPECT_TRUE(halfway) << "turned over in sight";
    EXPECT_LT(glm::length(Vec2(car.position().x - lay.x, car.position().z - lay.z)), 0.5f);
    EXPECT_NEAR(std::atan2(car.forward().x, car.forward().z), heading, 0.02f);
    for (const WheelPose& w : car.get<VehicleController>()->wheels()) EXPECT_TRUE(w.grounded);
  }
}

// Where the vehicle would stand up into something (a cone beside it, a wall), it is set down on
// the nearest clear spot instead.
TEST_F(VehicleWorld, StandsUpOnAClearSpotBesideAnObstacle) {
  addGround(100.0f);
  VehicleProfile p = profiles().front();
  p.centerOfMass = Vec3(0.0f);
  SceneObject& car = runtime.createObject("Car");
  car.setPosition({0, p.chassisSize.x * 0.5f + 0.05f, 0});
  car.setEulerAngles({0, 0, 90});
  car.add<Rigidbody>();
  car.add<VehicleController>().profile = p;
  // Just beside the roof of the lying car, where the upright body would reach.
  SceneObject& cone = addBox("Cone", {-0.9f, 0.55f, 0}, {0.5f, 1.1f, 0.5f});
  cone.add<Rigidbody>().mass = 5.0f;
  run(1.0);
  const Vec3 coneAt = cone.position();
  ASSERT_LT(car.up().y, 0.5f);
  run(3.0);
  ASSERT_EQ(runtime.trace().count("vehicle.righted"), 1u);
  EXPECT_GT(car.up().y, 0.99f);
  const Vec3 gap = car.position() - cone.position();
  EXPECT_GT(std::abs(gap.x), p.chassisSize.x * 0.5f + 0.25f) << "not inside the cone";
  EXPECT_LT(glm::length(cone.position() - coneAt), 0.1f) << "nor shoving it aside";
  EXPECT_LT(glm::length(Vec2(gap.x, gap.z)), 5.0f) << "nearby";
}

// Plays a fixed 30-second script of ramp jump, props, steering, handbrake, reverse and brake in a
// fresh runtime, and returns the positions seen. Input depends on the frame number alone, never on
// real time, so two calls differ only if the simulation does.
std::vector<Vec3> scriptedRun() {
  Runtime rt;
  rt.addSystem(SystemSlot::Physics, std::make_unique<BulletPhysics>());
  SceneObject& ground = rt.createObject("Ground");
  ground.add<MeshCollider>().mesh = groundMesh(800.0f, 32);
  SceneObject& ramp = rt.createObject("Ramp");
  ramp.setPosition({0, 0, 40});
  ramp.add<MeshCollider>().mesh = rampMesh(8, 10, 2);
  for (int i = 0; i < 6; ++i) {
    SceneObject& prop = rt.createObject("Prop");
    // Stacks the props in two rows of three. For i = 4 the remainder 1 gives x = 0 and the integer
    // quotient 1 gives y = 1.5, the middle of the upper row.
    prop.setPosition(
        {static_cast<float>(i % 3) * 1.5f - 1.5f, 0.5f + static_cast<float>(i / 3), 80});
    prop.add<BoxCollider>();
    prop.add<Rigidbody>().mass = 20;
  }
  SceneObject& car = rt.createObject("Car");
  car.setPosition({0, 1.2f, 0});
  car.add<Rigidbody>();
  car.add<VehicleController>().profile = profiles()[4];
  std::vector<Vec3> trail;
  for (int frame = 0; frame < 30 * 60; ++frame) {
    const float t = static_cast<float>(frame) / 60.0f;
    const float steer = t < 8 ? 0.0f : std::sin(t * 0.7f);
    const float throttle = t < 20 ? 1.0f : -0.5f;
    rt.input().setAnalog(steer, throttle, t > 26 ? 1.0f : 0.0f);
    rt.input().setKey(Key::Handbrake, t > 14 && t < 15);
    rt.frame(1.0 / 60.0);
    // The 1800 frames give 60 samples, at frames 0, 30 and so on up to 1770.
    if (frame % 30 == 0) trail.push_back(car.position());
  }
  trail.push_back(car.position());
  // Adds where each root object ended, so a difference in the props is caught even if the car's
  // path agrees.
  for (const auto& root : rt.roots()) trail.push_back(root->position());
  return trail;
}

TEST(VehicleDeterminism, SameInputGivesBitIdenticalPositions) {
  const std::vector<Vec3> first = scriptedRun();
  const std::vector<Vec3> second = scriptedRun();
  ASSERT_EQ(first.size(), second.size());
  for (size_t i = 0; i < first.size(); ++i) {
    // Compares bytes rather than values, so even 0 and -0 count as different.
    EXPECT_EQ(std::memcmp(&first[i], &second[i], sizeof(Vec3)), 0) << "sample " << i;
  }
  // Index 60 follows the 60 samples taken in the loop, so it is the car's position after the last
  // frame.
  EXPECT_GT(glm::length(first[60]), 50.0f) << "the car went somewhere";
}

}  // namespace
}  // namespace physics_test
