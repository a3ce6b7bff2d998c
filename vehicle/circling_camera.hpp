#pragma once

#include "engine/object.hpp"

namespace game {

// rotatecamera: circles a camera around a fixed point while looking at it.
class rotatecamera : public engine::Behaviour {
 public:
  engine::Ref<engine::SceneObject> target;
  float speedMod = 2.0f;
  engine::Vec3 point{0.0f};

  void onStart() override;
  void onUpdate() override;
};

}  // namespace game
