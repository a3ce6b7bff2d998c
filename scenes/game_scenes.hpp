#pragma once
// The game's scenes: the splash, "Main Menu" (main menu, garage, mode and level selection),
// "GamePlay" (the ten courses, the six vehicles and the HUD) and "Game Over" (the result
// screen).

#include "engine/runtime.hpp"

namespace game {

// Loads the level courses, vehicle profiles and links and registers the scenes. Throws
// content::ContentError (or the vehicle loader's error) naming the file and entry when the
// data is malformed, before anything is registered.
void registerGameScenes(engine::Runtime& rt);

}  // namespace game
