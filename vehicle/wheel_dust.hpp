#pragma once

#include <functional>
#include <vector>

#include "engine/object.hpp"

namespace game {

// LooseGround: marks ground that throws dust up under a wheel, and the dust's colour. Where
// the ground looks different from place to place (a level's own ground, a road drawn over
// it), `dustAt` gives the dust at a point instead.
class LooseGround : public engine::Component {
 public:
  engine::Color dust{0.62f, 0.55f, 0.42f, 0.55f};
  std::function<engine::Color(const engine::Vec3&)> dustAt;
  GATECRASH_CLONEABLE(LooseGround)
};

// WheelDust: a stream of dust behind each wheel that rolls on loose ground faster than
// `minSpeed`, thicker the faster it goes. Only drawn: it decides nothing and reads only the
// vehicle controller's wheels.
class WheelDust : public engine::Behaviour {
 public:
  // Emitters in the vehicle controller's wheel order; an empty entry throws no dust.
  std::vector<engine::Ref<engine::SceneObject>> emitters;
  float minSpeed = 3.0f;    // m/s
  float fullSpeed = 18.0f;  // m/s at which the stream is at `rate`
  float rate = 45.0f;       // particles a second from each wheel

  void onUpdate() override;
};

}  // namespace game
