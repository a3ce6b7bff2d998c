#include "engine/physics/wheel_visuals.hpp"

#include "engine/physics/physics.hpp"

namespace engine {

void WheelVisuals::onLateUpdate() {
  const SceneObject& body = object();
  const auto* controller = body.get<VehicleController>();
  // Until the vehicle is first simulated its wheels stay where the scene put them.
  if (!controller || controller->wheels().empty()) return;
  const auto& poses = controller->wheels();
  const Quat turn = body.rotation();
  for (size_t i = 0; i < wheels.size() && i < poses.size(); ++i) {
    SceneObject* wheel = wheels[i].get();
    if (!wheel) continue;
    wheel->setPosition(body.transformPoint(poses[i].localPosition));
    wheel->setRotation(turn * poses[i].localRotation);
  }
}

}  // namespace engine
