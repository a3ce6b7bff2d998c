#pragma once

#include "engine/input.hpp"
#include "engine/mesh.hpp"
#include "engine/object.hpp"
#include "vehicle/camera_clearance.hpp"

namespace game {

// MouseOrbitScript: an orbit camera that spins slowly by itself and follows the player's drag,
// pulled in toward what it orbits rather than into anything solid.
class MouseOrbitScript : public engine::Behaviour {
 public:
  engine::Ref<engine::SceneObject> target;
  float distance = 10.0f;
  float lerpSpeed = 15.0f;
  float xSpeed = 250.0f;
  float ySpeed = 120.0f;
  float yMinLimit = -20.0f;
  float yMaxLimit = 80.0f;
  bool isDrag = false;
  engine::Quat rotation{engine::kIdentity};
  engine::Vec3 position{0.0f};
  float x = 0.0f;
  float y = 0.0f;
  engine::Ref<engine::Camera> cam;
  engine::PointerEvent mouseEvent;

  void onStart() override;
  void onUpdate() override;

  // Wraps once into -360..360, then clamps to the limits.
  static float ClampAngle(float angle, float min, float max);

 private:
  void OnDrag();
  void OnEndDrag();
  CameraClearance clearance_;
};

}  // namespace game
