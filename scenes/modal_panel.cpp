#include "scenes/modal_panel.hpp"

#include "engine/runtime.hpp"

namespace game::scenes {

void ModalPanel::onEnable() {
  runtime().setModal(&object());
}

void ModalPanel::onDisable() {
  if (runtime().modal() == &object()) runtime().setModal(nullptr);
}

}  // namespace game::scenes
