#pragma once

#include "engine/object.hpp"

namespace game {

// lerpcamera: turns an object from one orientation to another over the game's first seconds.
class lerpcamera : public engine::Behaviour {
 public:
  engine::Ref<engine::SceneObject> from;
  engine::Ref<engine::SceneObject> to;
  float speed = 0.1f;

  void onUpdate() override;
};

}  // namespace game
