#pragma once
// How a vehicle answers its driving input: engine force, brakes, steering and tyre grip of each
// wheel, the suspension's tuning and the tyre's limits. Plain arithmetic on the profile, so
// driving feel is tuned in the profile and tested without a physics world; the Bullet vehicle
// applies the results.

#include <array>

#include "engine/input.hpp"
#include "engine/math.hpp"
#include "engine/physics/vehicle_profile.hpp"

namespace engine {

// What one wheel gets for the next substep.
struct WheelCommand {
  float engineForce = 0.0f;  // N along the wheel's forward direction; negative drives backward
  float brake = 0.0f;        // the most impulse its brake may apply in the substep, N s
  float steering = 0.0f;     // wheel angle, radians
  float grip = 0.0f;         // tyre friction slip
};

// Front left, front right, rear left, rear right.
using WheelCommands = std::array<WheelCommand, 4>;

// The wheels' commands for a substep of `substep` seconds at `forwardSpeed` m/s. `live`: the
// controller is on; while it is off the input is ignored and the vehicle only rolls. The steering
// of `input` is the wheels' share of their widest angle, as steerToward leaves it.
WheelCommands driveWheels(const VehicleProfile& profile, const DrivingInput& input, bool live,
                          float forwardSpeed, float substep);

// The steering (-1 .. 1) `seconds` after `current`, on its way to `wanted`: a key pressed turns
// the wheels over a few tenths of a second, as a hand on a wheel would, and lets them back faster.
float steerToward(const VehicleProfile& profile, float current, float wanted, float seconds);

// The widest wheel angle at `forwardSpeed`, radians: full lock while slow, narrowing with speed
// so that full steering asks for the profile's cornering acceleration and no more.
float steeringLimit(const VehicleProfile& profile, float forwardSpeed);

// The air's pull on a vehicle moving at `velocity`, as its change of velocity over `seconds`.
Vec3 dragChange(const VehicleProfile& profile, const Vec3& velocity, float seconds);

// One spring and damper per wheel, in the profile's units.
struct SuspensionTuning {
  float stiffness = 0.0f;    // per unit of mass
  float damping = 0.0f;      // while the spring relaxes
  float compression = 0.0f;  // while it compresses
  float travel = 0.0f;       // m
  float maxForce = 0.0f;     // N
  float grip = 0.0f;
};

SuspensionTuning suspensionTuning(const VehicleProfile& profile);

// Where wheel `index` (front left, front right, rear left, rear right) hangs from the chassis,
// relative to the vehicle's object: its suspension's top.
Vec3 wheelMount(const VehicleProfile& profile, int index);
// Where its centre is while the vehicle stands on flat ground, its weight on the springs; for
// drawing the wheels before the vehicle is first simulated, and fitting a body round them.
Vec3 restingWheel(const VehicleProfile& profile, int index);

// The impulse that stops a braked wheel rolling: `velocity` is the contact's speed along the
// wheel's forward direction over the ground, `denominator` the speed change one unit of impulse
// makes there. Shared over the `wheelsOnGround` wheels, and at most `brake` either way.
float rollingImpulse(float velocity, float denominator, float brake, int wheelsOnGround);

// The share of its demand a tyre carries: 1 within `limit` (grip times load, as an impulse),
// less while it skids. Forward demand counts half, so cornering and driving share one
// friction ellipse.
float tyreShare(float forwardImpulse, float sideImpulse, float limit);

// Lying over: on its side or roof, its up axis less than 30 degrees above the horizon.
bool lyingOver(const Vec3& up);

// How long the vehicle has lain over and nearly still after a substep of `substep` seconds,
// given `before`; 0 while it stands or moves. It is due to be righted once this reaches the
// profile's rightingDelay.
float timeLyingOver(const VehicleProfile& profile, float before, const Vec3& up, float speed,
                    float spin, float substep);

// Upright with the heading of `rotation`: its nose's direction over the ground, or for a
// vehicle standing on its nose or tail, the direction its roof faces then.
Quat uprightRotation(const Quat& rotation);

struct BodyPose {
  Vec3 position{0.0f};
  Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
};

// Where a vehicle being stood back up is, `progress` (0 .. 1) of the way through: lifted from
// where it lay up to the height `peak`, turned upright near the top, and set down where it is
// to stand, so the player sees it happen.
BodyPose rightingPose(const BodyPose& lying, const BodyPose& standing, float peak, float progress);

}  // namespace engine
