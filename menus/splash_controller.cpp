#include "menus/splash_controller.hpp"

#include "engine/runtime.hpp"

namespace game {

void SplashController::onStart() {
  runtime().after(kSplashSeconds, *this, [this] { LoadSplash(); });
  runtime().screen().neverSleep = true;
}

void SplashController::LoadSplash() {
  runtime().loadSceneAsync("Main Menu");
}

}  // namespace game
