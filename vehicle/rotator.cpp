#include "vehicle/rotator.hpp"

#include "engine/runtime.hpp"

namespace game {

// The turn is per frame, not per second: a faster frame rate spins the prop faster.
void Rotator::onUpdate() {
  time += runtime().clock().deltaTime();
  const float turn = curve.evaluate(time) * speed;
  const float yaw = engine::repeatAngle(object().eulerAngles().y);
  object().setRotation(engine::fromEuler(0.0f, yaw + turn, 0.0f));
}

}  // namespace game
