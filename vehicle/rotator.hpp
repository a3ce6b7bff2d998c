#pragma once

#include "engine/animation_curve.hpp"
#include "engine/object.hpp"

namespace game {

// Rotator: spins a prop about the vertical axis by a curve's value each frame.
class Rotator : public engine::Behaviour {
 public:
  engine::AnimationCurve curve;
  float speed = 0.0f;
  float time = 0.0f;

  void onUpdate() override;
};

}  // namespace game
