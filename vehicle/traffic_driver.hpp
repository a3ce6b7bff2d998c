/*
 * Declares a behaviour that hooks start, per-frame update and trigger entry, with private steps
 * for looking ahead, speeding up and slowing down. The speed, state number, waypoint index, ray
 * and hit are members, so they last from one call to the next.
 */
#pragma once

#include <cstdint>
#include <vector>

#include "engine/object.hpp"
#include "engine/physics/physics.hpp"

namespace game {

// WayPointsCSharp: drives an object along waypoints, slowing for obstacles ahead and at signals.
class WayPointsCSharp : public engine::Behaviour {
 public:
  float accel = 0.8f;
  float inertia = 0.9f;
  float speedLimit = 10.0f;
  float minSpeed = 1.0f;
  float rotationDamping = 6.0f;
  bool smoothRotation = true;
  engine::Ref<engine::SceneObject> targetPoints;
  std::vector<engine::Ref<engine::SceneObject>> waypoints;
  float currentSpeed = 0.0f;
  int32_t functionState = 0;
  engine::Ref<engine::SceneObject> waypoint;
  int32_t WPindexPointer = 0;
  engine::RaycastHit hit;
  engine::Ray myRay;

  void onStart() override;
  void onUpdate() override;
  void onTriggerEnter(engine::SceneObject& other) override;

 private:
  void lookAhead();
  void accelerate(float dt);
  void slowDown(float dt);
};

}  // namespace game
