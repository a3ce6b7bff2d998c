/*
 * Drops the rival when the main menu loads; other scenes keep it.
 */
#include "gameplay/replay_hand_over.hpp"

#include "progress/game_names.hpp"

namespace game {

void ReplayHandOver::onSceneLoaded(engine::Runtime& rt) {
  if (rt.sceneName() == scene_names::MainMenu) rival.reset();
}

}  // namespace game
