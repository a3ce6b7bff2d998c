#pragma once
// How every run ends, whoever ends it: the outcome keys the result screen reads, with the run
// they belong to, then the switch to "Game Over"; and the settlement of that ending, once.

#include <cstdint>
#include <string_view>

#include "engine/runtime.hpp"
#include "progress/progress_keys.hpp"

namespace game {

// Writes "Earning", "Time" and "GameOver" (progress::kLevelComplete, kCrash, kTimeUp or
// kLevelSkipped), in that order, with the run they belong to (the arena in "FreeMode", a course
// of the player's own when one is chosen, which earns nothing and is kept under its record
// level, else level or free mode by "modeSelect", and "Level") and the ending marked unsettled,
// all in one
// transaction, and loads "Game Over" at the end of the frame; a second ending before that
// switch changes nothing. A previous ending still unsettled (the game was stopped before its
// result screen) is settled in the same transaction first. A course tried out from the editor
// writes nothing and goes back to the editor (TestDrive).
void endLevel(engine::Runtime& rt, std::string_view outcome, int32_t earning, int32_t time);

// The run the stored outcome belongs to.
struct EndedRun {
  progress::RunKind kind = progress::RunKind::LevelMode;
  int32_t level = 0;  // the level played; 0 in the arena, below 0 a course of the player's own
};
EndedRun endedRun(const engine::PreferenceStore& prefs);

struct Settlement {
  int32_t total = 0;   // "TotalEarning" afterwards
  int32_t earned = 0;  // what the ending pays: "Earning", held to 0..progress::kLevelPays
  bool now = false;    // this call settled it; false when it was settled before
};

// Settles the stored ending once, in one transaction with its mark: the earning is added to
// "TotalEarning", and a level-mode completion also adds to "Score" and submits it, submits
// the level's achievement and unlocks the next level when it was the highest unlocked one
// (an absent "UnlockedLevel" counts as 1, the first level being open on a new save). A settled
// ending changes nothing. The calls to the game services are made before the transaction
// lands: a stop between them repeats them at the next settlement, which they bear.
Settlement settleEnding(engine::Runtime& rt);

}  // namespace game
