#pragma once

#include <cstdint>
#include <vector>

#include "engine/object.hpp"

namespace game {

// SmoothFollowArrow: follows one of several numbered candidates the way the chase camera does.
class SmoothFollowArrow : public engine::Behaviour {
 public:
  engine::Ref<engine::SceneObject> target;
  float distance = 6.0f;
  float height = 1.5f;
  float heightDamping = 2.0f;
  float rotationDamping = 3.0f;
  std::vector<engine::Ref<engine::SceneObject>> cameraTargets;
  engine::Ref<engine::SceneObject> CameraTarget;
  int32_t cameraPosition = 2;

  void onStart() override;
  void onLateUpdate() override;

  // Follows candidate `id`, counted from 1; other numbers change nothing.
  void SwitchTarget(int32_t id);
};

}  // namespace game
