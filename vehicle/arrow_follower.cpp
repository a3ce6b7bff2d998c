/*
 * Trails the current target late in each frame; the start picks candidate 1, or keeps the target
 * when the list is empty.
 */
#include "vehicle/arrow_follower.hpp"

#include "engine/runtime.hpp"
#include "vehicle/follow_step.hpp"

namespace game {

void SmoothFollowArrow::onStart() {
  SwitchTarget(1);
}

void SmoothFollowArrow::onLateUpdate() {
  engine::SceneObject* followed = target.get();
  if (!followed) return;
  followBehind(object(), *followed, {distance, height, heightDamping, rotationDamping},
               runtime().clock().deltaTime());
}

void SmoothFollowArrow::SwitchTarget(int32_t id) {
  // Zero has to be refused here: it would pass the size check.
  if (id < 1 || static_cast<size_t>(id) > cameraTargets.size()) return;
  CameraTarget = cameraTargets[static_cast<size_t>(id) - 1];
  target = CameraTarget;
}

}  // namespace game
