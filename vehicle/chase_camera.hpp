#pragma once

#include <cstdint>
#include <vector>

#include "engine/object.hpp"

namespace game {

// SmoothFollowCSharp: the chase camera that follows the vehicle picked in the garage.
class SmoothFollowCSharp : public engine::Behaviour {
 public:
  engine::Ref<engine::SceneObject> target;
  float distance = 6.0f;
  float height = 1.5f;
  float heightDamping = 2.0f;
  float rotationDamping = 3.0f;
  std::vector<engine::Ref<engine::SceneObject>> vehicles;
  inline static engine::Ref<SmoothFollowCSharp> instance;

  void onCreate() override;
  void onStart() override;
  void onUpdate() override;

  // Puts the camera on the vehicle and lifts it; the next follow step drops it in behind.
  void ResetCar1();
};

}  // namespace game
