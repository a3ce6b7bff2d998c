#pragma once
// DashboardCamera: the in-car view of the arena. It rides with the vehicle picked in the
// garage, at that vehicle's seat, so the view looks out over the bonnet.

#include <vector>

#include "engine/object.hpp"

namespace game {

class DashboardCamera : public engine::Behaviour {
 public:
  std::vector<engine::Ref<engine::SceneObject>> vehicles;
  // Where the driver's eyes are in each vehicle's own space, same order as `vehicles`.
  std::vector<engine::Vec3> seats;

  void onLateUpdate() override;
};

}  // namespace game
