#pragma once
// The level-play scenes: "GamePlay" (the ten courses, the six vehicles and the HUD) and
// "Game Over" (the result screen).

#include "engine/runtime.hpp"

namespace game {

// Loads the level courses and vehicle profiles and registers both scenes. Throws
// content::ContentError (or the vehicle loader's error) naming the file and entry when the
// data is malformed, before anything is registered.
void registerGameScenes(engine::Runtime& rt);

}  // namespace game
