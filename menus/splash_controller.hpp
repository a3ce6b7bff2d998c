#pragma once
// SplashController: the splash scene's one behaviour; keeps the screen awake and hands over to
// "Main Menu" 3.5 seconds after the scene starts.

#include "engine/object.hpp"

namespace game {

class SplashController : public engine::Behaviour {
 public:
  static constexpr double kSplashSeconds = 3.5;

  void onStart() override;

 private:
  void LoadSplash();
};

}  // namespace game
