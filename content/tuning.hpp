#pragma once
// The game's tuning beside the courses and the vehicles (content/tuning.json): what each
// vehicle costs in the garage, and the arena's clock.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/physics/vehicle_profile.hpp"

namespace game::content {

struct Tuning {
  // Coins to unlock each vehicle, in garage order; the first vehicle is always unlocked, so
  // its price is 0.
  std::vector<int32_t> prices;
  // Seconds the player has to collect every star of the arena.
  float arenaTimeLimit = 180.0f;
};

// Prices are given by vehicle name, one for each of `vehicles`. Throws ContentError naming the
// file and the entry on bad input.
Tuning parseTuning(const std::string& text, const std::string& fileName,
                   const std::vector<engine::VehicleProfile>& vehicles);
Tuning loadTuning(const std::string& path, const std::vector<engine::VehicleProfile>& vehicles);

}  // namespace game::content
