/*
 * Registers a delayed call with the runtime at start; that call begins loading the menu scene
 * asynchronously.
 */
#include "menus/splash_controller.hpp"

#include "engine/runtime.hpp"
#include "progress/game_names.hpp"

namespace game {

void SplashController::onStart() {
  runtime().after(kSplashSeconds, *this, [this] { LoadSplash(); });
  runtime().screen().neverSleep = true;
}

void SplashController::LoadSplash() {
  runtime().loadSceneAsync(scene_names::MainMenu);
}

}  // namespace game
