/*
 * Turns contacts with tagged props into points. The trigger and collision handlers pick an effect
 * and a value by tag, and hit or hitTarget shows the effect, adds the points and strips the tag.
 * Losing the tag is what makes a prop score once, whichever handler meets it next. Each scoring
 * contact also schedules off, which hides the effects a second later.
 */
#include "gameplay/prop_points.hpp"

#include "engine/particles.hpp"
#include "engine/physics/physics.hpp"
#include "engine/runtime.hpp"
#include "names/game_names.hpp"
#include "progress/progress_keys.hpp"

namespace game {

namespace {
constexpr double kEffectTime = 1.0;

// The hit effect's pieces take the colour of the prop struck.
void piecesOf(const engine::Ref<engine::SceneObject>& effect, const engine::SceneObject& prop) {
  if (!effect) return;
  if (auto* emitter = effect->get<engine::ParticleEmitter>()) emitter->takeColorOf(prop);
}
}  // namespace

void release(engine::SceneObject& object) {
  if (auto* body = object.get<engine::Rigidbody>()) body->setKinematic(false);
}

void GetPoints::onCreate() {
  instance = this;
}

void GetPoints::onStart() {
  footballs.clear();
  // Collected once at the start, because a card that has scored loses its tag and could no longer
  // be found by it when the whole set is released.
  for (engine::SceneObject* o : runtime().findAllWithTag(tags::Cards)) footballs.emplace_back(o);
}

void GetPoints::onTriggerEnter(engine::SceneObject& other) {
  if (other.compareTag(tags::Football)) {
    // The body is made dynamic on entry, so the football can be pushed away from then on.
    release(other);
    hit(other, foot, 10);
  }
  if (other.compareTag(tags::Card)) {
    hit(other, foot, 10);
    for (const auto& card : footballs) {
      if (card) release(*card);
    }
  }
  if (other.compareTag(tags::Cards)) hit(other, foot, 10);
}

void GetPoints::onCollisionEnter(const engine::Collision& collision) {
  engine::SceneObject* other = collision.other.get();
  if (!other) return;
  if (other->compareTag(tags::Football)) hit(*other, foot, 10);
  if (other->compareTag(tags::Bottle)) hit(*other, tri, 20);
  if (other->compareTag(tags::Vlc)) hit(*other, vlc, 20);
  if (other->compareTag(tags::Box)) hit(*other, tri, 20);
  if (other->compareTag(tags::Target)) hitTarget(*other);
  if (other->compareTag(tags::Pipe)) hit(*other, tri, 20);
}

void GetPoints::hit(engine::SceneObject& prop, const engine::Ref<engine::SceneObject>& effect,
                    int32_t points) {
  piecesOf(effect, prop);
  show(effect, true);
  prop.setTag(std::string(engine::kUntagged));
  score = progress::saturatingAdd(score, points);
  runtime().after(kEffectTime, *this, [this] { off(); });
}

void GetPoints::hitTarget(engine::SceneObject& prop) {
  piecesOf(tri, prop);
  show(tri, true);
  prop.setActive(false);
  prop.setTag(std::string(engine::kUntagged));
  score = progress::saturatingAdd(score, 20);
  if (prefab) {
    // The prefab is moved to the struck prop and then copied there, so the copy takes the prop's
    // position but the prefab's own rotation and parent.
    prefab->setPosition(prop.position());
    runtime().instantiate(*prefab, prefab->position(), prefab->rotation(), prefab->parent());
  }
  runtime().after(kEffectTime, *this, [this] { off(); });
}

void GetPoints::off() {
  show(foot, false);
  show(tri, false);
  show(vlc, false);
}

}  // namespace game
