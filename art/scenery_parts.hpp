#pragma once
// What the scenery shapes are built from: numbers from a shape's seed, the faceted tone of
// its faces, and its placement's frame.

#include <cstdint>
#include <numbers>

#include "art/bit_mix.hpp"
#include "art/scenery_meshes.hpp"

namespace game::art::scenery::parts {

using engine::Color;
using engine::fromEuler;
using engine::Quat;
using engine::Vec3;

inline constexpr float kTau = 2.0f * std::numbers::pi_v<float>;

// 0..1 from a seed and a running index.
inline float random01(uint32_t seed, uint32_t index) {
  return static_cast<float>(mixBits(seed * 0x9e3779b1u + index * 0x85ebca6bu + 0x27d4eb2fu) &
                            0xffffffu) /
         static_cast<float>(0xffffffu);
}

// Faces of one shape differ a little in tone, which gives the faceted look.
inline Color faceTone(const Color& c, uint32_t seed, uint32_t face, float spread = 0.07f) {
  const float f = 1.0f + (random01(seed, face + 101) - 0.5f) * 2.0f * spread;
  return Color(Vec3(c) * f, c.a);
}

inline Vec3 flatOf(const Vec3& v) {
  return {v.x, 0.0f, v.z};
}

// The placement's frame: local metres to world.
struct Frame {
  Vec3 origin;
  Quat turn;
  float scale;
  explicit Frame(const Placement& p)
      : origin(p.position), turn(fromEuler(0.0f, p.yaw, 0.0f)), scale(p.scale) {}
  Vec3 point(const Vec3& local) const { return origin + turn * (local * scale); }
  Vec3 direction(const Vec3& local) const { return turn * local; }
};

}  // namespace game::art::scenery::parts
