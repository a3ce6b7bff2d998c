#include "vehicle/turning_camera.hpp"

#include "engine/runtime.hpp"

namespace game {

// Counted from the start of the game, so a scene entered late shows the end orientation.
void lerpcamera::onUpdate() {
  const engine::SceneObject* a = from.get();
  const engine::SceneObject* b = to.get();
  if (!a || !b) return;
  const float fraction = static_cast<float>(runtime().clock().time()) * speed;
  object().setRotation(engine::slerp(a->rotation(), b->rotation(), fraction));
}

}  // namespace game
