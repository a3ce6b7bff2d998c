#pragma once

#include <cstdint>
#include <vector>

#include "engine/object.hpp"

namespace game {

// SmoothFollowCSharpVehicles: a chase camera that follows one entry of a list of candidates.
class SmoothFollowCSharpVehicles : public engine::Behaviour {
 public:
  engine::Ref<engine::SceneObject> target;
  float distance = 6.0f;
  float height = 1.5f;
  float heightDamping = 2.0f;
  float rotationDamping = 3.0f;
  std::vector<engine::Ref<engine::SceneObject>> cameraTaget;

  void onStart() override;
  void onLateUpdate() override;

  // Follows candidate `n`, counted from 1; other numbers change nothing.
  void SwitchCameraTarget(int32_t n);
};

}  // namespace game
