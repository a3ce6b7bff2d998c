#pragma once
// The chase follow step shared by the chase cameras and the arrow: sit `distance` behind the
// target along a smoothed heading, at a smoothed height above it, and look at it.

#include "engine/object.hpp"

namespace game {

struct FollowTuning {
  float distance;
  float height;
  float heightDamping;
  float rotationDamping;
  float lookHeight = 0.0f;  // aim this far above the target's origin
};

void followBehind(engine::SceneObject& self, const engine::SceneObject& target,
                  const FollowTuning& tuning, float dt);

}  // namespace game
