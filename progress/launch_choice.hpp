#pragma once
// The choice a level starts from ("Level", "Vehicle", "modeSelect"): read and checked once
// as a scene starts, before anything indexes by it, and written from the command line.

#include <cstdint>
#include <optional>
#include <string>

#include "engine/preference_store.hpp"

namespace game {

struct LaunchChoice {
  int32_t mode = 0;
  int32_t vehicle = 0;
  int32_t level = 0;
  // Empty when all three name a playable choice (the level left out when `withLevel` is false:
  // a course of the player's own is played), else what is wrong, naming the key, its value and
  // the range expected.
  std::string problem;
  bool playable() const { return problem.empty(); }
};

// The stored choice as it stands.
LaunchChoice readLaunchChoice(const engine::PreferenceStore& prefs, bool withLevel = true);

// Writes the given values before "GamePlay" starts. A value left out keeps the stored one,
// or becomes 1 when the stored one is out of range; "Level" is left as it is when `withLevel`
// is false (a course of the player's own is played). Returns an error text (nothing written)
// when a given value is out of range, else an empty string.
std::string applyLaunchChoice(engine::PreferenceStore& prefs, std::optional<int> level,
                              std::optional<int> vehicle, std::optional<int> mode,
                              bool withLevel = true);

// The vehicle a race against a rival driven in vehicle `rivalVehicle` is driven in: that one when
// the player has it unlocked, else the one chosen last (the first on a fresh save).
int raceVehicle(const engine::PreferenceStore& prefs, int rivalVehicle);

}  // namespace game
