#include "engine/physics/driving_model.hpp"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// Signed engine force, and the brake share that throttle against the motion asks for.
struct Drive {
  float engine = 0.0f;
  float brake = 0.0f;
};

Drive driveFromThrottle(const VehicleProfile& p, float throttle, float brake, float speed,
                        float top) {
  Drive d{0.0f, brake};
  if (throttle > 0.0f) {
    // Throttle against the motion brakes until the speed is within reverseSwitchSpeed, and only
    // then drives the other way.
    if (speed < -p.reverseSwitchSpeed) {
      d.brake = std::max(brake, throttle);
    } else {
      // Force fades out near top speed: with top 50 and a fade of 0.1 it is half at 47.5 and zero
      // from 50 on.
      d.engine = throttle * p.engineForce * clamp01((top - speed) / (p.topSpeedFade * top));
    }
  } else if (throttle < 0.0f) {
    const float reverseTop = top * p.reverseRatio;
    if (speed > p.reverseSwitchSpeed) {
      d.brake = std::max(brake, -throttle);
    } else {
      d.engine = throttle * p.engineForce * p.reverseRatio *
                 clamp01((reverseTop + speed) / (p.topSpeedFade * top));
    }
  }
  return d;
}

}  // namespace

WheelCommands driveWheels(const VehicleProfile& p, const DrivingInput& input, bool live,
                          float speed, float h) {
  const DrivingInput in = live ? input : DrivingInput{};
  const float top = std::max(0.1f, p.topSpeed);
  const bool handbrake = live && in.handbrake;
  // With the rear let go the vehicle is meant to come round: the wheels turn as far as they
  // would at this share of the speed.
  constexpr float kHandbrakeTurn = 0.6f;
  const float widest = steeringLimit(p, handbrake ? speed * kHandbrakeTurn : speed);
  const float steer = std::clamp(in.steer, -1.0f, 1.0f) * widest;
  const float throttle = std::clamp(in.throttle, -1.0f, 1.0f);
  Drive d = driveFromThrottle(p, throttle, clamp01(in.brake), speed, top);
  if (live && throttle == 0.0f && std::abs(speed) < p.holdSpeed)
    d.brake = std::max(d.brake, p.holdBrake);

  const int driven = p.drive == VehicleProfile::Drive::All ? 4 : 2;
  const float rolling = p.mass * p.rollingResistance * 0.25f * h;
  // Off the throttle the engine holds the driven wheels back; a brake stops them harder.
  const float engineBrake =
      live && throttle == 0.0f ? p.mass * p.engineBraking * h / static_cast<float>(driven) : 0.0f;
  WheelCommands out;
  for (int i = 0; i < 4; ++i) {
    const bool front = i < 2;
    const bool isDriven = p.drive == VehicleProfile::Drive::All ||
                          (front == (p.drive == VehicleProfile::Drive::Front));
    WheelCommand& w = out[static_cast<size_t>(i)];
    w.engineForce = isDriven ? d.engine / static_cast<float>(driven) : 0.0f;
    float brake = d.brake * p.brakeForce * 0.25f * h;
    if (!front && handbrake) brake = std::max(brake, p.brakeForce * p.handbrakeShare * h);
    w.brake = std::max(brake, rolling + (isDriven ? engineBrake : 0.0f));
    w.steering = front ? steer : 0.0f;
    w.grip = (!front && handbrake) ? p.grip * p.handbrakeGrip : p.grip;
  }
  return out;
}

float steerToward(const VehicleProfile& p, float current, float wanted, float seconds) {
  wanted = std::clamp(wanted, -1.0f, 1.0f);
  // Turning further the same way goes at the steering rate; back toward the middle, or across
  // it, at the return rate.
  const bool outward = wanted * current >= 0.0f && std::abs(wanted) > std::abs(current);
  const float rate = outward ? p.steeringRate : p.steeringReturn;
  const float most = rate * std::max(0.0f, seconds);
  return current + std::clamp(wanted - current, -most, most);
}

float steeringLimit(const VehicleProfile& p, float speed) {
  // A wheel angle a turns a vehicle of wheel base L on a circle of L / tan(a): at speed v that
  // asks for v² tan(a) / L of sideways acceleration.
  const float v2 = speed * speed;
  if (v2 < 1e-6f) return p.steering;
  return std::min(p.steering, std::atan(p.wheelBase * p.cornering / v2));
}

Vec3 dragChange(const VehicleProfile& p, const Vec3& velocity, float seconds) {
  const float speed = glm::length(velocity);
  // Never more than stops the vehicle within the step.
  const float share = std::min(1.0f, p.drag * speed * std::max(0.0f, seconds));
  return -velocity * share;
}

Vec3 wheelMount(const VehicleProfile& p, int index) {
  // The suspension starts this far above the chassis bottom, inside the body.
  constexpr float kWheelMount = 0.25f;
  const float y = -p.chassisSize.y * 0.5f + std::min(kWheelMount, p.chassisSize.y * 0.5f);
  // Even indices sit at negative x and indices 0 and 1 in front, matching the front test in
  // driveWheels.
  const float x = p.trackWidth * 0.5f * (index % 2 == 0 ? -1.0f : 1.0f);
  const float z = p.wheelBase * 0.5f * (index < 2 ? 1.0f : -1.0f);
  return {x, y, z};
}

Vec3 restingWheel(const VehicleProfile& p, int index) {
  // Four springs of stiffness * mass per metre carry the weight.
  const float sag = 9.81f / (4.0f * std::max(1e-3f, p.suspensionStiffness));
  const float extension = p.suspensionTravel - std::clamp(sag, 0.0f, p.suspensionTravel);
  return wheelMount(p, index) - Vec3(0.0f, extension, 0.0f);
}

SuspensionTuning suspensionTuning(const VehicleProfile& p) {
  SuspensionTuning t;
  t.stiffness = p.suspensionStiffness;
  t.damping = p.suspensionDamping;
  t.compression = p.suspensionDamping * p.compressionDamping;
  t.travel = p.suspensionTravel;
  t.maxForce = p.mass * p.maxSuspensionForce;
  t.grip = p.grip;
  return t;
}

float rollingImpulse(float velocity, float denominator, float brake, int wheelsOnGround) {
  if (brake <= 0.0f || !(denominator > 0.0f) || wheelsOnGround <= 0) return 0.0f;
  // Each grounded wheel stops its share: 2 m/s with denominator 0.001 and four wheels asks for
  // -500, which a brake of 300 cuts to -300.
  const float j = -velocity / denominator / static_cast<float>(wheelsOnGround);
  return std::clamp(j, -brake, brake);
}

float tyreShare(float forwardImpulse, float sideImpulse, float limit) {
  const float x = forwardImpulse * 0.5f;
  const float y = sideImpulse;
  const float demand = x * x + y * y;
  // Forward impulse counts half: 60 forward and 40 sideways demand 50, so a limit of 25 returns
  // 0.5. The negated test returns 1 for NaN, leaving updateFriction to drop the impulse.
  if (!(demand > limit * limit)) return 1.0f;
  return limit > 0.0f ? limit / std::sqrt(demand) : 0.0f;
}

bool lyingOver(const Vec3& up) {
  // True once the vehicle leans more than 60 degrees.
  return up.y < 0.5f;
}

float timeLyingOver(const VehicleProfile& p, float before, const Vec3& up, float speed, float spin,
                    float h) {
  if (p.rightingDelay <= 0.0f || !lyingOver(up)) return 0.0f;
  // Moving or spinning too fast restarts the count, so only an unbroken rest adds up.
  if (speed > p.rightingSpeed || spin > p.rightingSpeed) return 0.0f;
  return before + h;
}

Quat uprightRotation(const Quat& rotation) {
  const Vec3 forward = rotation * kForward;
  Vec3 heading(forward.x, 0.0f, forward.z);
  // Within about 6 degrees of vertical, forward has too little horizontal length to give a
  // heading.
  if (glm::dot(heading, heading) < 0.01f) {
    // Nose down, the roof faces the way it was going; tail down, the way it came from.
    const Vec3 up = rotation * kUp;
    heading = Vec3(up.x, 0.0f, up.z) * (forward.y < 0.0f ? 1.0f : -1.0f);
  }
  return lookRotation(heading, kUp);
}

BodyPose rightingPose(const BodyPose& lying, const BodyPose& standing, float peak, float progress) {
  const auto ease = [progress](float from, float to) {
    return smoothstep01((progress - from) / (to - from));
  };
  const float raised = lerp(lying.position.y, peak, ease(0.0f, 0.4f));
  BodyPose pose;
  pose.position = glm::mix(lying.position, standing.position, ease(0.2f, 0.8f));
  pose.position.y = lerp(raised, standing.position.y, ease(0.6f, 1.0f));
  pose.rotation = slerp(lying.rotation, standing.rotation, ease(0.25f, 0.75f));
  return pose;
}

}  // namespace engine
