/*
 * Hands whichever barrels are set to release when an object tagged Player enters, and schedules a
 * hide that deactivates them; each further entry does both again.
 */
#include "gameplay/barrel_drop.hpp"

#include "engine/runtime.hpp"
#include "gameplay/prop_points.hpp"
#include "names/game_names.hpp"

namespace game {

namespace {
constexpr double kHideAfter = 7.0;
}

void barrelfall::onTriggerEnter(engine::SceneObject& other) {
  if (!other.compareTag(tags::Player)) return;
  if (b1) release(*b1);
  if (b2) release(*b2);
  runtime().afterRealtime(kHideAfter, *this, [this] { hide(); });
}

void barrelfall::hide() {
  if (b1) b1->setActive(false);
  if (b2) b2->setActive(false);
}

}  // namespace game
