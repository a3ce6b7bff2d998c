#pragma once
// The game's scenes: the splash, "Main Menu" (main menu, garage, mode and level selection),
// "GamePlay" (the ten courses, the six vehicles and the HUD) and "Game Over" (the result
// screen).

#include <memory>

#include "engine/runtime.hpp"
#include "progress/options_file.hpp"

namespace game {

// Loads the level courses, vehicle profiles and links and registers the scenes. Throws
// content::ContentError (or the vehicle loader's error) naming the file and entry when the
// data is malformed, before anything is registered. The options panels of the main menu and
// the levels change `options` (kept in memory when there is none).
void registerGameScenes(engine::Runtime& rt, std::shared_ptr<OptionsFile> options = nullptr);

// A replay's world of its own (replays/replay_world.hpp): the physics, the stand-in services
// and the game's scenes; false when the content cannot be read.
bool setUpReplayWorld(engine::Runtime& world);

}  // namespace game
