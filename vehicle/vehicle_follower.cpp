/*
 * Trails whichever target was last selected, passing its settings to followBehind in the late
 * update.
 */
#include "vehicle/vehicle_follower.hpp"

#include "engine/runtime.hpp"
#include "vehicle/follow_step.hpp"

namespace game {

void SmoothFollowCSharpVehicles::onStart() {
  SwitchCameraTarget(1);
}

void SmoothFollowCSharpVehicles::onLateUpdate() {
  engine::SceneObject* followed = target.get();
  if (!followed) return;
  followBehind(object(), *followed, {distance, height, heightDamping, rotationDamping},
               runtime().clock().deltaTime());
}

void SmoothFollowCSharpVehicles::SwitchCameraTarget(int32_t n) {
  if (n < 1 || static_cast<size_t>(n) > cameraTaget.size()) return;
  // The check above keeps this index valid: 1 reads entry 0, and an empty list leaves target
  // unchanged.
  target = cameraTaget[static_cast<size_t>(n) - 1];
}

}  // namespace game
