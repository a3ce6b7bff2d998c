/*
 * Moves one reused effect object to the first contact point of a hard enough hit, colours it from
 * the struck object and starts it.
 */
#include "vehicle/crash_sparks.hpp"

#include "engine/particles.hpp"
#include "names/game_names.hpp"

namespace game {

void CrashSparks::onCollisionEnter(const engine::Collision& collision) {
  engine::SceneObject* o = effect.get();
  const engine::SceneObject* other = collision.other.get();
  if (!o || !other || other->compareTag(tags::Concrete) || collision.contacts.empty()) return;
  // The whole relative speed counts, so a fast glancing scrape passes too.
  if (glm::length(collision.relativeVelocity) < minSpeed) return;
  o->setPosition(collision.contacts.front().point);
  auto* emitter = o->get<engine::ParticleEmitter>();
  if (emitter) emitter->takeColorOf(*other);
  if (!o->activeSelf()) {
    o->setActive(true);
  } else if (emitter) {
    emitter->play();
  }
}

}  // namespace game
