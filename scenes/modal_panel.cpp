/*
 * Keeps the runtime's modal registration in step with this object being enabled.
 */
#include "scenes/modal_panel.hpp"

#include "engine/runtime.hpp"

namespace game::scenes {

void ModalPanel::onEnable() {
  runtime().pushModal(object());
}

void ModalPanel::onDisable() {
  runtime().removeModal(object());
}

}  // namespace game::scenes
