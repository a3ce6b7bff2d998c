#pragma once
// DashboardCamera: the in-car view of the arena. It rides with the vehicle picked in the
// garage, which the arena's controller hands it, at that vehicle's seat, so the view looks
// out over the bonnet.

#include <vector>

#include "engine/object.hpp"

namespace game {

class DashboardCamera : public engine::Behaviour {
 public:
  std::vector<engine::Ref<engine::SceneObject>> vehicles;
  // Where the driver's eyes are in each vehicle's own space, same order as `vehicles`.
  std::vector<engine::Vec3> seats;
  // Degrees the view tips down from the vehicle's own attitude, so the road ahead fills the
  // picture up to a horizon in its upper third.
  float lookDown = 0.0f;
  // The entry of `vehicles` it rides in; the first for one outside the list.
  size_t vehicle = 0;

  void onLateUpdate() override;
};

}  // namespace game
