/*
 * A trigger entry from any object logs, deactivates this one and adds one to the saved count.
 */
#include "gameplay/next_target.hpp"

#include "engine/runtime.hpp"
#include "progress/progress_keys.hpp"

namespace game {

void NextPosition::onTriggerEnter(engine::SceneObject&) {
  runtime().log().info("Trigger Entered");
  object().setActive(false);
  progress::add(runtime().prefs(), progress::NextTarget, 1);
}

}  // namespace game
