#pragma once
// SplashController: the splash scene's one behaviour; keeps the screen awake and hands over to
// "Main Menu" 3.5 seconds after the scene starts, or at once when the player presses a key, a
// gamepad button or clicks the title card.

#include "engine/object.hpp"

namespace game {

class SplashController : public engine::Behaviour {
 public:
  static constexpr double kSplashSeconds = 3.5;

  void onStart() override;
  void onUpdate() override;

  // Goes on to the main menu now; bound to the title card.
  void Skip();

 private:
  void LoadSplash();

  bool leaving_ = false;
};

}  // namespace game
