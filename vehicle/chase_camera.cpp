#include "vehicle/chase_camera.hpp"

#include <algorithm>

#include "engine/runtime.hpp"
#include "vehicle/follow_step.hpp"

namespace game {

ChaseFraming chaseFramingFor(float length, float roof, float ground) {
  constexpr float kCarLength = 4.0f;
  constexpr float kCarDistance = 7.5f;
  constexpr float kCarHeight = 3.0f;
  // Past the nose, where the road first shows over the roof.
  constexpr float kRoadShowsFrom = 5.0f;
  // The view looks down this steeply whatever the height, as a car's camera always has, so
  // the horizon keeps its place in the picture, under the banner.
  constexpr float kLookDown = kCarHeight / kCarDistance;
  const float tall = std::max(0.1f, roof - ground);
  // No body of the roster has its roof end more than a quarter of its length ahead of the
  // middle: the sight line that grazes it there errs toward a higher camera.
  const float roofFront = length * 0.25f;
  ChaseFraming f{};
  f.distance = kCarDistance + std::max(0.0f, length - kCarLength);
  f.height =
      std::max(kCarHeight, roof + (roofFront + f.distance) * tall / (kRoadShowsFrom + roofFront));
  f.lookHeight = f.height - f.distance * kLookDown;
  return f;
}

void SmoothFollowCSharp::onCreate() {
  instance = this;
}

void SmoothFollowCSharp::follow(size_t index) {
  // An index outside the list keeps whatever target the scene gave the camera.
  if (index >= vehicles.size()) return;
  target = vehicles[index];
  if (index < framings.size()) {
    distance = framings[index].distance;
    height = framings[index].height;
    lookHeight = framings[index].lookHeight;
  }
}

void SmoothFollowCSharp::onUpdate() {
  engine::SceneObject* followed = target.get();
  if (!followed) return;
  const float dt = runtime().clock().deltaTime();
  clearance_.restore(object());
  followBehind(object(), *followed, {distance, height, heightDamping, rotationDamping, lookHeight},
               dt);
  clearance_.keepOut(object(), followed->position() + engine::kUp * lookHeight, dt);
}

void SmoothFollowCSharp::ResetCar1() {
  engine::SceneObject* followed = target.get();
  if (!followed) return;
  engine::Vec3 position = followed->position();
  position.y += 3.0f;
  object().setPosition(position);
}

}  // namespace game
