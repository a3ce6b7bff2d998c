#include "vehicle/follow_step.hpp"

namespace game {

void followBehind(engine::SceneObject& self, const engine::SceneObject& target,
                  const FollowTuning& tuning, float dt) {
  const engine::Vec3 targetPosition = target.position();
  const float wantedAngle = target.eulerAngles().y;
  const float wantedHeight = targetPosition.y + tuning.height;

  // Only the heading is smoothed toward the target's; its pitch and roll never tilt the view.
  const float currentAngle =
      engine::lerpAngle(self.eulerAngles().y, wantedAngle, tuning.rotationDamping * dt);
  const float currentHeight =
      engine::lerp(self.position().y, wantedHeight, tuning.heightDamping * dt);

  const engine::Quat heading = engine::angleAxis(currentAngle, engine::kUp);
  engine::Vec3 position = targetPosition - heading * engine::kForward * tuning.distance;
  position.y = currentHeight;
  self.setPosition(position);
  self.lookAt(targetPosition + engine::kUp * tuning.lookHeight, engine::kUp);
}

}  // namespace game
