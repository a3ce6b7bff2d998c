#pragma once

#include "engine/object.hpp"

namespace game {

// FollowTarget: the direction arrow, kept pointing at the course's end point.
class FollowTarget : public engine::Behaviour {
 public:
  engine::Ref<engine::SceneObject> target;

  void onStart() override;
  void onUpdate() override;
};

}  // namespace game
