#pragma once

#include <cstdint>
#include <vector>

#include "engine/object.hpp"
#include "vehicle/camera_clearance.hpp"

namespace game {

// Where a chase camera sits behind one body, and how high above the body's origin it aims.
struct ChaseFraming {
  float distance;
  float height;
  float lookHeight;
};

// The framing for a body `length` long whose roof and the ground under it lie `roof` and
// `ground` metres above its origin (ground is negative): farther back for a longer body,
// higher for a taller one, so the road from a few metres past the nose shows over the roof,
// and aimed so the horizon keeps its place. A car gets 7.5 m back and 3 m up, as it always did.
ChaseFraming chaseFramingFor(float length, float roof, float ground);

// SmoothFollowCSharp: the chase camera that follows the vehicle picked in the garage, which
// the scene's controller hands it as the scene starts. It never passes into solid things: it is
// pulled in toward the point it looks at instead.
class SmoothFollowCSharp : public engine::Behaviour {
 public:
  engine::Ref<engine::SceneObject> target;
  float distance = 6.0f;
  float height = 1.5f;
  float heightDamping = 2.0f;
  float rotationDamping = 3.0f;
  float lookHeight = 0.0f;
  std::vector<engine::Ref<engine::SceneObject>> vehicles;
  // One per entry of `vehicles`, taken with it; empty keeps the fields above.
  std::vector<ChaseFraming> framings;
  inline static engine::Ref<SmoothFollowCSharp> instance;

  void onCreate() override;
  void onUpdate() override;

  // Follows entry `index` of `vehicles`, with its framing.
  void follow(size_t index);

  // Puts the camera on the vehicle and lifts it; the next follow step drops it in behind.
  void ResetCar1();

 private:
  CameraClearance clearance_;
};

}  // namespace game
