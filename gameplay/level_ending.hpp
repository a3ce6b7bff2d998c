#pragma once
// How every level ends, whoever ends it: the outcome keys the result screen reads, then the
// switch to "Game Over"; and the payout of that outcome, exactly once.

#include <cstdint>
#include <string_view>

#include "engine/runtime.hpp"

namespace game {

// Writes "Earning", "Time" and "GameOver" (progress::kLevelComplete, kCrash or kTimeUp), in
// that order, with the outcome marked unpaid, all in one transaction, and loads "Game Over" at
// the end of the frame. A previous outcome still unpaid (the game was stopped before its
// result screen paid it) is paid in the same transaction first.
void endLevel(engine::Runtime& rt, std::string_view outcome, int32_t earning, int32_t time);

// Adds an unpaid "Earning" to "TotalEarning" and marks it paid, in one transaction; a paid one
// adds nothing. "TotalEarning" is written either way. Returns the total.
int32_t payOutcome(engine::PreferenceStore& prefs);

}  // namespace game
