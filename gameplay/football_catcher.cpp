/*
 * Releases an entering object tagged Football, then clears the kinematic flag on its body so
 * physics can move it.
 */
#include "gameplay/football_catcher.hpp"

#include "engine/physics/physics.hpp"
#include "gameplay/prop_points.hpp"
#include "names/game_names.hpp"

namespace game {

void items::onTriggerEnter(engine::SceneObject& other) {
  if (!other.compareTag(tags::Football)) return;
  release(other);
  if (auto* body = other.getInChildren<engine::Rigidbody>(true)) body->setKinematic(false);
}

}  // namespace game
