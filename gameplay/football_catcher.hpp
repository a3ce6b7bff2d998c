#pragma once
// items: a trigger zone that releases any football rolling or driven into it.

#include "engine/object.hpp"

namespace game {

class items : public engine::Behaviour {
 public:
  void onTriggerEnter(engine::SceneObject& other) override;
};

}  // namespace game
