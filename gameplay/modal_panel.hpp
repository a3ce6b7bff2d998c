#pragma once
// ModalPanel: while its panel is shown, only the controls on it take presses, as a panel
// covering the screen blocks touches to what lies beneath.

#include "engine/object.hpp"

namespace game {

class ModalPanel : public engine::Behaviour {
 public:
  void onEnable() override;
  void onDisable() override;
};

}  // namespace game
