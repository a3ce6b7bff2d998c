/*
 * Checks the arithmetic of driving by calling the engine's functions directly, without a physics
 * world. A profile, the driver's input, a speed and a time step go in, and commands for four
 * wheels or a single result come out; wheels 0 and 1 are the front pair, 2 and 3 the rear. What
 * carries over between steps, such as the current steering or the time spent lying over, is passed
 * in as an argument, so the tests share no state. Each test adjusts its own copy of the profile.
 */
#include "engine/physics/driving_model.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace physics_test {
namespace {

using engine::DrivingInput;
using engine::VehicleProfile;

// Round numbers: a rear-driven 1000 kg car with 4000 N of engine and 8000 N of brakes.
VehicleProfile testProfile() {
  // Fields not set here keep the defaults of VehicleProfile, and the expected values rest on them
  // too: grip 2.0, rolling resistance and engine braking, for example. Changing such a default
  // changes the numbers below.
  VehicleProfile p;
  p.mass = 1000.0f;
  p.engineForce = 4000.0f;
  p.brakeForce = 8000.0f;
  p.topSpeed = 30.0f;
  return p;
}

// Brakes are expected as impulses, force times this step, while engine force stays in newtons.
constexpr float kStep = 0.01f;
// Each wheel's share of the brakes in one step: 8000 N / 4 * 0.01 s.
constexpr float kFullBrake = 20.0f;
// 1000 kg * 0.15 m/s² / 4 * 0.01 s.
constexpr float kRolling = 0.375f;
// Off the throttle, each driven wheel: 1000 kg * 2 m/s² / 2 * 0.01 s.
constexpr float kEngineBrake = 10.0f;

// From -1 to 1; a negative value asks for reverse.
DrivingInput throttle(float t) {
  DrivingInput in;
  in.throttle = t;
  return in;
}

// Brake demands on a wheel do not add up: the largest wins. At a standstill the hold asks for 10,
// so a front wheel gets 10 and not 10.375, while a rear wheel gets 10.375 because rolling
// resistance and engine braking together exceed the hold. A full pedal likewise gives 20, and the
// handbrake 40 on the rear.
TEST(DrivingModel, ThrottleBrakeReverseAndHoldPerWheel) {
  DrivingInput handbrake;
  handbrake.handbrake = true;
  DrivingInput pedal;
  pedal.brake = 1.0f;
  struct Case {
    const char* name;
    DrivingInput in;
    // When false, the driver's input, the hold and engine braking drop out, and rolling resistance
    // is what remains.
    bool live;
    // Signed, in m/s along the car: negative is rolling backward, which decides whether a throttle
    // drives or brakes.
    float speed;
    void (*tune)(VehicleProfile&);
    float rearEngine;  // the front wheels of a rear-driven car get none
    float frontBrake;
    float rearBrake;
    float rearGrip;
  };
  const auto none = [](VehicleProfile&) {};
  // Full throttle shares 4000 N between two rear wheels, 2000 each. At 28.5 of 30 m/s half of that
  // is left, 1000, and at 30 none. Reverse has half the forward force, so -1000 a wheel. At 0.4
  // m/s forward, reverse already drives, and at 2.0 it brakes, until reverseSwitchSpeed is raised
  // to 3.
  const Case cases[] = {
      {"throttle at rest drives", throttle(1), true, 0.0f, none, 2000.0f, kRolling, kRolling, 2.0f},
      {"half throttle, half force", throttle(0.5f), true, 10.0f, none, 1000.0f, kRolling, kRolling,
       2.0f},
      {"force fades near top speed", throttle(1), true, 28.5f, none, 1000.0f, kRolling, kRolling,
       2.0f},
      {"none at top speed", throttle(1), true, 30.0f, none, 0.0f, kRolling, kRolling, 2.0f},
      {"throttle rolling backward brakes", throttle(1), true, -2.0f, none, 0.0f, kFullBrake,
       kFullBrake, 2.0f},
      {"reverse at rest drives backward", throttle(-1), true, 0.0f, none, -1000.0f, kRolling,
       kRolling, 2.0f},
      {"reverse just below the switch", throttle(-1), true, 0.4f, none, -1000.0f, kRolling,
       kRolling, 2.0f},
      {"reverse rolling forward brakes", throttle(-1), true, 2.0f, none, 0.0f, kFullBrake,
       kFullBrake, 2.0f},
      {"reverse fades near its top speed", throttle(-1), true, -13.5f, none, -500.0f, kRolling,
       kRolling, 2.0f},
      {"standstill holds", DrivingInput{}, true, 0.1f, none, 0.0f, 10.0f, kRolling + kEngineBrake,
       2.0f},
      {"rolling off the throttle: the engine brakes", DrivingInput{}, true, 5.0f, none, 0.0f,
       kRolling, kRolling + kEngineBrake, 2.0f},
      {"no engine braking", DrivingInput{}, true, 5.0f,
       [](VehicleProfile& p) { p.engineBraking = 0.0f; }, 0.0f, kRolling, kRolling, 2.0f},
      {"off: input ignored, no hold", throttle(1), false, 0.0f, none, 0.0f, kRolling, kRolling,
       2.0f},
      {"brake pedal", pedal, true, 10.0f, none, 0.0f, kFullBrake, kFullBrake, 2.0f},
      {"handbrake locks the rear", handbrake, true, 10.0f, none, 0.0f, kRolling, 40.0f, 0.6f},
      {"off: no handbrake", handbrake, false, 10.0f, none, 0.0f, kRolling, kRolling, 2.0f},
      {"no rolling resistance", DrivingInput{}, false, 5.0f,
       [](VehicleProfile& p) { p.rollingResistance = 0.0f; }, 0.0f, 0.0f, 0.0f, 2.0f},
      {"firmer hold", DrivingInput{}, true, 0.0f, [](VehicleProfile& p) { p.holdBrake = 1.0f; },
       0.0f, kFullBrake, kFullBrake, 2.0f},
      {"half throttle: no engine braking", throttle(0.5f), true, 10.0f, none, 1000.0f, kRolling,
       kRolling, 2.0f},
      {"later reverse switch", throttle(-1), true, 2.0f,
       [](VehicleProfile& p) { p.reverseSwitchSpeed = 3.0f; }, -1000.0f, kRolling, kRolling, 2.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    VehicleProfile p = testProfile();
    c.tune(p);
    const engine::WheelCommands w = engine::driveWheels(p, c.in, c.live, c.speed, kStep);
    // The front wheels keep the profile's grip in the handbrake cases too, as it acts on the rear.
    for (int i = 0; i < 2; ++i) {
      EXPECT_FLOAT_EQ(w[i].engineForce, 0.0f);
      EXPECT_FLOAT_EQ(w[i].brake, c.frontBrake);
      EXPECT_FLOAT_EQ(w[i].grip, p.grip);
    }
    for (int i = 2; i < 4; ++i) {
      EXPECT_FLOAT_EQ(w[i].engineForce, c.rearEngine);
      EXPECT_FLOAT_EQ(w[i].brake, c.rearBrake);
      EXPECT_FLOAT_EQ(w[i].grip, c.rearGrip);
    }
  }
}

// The total stays at 4000 N: 1000 on each of four wheels, or 2000 on each front wheel. Engine
// braking moves with the drive, from the rear wheels to the front.
TEST(DrivingModel, TheDriveSharesTheForce) {
  VehicleProfile p = testProfile();
  p.drive = VehicleProfile::Drive::All;
  engine::WheelCommands w = engine::driveWheels(p, throttle(1), true, 0.0f, kStep);
  for (const auto& wheel : w) EXPECT_FLOAT_EQ(wheel.engineForce, 1000.0f);
  p.drive = VehicleProfile::Drive::Front;
  w = engine::driveWheels(p, throttle(1), true, 0.0f, kStep);
  EXPECT_FLOAT_EQ(w[0].engineForce, 2000.0f);
  EXPECT_FLOAT_EQ(w[3].engineForce, 0.0f);
  w = engine::driveWheels(p, DrivingInput{}, true, 10.0f, kStep);
  EXPECT_FLOAT_EQ(w[0].brake, kRolling + kEngineBrake) << "the engine brakes the wheels it drives";
  EXPECT_FLOAT_EQ(w[3].brake, kRolling);
}

// Full lock while slow; fast, the widest angle asks for the profile's cornering acceleration
// (v² tan(a) / L) and no more, the same either way; the handbrake lets the wheels turn further.
TEST(DrivingModel, FrontWheelsSteerNarrowerAsTheSpeedGrows) {
  VehicleProfile p = testProfile();
  p.cornering = 12.0f;
  DrivingInput right;
  right.steer = 2.0f;  // beyond full lock
  engine::WheelCommands w = engine::driveWheels(p, right, true, 0.0f, kStep);
  EXPECT_FLOAT_EQ(w[0].steering, p.steering);
  EXPECT_FLOAT_EQ(w[1].steering, p.steering);
  EXPECT_FLOAT_EQ(w[2].steering, 0.0f);
  EXPECT_FLOAT_EQ(engine::steeringLimit(p, 3.0f), p.steering);
  // At 20 m/s the limit follows from tan(a) = 12 L / 400, and at 10 m/s from 12 L / 100. The speed
  // is squared, so -20 gives the same angle as 20.
  for (float speed : {10.0f, 20.0f, -20.0f, 40.0f}) {
    SCOPED_TRACE(speed);
    const float a = engine::driveWheels(p, right, true, speed, kStep)[0].steering;
    EXPECT_LT(a, p.steering);
    EXPECT_NEAR(speed * speed * std::tan(a) / p.wheelBase, p.cornering, 1e-3f);
  }
  right.handbrake = true;
  EXPECT_GT(engine::driveWheels(p, right, true, 20.0f, kStep)[0].steering,
            engine::steeringLimit(p, 20.0f) * 2.0f);
  // A vehicle that is not live steers straight ahead, even with full lock and the handbrake held.
  EXPECT_FLOAT_EQ(engine::driveWheels(p, right, false, 20.0f, kStep)[0].steering, 0.0f);
}

// Steering eases toward what is asked: out at the steering rate, back (or across the middle) at
// the return rate, and never past the asked value.
TEST(DrivingModel, SteeringRampsTowardTheInput) {
  VehicleProfile p = testProfile();
  p.steeringRate = 4.0f;
  p.steeringReturn = 8.0f;
  struct Case {
    float current, wanted, seconds, expected;
  };
  // Out at 4 per second, 0.1 s moves 0.4: 0, 0.4, 0.8, then 1.0 and not 1.2. Back at 8 it moves
  // 0.8, so 0.5 toward -1 reaches -0.3, the whole step at the return rate although it crosses the
  // middle. A request of 3 is cut to 1, and negative time moves nothing.
  const Case cases[] = {
      {0.0f, 1.0f, 0.1f, 0.4f},    {0.4f, 1.0f, 0.1f, 0.8f},  {0.8f, 1.0f, 0.1f, 1.0f},
      {1.0f, 0.0f, 0.1f, 0.2f},    {0.2f, 0.0f, 0.1f, 0.0f},  {0.5f, -1.0f, 0.1f, -0.3f},
      {-0.3f, -1.0f, 0.1f, -0.7f}, {0.0f, 3.0f, 1.0f, 1.0f},  {0.5f, 0.5f, 0.1f, 0.5f},
      {0.0f, 0.25f, 0.1f, 0.25f},  {0.0f, 1.0f, -1.0f, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.current << " toward " << c.wanted);
    EXPECT_NEAR(engine::steerToward(p, c.current, c.wanted, c.seconds), c.expected, 1e-5f);
  }
}

TEST(DrivingModel, TheAirSlowsAFastVehicleMoreThanASlowOne) {
  VehicleProfile p = testProfile();
  p.drag = 0.002f;
  EXPECT_NEAR(glm::length(engine::dragChange(p, {0, 0, 20}, 1.0f)), 0.8f, 1e-5f);
  EXPECT_NEAR(glm::length(engine::dragChange(p, {0, 0, 40}, 1.0f)), 3.2f, 1e-5f);
  EXPECT_LT(engine::dragChange(p, {0, 0, 20}, 1.0f).z, 0.0f) << "against the motion";
  EXPECT_FLOAT_EQ(engine::dragChange(p, {0, 0, 1.0e6f}, 1.0f).z, -1.0e6f) << "never past a stop";
}

// The force limit is mass times maxSuspensionForce: 1000 * 80 by default, then 2000 * 50.
// Compression damping is a fraction of suspensionDamping, 0.8 by default.
TEST(DrivingModel, SuspensionFollowsTheProfile) {
  VehicleProfile p = testProfile();
  engine::SuspensionTuning s = engine::suspensionTuning(p);
  EXPECT_FLOAT_EQ(s.maxForce, 80000.0f);
  EXPECT_FLOAT_EQ(s.compression, p.suspensionDamping * 0.8f);
  EXPECT_FLOAT_EQ(s.travel, p.suspensionTravel);
  p.mass = 2000.0f;
  p.maxSuspensionForce = 50.0f;
  p.compressionDamping = 1.0f;
  s = engine::suspensionTuning(p);
  EXPECT_FLOAT_EQ(s.maxForce, 100000.0f);
  EXPECT_FLOAT_EQ(s.compression, p.suspensionDamping);
}

// The impulse that stops the roll is velocity / denominator, split between the wheels: 2 / 0.5 / 2
// = 2, against the motion. For 100 m/s it would be 200, so the brake's 10 limits it. A zero
// denominator must give 0 and not a division.
TEST(DrivingModel, BrakeImpulseOpposesTheRollAndStaysWithinTheBrake) {
  struct Case {
    float velocity, denominator, brake;
    int wheels;
    float expected;
  };
  const Case cases[] = {
      {2.0f, 0.5f, 10.0f, 2, -2.0f},     // shared by two wheels
      {-2.0f, 0.5f, 10.0f, 2, 2.0f},     // rolling backward: pushed forward
      {100.0f, 0.5f, 10.0f, 1, -10.0f},  // no more than the brake
      {-100.0f, 0.5f, 10.0f, 1, 10.0f}, {2.0f, 0.5f, 0.0f, 1, 0.0f},  // no brake
      {2.0f, 0.0f, 10.0f, 1, 0.0f},                                   // nothing to push against
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.velocity);
    EXPECT_FLOAT_EQ(engine::rollingImpulse(c.velocity, c.denominator, c.brake, c.wheels),
                    c.expected);
  }
}

// The result scales down what the tyre is asked for. A forward demand of 4 counts as 2 against a
// limit of 1, so half is kept, and a sideways demand of -2 gives the same. Within the limit the
// share is 1.
TEST(DrivingModel, ATyreAskedBeyondItsGripSkidsInProportion) {
  EXPECT_FLOAT_EQ(engine::tyreShare(0.5f, 0.5f, 1.0f), 1.0f);
  EXPECT_FLOAT_EQ(engine::tyreShare(2.0f, 0.0f, 1.0f), 1.0f);  // forward demand counts half
  EXPECT_FLOAT_EQ(engine::tyreShare(4.0f, 0.0f, 1.0f), 0.5f);
  EXPECT_FLOAT_EQ(engine::tyreShare(0.0f, -2.0f, 1.0f), 0.5f);
  EXPECT_FLOAT_EQ(engine::tyreShare(1.0f, 1.0f, 0.0f), 0.0f);  // no load, no grip
}

// Upright again, a vehicle faces where its nose pointed over the ground; standing on its nose
// or tail, the way it went before it tipped over: where its roof faces, or the other way.
TEST(DrivingModel, UprightKeepsTheHeading) {
  struct Case {
    const char* name;
    engine::Vec3 euler;
    float heading;
  };
  // The angles are pitch, heading and roll in degrees. At a pitch of 90 or -90 the nose has no
  // direction over the ground, so the heading must come from the roof.
  const Case cases[] = {{"on its roof", {0, 30, 180}, 30}, {"on its side", {0, -60, 90}, -60},
                        {"leaning", {20, 120, 15}, 120},   {"on its nose", {90, 0, 0}, 0},
                        {"on its tail", {-90, 0, 0}, 0},   {"roof, nose down", {60, 45, 180}, 45}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const engine::Quat q =
        engine::uprightRotation(engine::fromEuler(c.euler.x, c.euler.y, c.euler.z));
    const engine::Vec3 up = q * engine::kUp;
    const engine::Vec3 forward = q * engine::kForward;
    EXPECT_NEAR(up.y, 1.0f, 1e-5f);
    // Heading 0 is along +z, hence atan2(x, z). deltaAngle compares around the circle, so 180 and
    // -180 count as equal.
    EXPECT_NEAR(engine::deltaAngle(glm::degrees(std::atan2(forward.x, forward.z)), c.heading), 0.0f,
                1e-3f);
  }
}

// Time adds up, 1.0 + 0.25 = 1.25, while the vehicle lies on its roof or side and both speeds are
// low. Otherwise it goes back to 0 instead of pausing, so separate spells do not add together. The
// leaning case has an up.y of 0.6, about 53 degrees from upright, which does not count as lying
// over.
TEST(DrivingModel, LyingOverCountsOnlyWhileNearlyStill) {
  const VehicleProfile p = testProfile();
  const engine::Vec3 roof{0, -1, 0}, side{1, 0, 0}, leaning{0, 0.6f, 0.8f};
  EXPECT_FLOAT_EQ(engine::timeLyingOver(p, 1.0f, roof, 0.5f, 0.5f, 0.25f), 1.25f);
  EXPECT_FLOAT_EQ(engine::timeLyingOver(p, 1.0f, side, 0.0f, 0.0f, 0.25f), 1.25f);
  EXPECT_FLOAT_EQ(engine::timeLyingOver(p, 1.0f, leaning, 0.0f, 0.0f, 0.25f), 0.0f);
  EXPECT_FLOAT_EQ(engine::timeLyingOver(p, 1.0f, roof, 3.0f, 0.0f, 0.25f), 0.0f) << "sliding";
  EXPECT_FLOAT_EQ(engine::timeLyingOver(p, 1.0f, roof, 0.0f, 2.0f, 0.25f), 0.0f) << "rolling";
  VehicleProfile off = p;
  // A delay of 0 switches righting off: the time stays at 0 even on the roof.
  off.rightingDelay = 0.0f;
  EXPECT_FLOAT_EQ(engine::timeLyingOver(off, 1.0f, roof, 0.0f, 0.0f, 0.25f), 0.0f);
}

}  // namespace
}  // namespace physics_test
