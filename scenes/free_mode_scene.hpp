#pragma once
// The "FreeMode" scene builder: an open arena with ramps, jumps, a half-pipe, a ring road,
// props to knock over and stars to collect against the clock; and the paths of its controls.

#include <vector>

#include "engine/physics/physics.hpp"
#include "engine/runtime.hpp"

namespace game::scenes {

inline constexpr const char* kArenaCameraButton = "HUD/Top/Camera";
inline constexpr const char* kArenaSkipButton = "HUD/Top/Skip";
inline constexpr const char* kArenaPauseButton = "HUD/Top/Pause";
inline constexpr const char* kArenaSettingsToggle = "HUD/Top/DrivingButtons";
inline constexpr const char* kArenaResetButton = "HUD/Controls/Reset";
inline constexpr const char* kArenaDrivingButtons = "HUD/Controls/Buttons";
inline constexpr const char* kArenaResumeButton = "HUD/Pause/Resume";
inline constexpr const char* kArenaRestartButton = "HUD/Pause/Restart";
inline constexpr const char* kArenaMenuButton = "HUD/Pause/MainMenu";
inline constexpr const char* kArenaSkipPanel = "HUD/Skip";
inline constexpr const char* kArenaSkipYesButton = "HUD/Skip/Yes";
inline constexpr const char* kArenaSkipNoButton = "HUD/Skip/No";
inline constexpr const char* kArenaLoading = "HUD/Loading";
inline constexpr const char* kArenaStars = "Arena/Stars";

// `timeLimit` is the seconds the player has to collect every star.
void buildFreeMode(engine::Runtime& rt, const std::vector<engine::VehicleProfile>& vehicles,
                   float timeLimit);

}  // namespace game::scenes
