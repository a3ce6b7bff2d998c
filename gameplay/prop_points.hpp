#pragma once
// GetPoints: scores the props its object drives into, shows a short hit effect and makes
// each prop inert by retagging it; footballs and cards are also released to physics.

#include <cstdint>
#include <vector>

#include "engine/object.hpp"

namespace game {

class GetPoints : public engine::Behaviour {
 public:
  int32_t score = 0;
  inline static engine::Ref<GetPoints> instance;
  engine::Ref<engine::SceneObject> foot;
  engine::Ref<engine::SceneObject> tri;
  engine::Ref<engine::SceneObject> vlc;
  engine::Ref<engine::SceneObject> prefab;
  // Every object tagged "cards" when the scene starts.
  std::vector<engine::Ref<engine::SceneObject>> footballs;

  void onCreate() override;
  void onStart() override;
  void onTriggerEnter(engine::SceneObject& other) override;
  void onCollisionEnter(const engine::Collision& collision) override;

 private:
  void hit(engine::SceneObject& prop, const engine::Ref<engine::SceneObject>& effect,
           int32_t points);
  void hitTarget(engine::SceneObject& prop);
  void off();
};

// Switches the object's rigid body from kinematic to dynamic, if it has one.
void release(engine::SceneObject& object);

}  // namespace game
