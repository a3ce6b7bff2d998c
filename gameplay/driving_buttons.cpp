/*
 * Turns the stored "Control" value into the buttons' visibility; a null reference is skipped.
 */
#include "gameplay/driving_buttons.hpp"

#include "progress/progress_keys.hpp"

namespace game {

void showDrivingButtons(engine::Runtime& rt, const engine::Ref<engine::SceneObject>& buttons) {
  if (buttons) buttons->setActive(progress::get(rt.prefs(), progress::Control) == 1);
}

}  // namespace game
