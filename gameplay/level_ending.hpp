#pragma once
// How every level ends, whoever ends it: the outcome keys the result screen reads, then the
// switch to "Game Over".

#include <cstdint>
#include <string_view>

#include "engine/runtime.hpp"

namespace game {

// Writes "Earning", "Time" and "GameOver" (progress::kLevelComplete, kCrash or kTimeUp), in
// that order, and loads "Game Over" at the end of the frame.
void endLevel(engine::Runtime& rt, std::string_view outcome, int32_t earning, int32_t time);

}  // namespace game
