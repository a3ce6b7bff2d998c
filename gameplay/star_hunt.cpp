/*
 * Runs a timed collection round: every frame takes time off the clock, and a star whose trigger
 * meets the player passes its own object to the hunt. The last star or an empty clock, whichever
 * comes first, sets ended_ and reports to the free mode manager. Both paths test ended_ first, so
 * one start yields at most one ending.
 */
#include "gameplay/star_hunt.hpp"

#include <algorithm>

#include "engine/runtime.hpp"
#include "gameplay/free_mode_game_manager.hpp"
#include "gameplay/level_controller.hpp"
#include "names/game_names.hpp"

namespace game {

void StarHunt::onStart() {
  left_ = timeLimit;
  collected_ = 0;
  ended_ = false;
  showCount();
  if (clockLabel) clockLabel->text = HudCameraScript::clockText(left_);
}

void StarHunt::onUpdate() {
  // The clock waits while a full-window overlay hides the arena.
  if (ended_ || runtime().overlayCovers()) return;
  left_ -= runtime().clock().deltaTime();
  if (clockLabel) clockLabel->text = HudCameraScript::clockText(std::max(0.0f, left_));
  if (left_ >= 0.0f) return;
  ended_ = true;
  if (auto* manager = FreeModeGameManager::instance.get()) manager->TimeOver();
}

void StarHunt::collect(engine::SceneObject& star) {
  if (ended_ || !star.activeSelf()) return;
  // Matched by address: an object missing from the list stays active and uncounted, since the goal
  // is the list's size.
  const bool ours =
      std::any_of(stars.begin(), stars.end(),
                  [&](const engine::Ref<engine::SceneObject>& s) { return s.get() == &star; });
  if (!ours) return;
  star.setActive(false);
  ++collected_;
  showCount();
  if (auto* source = object().get<engine::AudioSource>()) source->playOneShot(chime);
  if (collected_ < static_cast<int32_t>(stars.size())) return;
  ended_ = true;
  if (auto* manager = FreeModeGameManager::instance.get()) manager->LevelComplete();
}

void StarHunt::showCount() {
  if (!starsLabel) return;
  starsLabel->text = std::to_string(collected_) + "/" + std::to_string(stars.size());
}

void Star::onTriggerEnter(engine::SceneObject& other) {
  if (!other.compareTag(tags::Player)) return;
  if (auto* h = hunt.get()) h->collect(object());
}

}  // namespace game
