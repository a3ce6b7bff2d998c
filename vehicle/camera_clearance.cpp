/*
 * Shortens the line from pivot to camera to what a sphere sweep leaves free; restore must run
 * before the follow step and keepOut after it, because they share the stored positions.
 */
#include "vehicle/camera_clearance.hpp"

#include <algorithm>

#include "engine/physics/physics.hpp"
#include "engine/runtime.hpp"

namespace game {

void CameraClearance::restore(engine::SceneObject& camera) const {
  if (placed_ && camera.position() == shown_) camera.setPosition(free_);
}

void CameraClearance::keepOut(engine::SceneObject& camera, const engine::Vec3& pivot, float dt) {
  free_ = camera.position();
  const engine::Vec3 out = free_ - pivot;
  const float full = glm::length(out);
  float clear = full;
  const auto* physics = camera.runtime().system<engine::Physics>();
  if (physics && full > 1e-4f) {
    if (const auto hit = physics->sphereSweep(pivot, free_, kRadius)) clear = hit->distance;
  }
  // With reach_ 2, full 6 and dt 0.1 this gives 2 + 2 * 4 * 0.1 = 2.8 m; the first call starts at
  // full.
  const float eased = placed_ ? reach_ + std::max(kEaseOut * (full - reach_), kLeastEase) * dt : full;
  reach_ = std::min({eased, full, clear});
  placed_ = true;
  if (reach_ < full) camera.setPosition(pivot + out * (reach_ / full));
  shown_ = camera.position();
}

}  // namespace game
