#include "vehicle/direction_arrow.hpp"

#include "engine/runtime.hpp"
#include "names/game_names.hpp"

namespace game {

// The end point is looked up once: one activated later is not seen.
void FollowTarget::onStart() {
  target = runtime().findWithTag(tags::EndPoint);
}

void FollowTarget::onUpdate() {
  engine::SceneObject* endPoint = target.get();
  if (!endPoint) return;
  object().lookAt(endPoint->position(), engine::kUp);
}

}  // namespace game
