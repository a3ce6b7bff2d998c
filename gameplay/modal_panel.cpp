/*
 * Enabling the behaviour pushes its object as a modal; disabling it removes that object.
 */
#include "gameplay/modal_panel.hpp"

#include "engine/runtime.hpp"

namespace game {

void ModalPanel::onEnable() {
  runtime().pushModal(object());
}

void ModalPanel::onDisable() {
  runtime().removeModal(object());
}

}  // namespace game
