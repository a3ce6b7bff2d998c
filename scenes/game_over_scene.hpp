#pragma once
// The "Game Over" scene builder and the paths of its buttons.

#include "engine/runtime.hpp"

namespace game::scenes {

inline constexpr const char* kNextButton = "Canvas/LevelComplete/Next";
inline constexpr const char* kRetryButton = "Canvas/Buttons/Restart";
inline constexpr const char* kResultMenuButton = "Canvas/Buttons/MainMenu";
inline constexpr const char* kRateNowButton = "Canvas/RateDialog/RateNow";
inline constexpr const char* kRateLaterButton = "Canvas/RateDialog/Later";

void buildGameOver(engine::Runtime& rt);

}  // namespace game::scenes
