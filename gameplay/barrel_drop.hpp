#pragma once
// barrelfall: a trigger zone that drops two barrels when the player drives in and hides them
// 7 seconds of real time later.

#include "engine/object.hpp"

namespace game {

class barrelfall : public engine::Behaviour {
 public:
  engine::Ref<engine::SceneObject> b1;
  engine::Ref<engine::SceneObject> b2;

  void onTriggerEnter(engine::SceneObject& other) override;

 private:
  void hide();
};

}  // namespace game
