#include "menus/splash_controller.hpp"

#include "engine/runtime.hpp"
#include "names/game_names.hpp"

namespace game {

void SplashController::onStart() {
  runtime().after(kSplashSeconds, *this, [this] { LoadSplash(); });
  runtime().screen().neverSleep = true;
}

// A key that an overlay over the title card (the rating prompt) handled, or that reaches it
// while it is up, is that overlay's.
void SplashController::onUpdate() {
  if (runtime().input().anyKeyDown() && !runtime().modal()) Skip();
}

void SplashController::Skip() {
  LoadSplash();
}

void SplashController::LoadSplash() {
  if (leaving_) return;
  leaving_ = true;
  runtime().loadSceneAsync(scene_names::MainMenu);
}

}  // namespace game
