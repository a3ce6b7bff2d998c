#pragma once
// Tuning of one vehicle for the vehicle controller and the driving model. A data file that
// leaves a field out keeps the value given here.

#include <string>

#include "engine/math.hpp"

namespace engine {

struct VehicleProfile {
  enum class Drive { Rear, Front, All };

  std::string name;
  Color color{0.8f, 0.1f, 0.1f, 1.0f};
  float mass = 1200.0f;         // kg
  float engineForce = 4000.0f;  // N at the driven wheels
  float topSpeed = 30.0f;       // m/s
  float brakeForce = 8000.0f;   // N, all wheels together
  float steering = 0.5f;        // full-lock wheel angle, radians
  // Per unit of mass: a wheel pushes stiffness * mass * compression.
  float suspensionStiffness = 30.0f;
  float suspensionDamping = 4.0f;
  float suspensionTravel = 0.25f;  // m
  float grip = 2.0f;               // tyre friction slip
  Vec3 centerOfMass{0.0f, -0.3f, 0.0f};
  Vec3 chassisSize{1.8f, 0.8f, 4.0f};  // width, height, length, m
  float wheelRadius = 0.4f;

  Drive drive = Drive::Rear;
  float trackWidth = 1.6f;  // m between the left and right wheels
  float wheelBase = 2.6f;   // m between the front and rear axles
  // Share of the cornering force that rolls the body; low values keep it flat in turns.
  float rollInfluence = 0.1f;
  // The sideways acceleration full steering asks for once the vehicle is fast enough that full
  // lock would ask for more: the wheel angle narrows with speed to hold it, m/s².
  float cornering = 12.0f;
  // How fast the wheels follow the steering, in full locks per second: toward a turn, and back
  // toward the middle (also when the turn changes side), so a tapped key eases the vehicle over.
  float steeringRate = 3.0f;
  float steeringReturn = 6.0f;
  float reverseRatio = 0.5f;   // reverse force and top speed as a share of the forward ones
  float handbrakeGrip = 0.3f;  // rear grip as a share of `grip` while the handbrake is held
  // How fast pitch and roll spin dies away while no wheel touches the ground, per second.
  float airDamping = 1.5f;

  // Engine force fades to nothing over this share of the top speed below it.
  float topSpeedFade = 0.1f;
  // Throttle against the motion brakes until the speed is below this, then drives, m/s.
  float reverseSwitchSpeed = 0.5f;
  // Below this speed with no throttle the brakes hold the vehicle, at this share of
  // brakeForce, so the suspension does not creep or jitter.
  float holdSpeed = 0.3f;  // m/s
  float holdBrake = 0.5f;
  // Deceleration of a vehicle left to roll, even while its controller is off, m/s².
  float rollingResistance = 0.15f;
  // Deceleration the engine gives through the driven wheels while the throttle is released and
  // the controller is on, m/s².
  float engineBraking = 2.0f;
  // Deceleration from the air per (m/s)², so 1/m: at 20 m/s a drag of 0.002 slows by 0.8 m/s².
  float drag = 0.0015f;
  float handbrakeShare = 0.5f;  // handbrake force of each rear wheel as a share of brakeForce
  // Damping while the spring compresses, as a share of suspensionDamping.
  float compressionDamping = 0.8f;
  // Per unit of mass: the most one spring pushes, enough to carry a landing from a jump.
  float maxSuspensionForce = 80.0f;
  // A vehicle lying on its side or roof, slower than rightingSpeed, for rightingDelay seconds
  // is set back on its wheels with its heading kept; a delay of 0 leaves it lying.
  float rightingDelay = 2.0f;  // s
  float rightingSpeed = 1.0f;  // m/s, and rad/s of spin
  // How long standing it up takes: lifted, turned over and set down on a clear spot nearby.
  float rightingTime = 0.5f;  // s
};

}  // namespace engine
