/*
 * Implements the angle, rotation and vector helpers on top of GLM. Angles are taken and returned
 * in degrees and converted to radians around the GLM and trigonometric calls. Angle differences
 * and extracted Euler angles are wrapped by repeatAngle, and the interpolations clamp their
 * fraction to 0..1.
 */
#include "engine/math.hpp"

namespace engine {

float repeatAngle(float degrees) {
  float r = std::fmod(degrees, 360.0f);
  if (r < 0.0f) r += 360.0f;
  return r;
}

float deltaAngle(float current, float target) {
  // From 350 to 10 the difference -340 wraps to 20; from 10 to 350 it is 340, which becomes -20.
  // Exact opposites give +180.
  float d = repeatAngle(target - current);
  if (d > 180.0f) d -= 360.0f;
  return d;
}

float lerpAngle(float a, float b, float t) { return a + deltaAngle(a, b) * clamp01(t); }

Quat angleAxis(float degrees, const Vec3& axis) {
  return glm::angleAxis(glm::radians(degrees), glm::normalize(axis));
}

Quat fromEuler(float x, float y, float z) {
  // The rightmost factor acts on a vector first, which gives the order roll, pitch, yaw.
  return angleAxis(y, kUp) * angleAxis(x, kRight) * angleAxis(z, kForward);
}

Quat fromEuler(const Vec3& degrees) { return fromEuler(degrees.x, degrees.y, degrees.z); }

Vec3 eulerAngles(const Quat& qIn) {
  const Quat q = glm::normalize(qIn);
  const glm::mat3 m = glm::mat3_cast(q);
  // m = Ry * Rx * Rz; m[col][row]. Row 1, column 2 holds -sin(pitch).
  const float sinX = std::clamp(-m[2][1], -1.0f, 1.0f);
  // The clamp above matters here: rounding slightly past 1 would make asin return NaN.
  float x = std::asin(sinX);
  float y;
  float z;
  if (std::abs(sinX) < 0.99999f) {
    y = std::atan2(m[2][0], m[2][2]);
    z = std::atan2(m[0][1], m[1][1]);
  } else {
    // Gimbal lock: fold the roll into the yaw.
    y = std::atan2(-m[0][2], m[0][0]);
    z = 0.0f;
  }
  return {repeatAngle(glm::degrees(x)), repeatAngle(glm::degrees(y)),
          repeatAngle(glm::degrees(z))};
}

Quat lookRotation(const Vec3& forwardIn, const Vec3& up) {
  const Vec3 forward = normalizeOrZero(forwardIn);
  if (forward == Vec3(0.0f)) return kIdentity;
  Vec3 right = glm::cross(up, forward);
  if (glm::dot(right, right) < 1e-10f) {
    // Looking straight along the up hint: pick any perpendicular right axis.
    right = glm::cross(std::abs(forward.z) < 0.9f ? kForward : kRight, forward);
  }
  right = glm::normalize(right);
  // Both inputs are perpendicular unit vectors, so the result already has length 1.
  const Vec3 trueUp = glm::cross(forward, right);
  glm::mat3 m;
  m[0] = right;
  m[1] = trueUp;
  m[2] = forward;
  return glm::normalize(glm::quat_cast(m));
}

Vec3 normalizeOrZero(const Vec3& v) {
  const float len = glm::length(v);
  if (len <= 1e-5f) return Vec3(0.0f);
  return v / len;
}

Vec3 slerpVector(const Vec3& a, const Vec3& b, float t) {
  t = clamp01(t);
  const float la = glm::length(a);
  const float lb = glm::length(b);
  // A vector of almost no length has no direction to turn, so the blend is linear.
  if (la <= 1e-5f || lb <= 1e-5f) return lerp(a, b, t);
  const Vec3 na = a / la;
  const Vec3 nb = b / lb;
  const float cosAngle = std::clamp(glm::dot(na, nb), -1.0f, 1.0f);
  const float angle = std::acos(cosAngle);
  // From (2,0,0) to (0,4,0) at t = 0.5 the direction turns 45 degrees and the length is 3.
  const float length = la + (lb - la) * t;
  if (angle < 1e-5f) return na * length;
  Vec3 axis = glm::cross(na, nb);
  if (glm::dot(axis, axis) < 1e-12f) {
    // Opposite directions: turn about any axis perpendicular to a.
    axis = glm::cross(na, std::abs(na.x) < 0.9f ? kRight : kUp);
  }
  const Quat turn = glm::angleAxis(angle * t, glm::normalize(axis));
  return (turn * na) * length;
}

Quat slerp(const Quat& a, const Quat& b, float t) { return glm::slerp(a, b, clamp01(t)); }

Vec3 lerp(const Vec3& a, const Vec3& b, float t) { return a + (b - a) * clamp01(t); }

}  // namespace engine
