#pragma once
// Puts a vehicle's wheel objects where its controller's wheels are, each frame: turned with
// the steering, spun with the ground rolled under it, and up and down with the suspension.
// The wheels are objects of their own with a mesh that rolls about its X axis; the body is
// not touched, so a dent never reaches them.

#include <vector>

#include "engine/object.hpp"

namespace engine {

class WheelVisuals : public Component {
 public:
  // Front left, front right, rear left, rear right, as the vehicle controller counts them.
  std::vector<Ref<SceneObject>> wheels;

  void onLateUpdate() override;
  GATECRASH_CLONEABLE(WheelVisuals)
};

}  // namespace engine
