#pragma once
// Vector and rotation arithmetic in the game's frame: +X right, +Y up, +Z forward, angles in
// degrees, Euler angles applied roll (Z) first, then pitch (X), then yaw (Y).

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>

namespace engine {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;
using Color = glm::vec4;  // linear RGBA, 0..1

inline constexpr Vec3 kUp{0.0f, 1.0f, 0.0f};
inline constexpr Vec3 kForward{0.0f, 0.0f, 1.0f};
inline constexpr Vec3 kRight{1.0f, 0.0f, 0.0f};
inline const Quat kIdentity{1.0f, 0.0f, 0.0f, 0.0f};

struct Ray {
  Vec3 origin{0.0f};
  Vec3 direction{0.0f, 0.0f, 1.0f};
};

inline float clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
inline float lerp(float a, float b, float t) { return a + (b - a) * clamp01(t); }
// 0 at and below 0, 1 at and above 1, easing in and out between.
inline float smoothstep01(float t) {
  t = clamp01(t);
  return t * t * (3.0f - 2.0f * t);
}

// Shortest signed difference from `current` to `target`, in -180..180 degrees.
float deltaAngle(float current, float target);
// Moves an angle toward another the short way round by a clamped fraction.
float lerpAngle(float a, float b, float t);
// Wraps an angle into 0..360.
float repeatAngle(float degrees);

// Rotation from Euler angles in degrees (x pitch, y yaw, z roll).
Quat fromEuler(const Vec3& degrees);
Quat fromEuler(float x, float y, float z);
// Euler angles in degrees, each in 0..360, such that fromEuler(eulerAngles(q)) == q.
Vec3 eulerAngles(const Quat& q);
Quat angleAxis(float degrees, const Vec3& axis);

// Rotation whose forward axis points along `forward`, with `up` as the up hint.
Quat lookRotation(const Vec3& forward, const Vec3& up = kUp);

// Normalised copy; vectors of length at most 1e-5 give the zero vector.
Vec3 normalizeOrZero(const Vec3& v);
// Spherical interpolation of two vectors: the direction turns through the angle between them
// in proportion to t and the length changes linearly; t is clamped to 0..1.
Vec3 slerpVector(const Vec3& a, const Vec3& b, float t);
// Quaternion slerp with t clamped to 0..1.
Quat slerp(const Quat& a, const Quat& b, float t);
Vec3 lerp(const Vec3& a, const Vec3& b, float t);

}  // namespace engine
