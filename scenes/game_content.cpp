/*
 * Loads the game's data files in the order in which they depend on each other and returns them as
 * one shared, read-only object.
 */
#include "scenes/game_content.hpp"

#include "content/content_error.hpp"
#include "content/vehicle_profiles.hpp"
#include "progress/progress_keys.hpp"

namespace game {

std::shared_ptr<const GameContent> loadGameContent(const std::string& dir) {
  auto c = std::make_shared<GameContent>(
      GameContent{content::loadPlaces(dir + "/places.json"), {}, {}, {}, {}});
  // Needs the places, which were loaded when the object was made.
  c->levels = content::loadLevels(dir + "/levels", progress::kLevelCount, c->places);
  c->vehicles = content::loadVehicleProfiles(dir + "/vehicles.json");
  // Checked before loadTuning is given the list, so a file with too few or too many profiles stops
  // here.
  if (c->vehicles.size() != static_cast<size_t>(progress::kVehicleCount)) {
    throw content::ContentError(dir + "/vehicles.json: vehicles: expected " +
                                std::to_string(progress::kVehicleCount) +
                                " vehicle profiles, found " + std::to_string(c->vehicles.size()));
  }
  c->tuning = content::loadTuning(dir + "/tuning.json", c->vehicles);
  c->links = content::loadLinks(dir + "/links.json");
  return c;
}

}  // namespace game
