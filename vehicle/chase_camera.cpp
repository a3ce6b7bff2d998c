#include "vehicle/chase_camera.hpp"

#include "engine/runtime.hpp"
#include "progress/progress_keys.hpp"
#include "vehicle/follow_step.hpp"

namespace game {

void SmoothFollowCSharp::onCreate() {
  instance = this;
}

void SmoothFollowCSharp::onStart() {
  const int32_t vehicle = progress::get(runtime().prefs(), progress::Vehicle);
  // A stored number outside the list keeps whatever target the scene gave the camera.
  if (vehicle < 1 || static_cast<size_t>(vehicle) > vehicles.size()) return;
  target = vehicles[static_cast<size_t>(vehicle) - 1];
}

void SmoothFollowCSharp::onUpdate() {
  engine::SceneObject* followed = target.get();
  if (!followed) return;
  followBehind(object(), *followed, {distance, height, heightDamping, rotationDamping},
               runtime().clock().deltaTime());
}

void SmoothFollowCSharp::ResetCar1() {
  engine::SceneObject* followed = target.get();
  if (!followed) return;
  engine::Vec3 position = followed->position();
  position.y += 3.0f;
  object().setPosition(position);
}

}  // namespace game
