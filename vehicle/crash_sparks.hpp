#pragma once

#include "engine/object.hpp"

namespace game {

// CrashSparks: sparks and debris where the vehicle strikes something hard enough that is not
// the ground or a road. Only drawn: it decides nothing.
class CrashSparks : public engine::Behaviour {
 public:
  // An object with a particle emitter, hidden; shown (or played again) at the point struck.
  engine::Ref<engine::SceneObject> effect;
  float minSpeed = 4.0f;  // m/s, the speed of the impact

  void onCollisionEnter(const engine::Collision& collision) override;
};

}  // namespace game
