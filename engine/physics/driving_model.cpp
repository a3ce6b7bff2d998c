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
    if (speed < -p.reverseSwitchSpeed) {
      d.brake = std::max(brake, throttle);
    } else {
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
  const float speedShare = clamp01(std::abs(speed) / top);
  const float steer =
      std::clamp(in.steer, -1.0f, 1.0f) * p.steering * lerp(1.0f, p.highSpeedSteering, speedShare);
  const float throttle = std::clamp(in.throttle, -1.0f, 1.0f);
  Drive d = driveFromThrottle(p, throttle, clamp01(in.brake), speed, top);
  if (live && throttle == 0.0f && std::abs(speed) < p.holdSpeed)
    d.brake = std::max(d.brake, p.holdBrake);

  const int driven = p.drive == VehicleProfile::Drive::All ? 4 : 2;
  const float rolling = p.mass * p.rollingResistance * 0.25f * h;
  const bool handbrake = live && in.handbrake;
  WheelCommands out;
  for (int i = 0; i < 4; ++i) {
    const bool front = i < 2;
    const bool isDriven = p.drive == VehicleProfile::Drive::All ||
                          (front == (p.drive == VehicleProfile::Drive::Front));
    WheelCommand& w = out[static_cast<size_t>(i)];
    w.engineForce = isDriven ? d.engine / static_cast<float>(driven) : 0.0f;
    float brake = d.brake * p.brakeForce * 0.25f * h;
    if (!front && handbrake) brake = std::max(brake, p.brakeForce * p.handbrakeShare * h);
    w.brake = std::max(brake, rolling);
    w.steering = front ? steer : 0.0f;
    w.grip = (!front && handbrake) ? p.grip * p.handbrakeGrip : p.grip;
  }
  return out;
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
  const float j = -velocity / denominator / static_cast<float>(wheelsOnGround);
  return std::clamp(j, -brake, brake);
}

float tyreShare(float forwardImpulse, float sideImpulse, float limit) {
  const float x = forwardImpulse * 0.5f;
  const float y = sideImpulse;
  const float demand = x * x + y * y;
  if (!(demand > limit * limit)) return 1.0f;
  return limit > 0.0f ? limit / std::sqrt(demand) : 0.0f;
}

}  // namespace engine
