/*
 * Reads the target's position once at the start and circles that point, whatever the target does
 * later.
 */
#include "vehicle/circling_camera.hpp"

#include "engine/runtime.hpp"

namespace game {

void rotatecamera::onStart() {
  if (engine::SceneObject* t = target.get()) point = t->position();
  object().lookAt(point, engine::kUp);
}

void rotatecamera::onUpdate() {
  object().rotateAround(point, engine::kUp, 20.0f * runtime().clock().deltaTime() * speedMod);
}

}  // namespace game
