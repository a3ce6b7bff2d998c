#pragma once
// The playable vehicles' tuning from configuration (content/vehicles.json).

#include <string>
#include <vector>

#include "engine/physics/vehicle_profile.hpp"

namespace game::content {

// Throws ContentError naming the file and the entry on bad input.
std::vector<engine::VehicleProfile> parseVehicleProfiles(const std::string& text,
                                                         const std::string& fileName);
std::vector<engine::VehicleProfile> loadVehicleProfiles(const std::string& path);

}  // namespace game::content
