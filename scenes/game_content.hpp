#pragma once
// Everything the game's scenes are built from, read from the content folder and checked once
// at start: the ten level courses in their places, the six vehicles, the tuning and the links.

#include <memory>
#include <string>
#include <vector>

#include "content/level_course.hpp"
#include "content/links.hpp"
#include "content/tuning.hpp"
#include "engine/physics/vehicle_profile.hpp"

namespace game {

struct GameContent {
  // How each place looks: the levels are read set in them, a course of the player's own is
  // put in its place as it is drawn.
  content::Places places;
  std::vector<content::LevelCourse> levels;
  std::vector<engine::VehicleProfile> vehicles;
  content::Tuning tuning;
  content::Links links;
};

// Reads every data file from `directory`. Throws content::ContentError naming the file and
// the entry when one is malformed or missing.
std::shared_ptr<const GameContent> loadGameContent(const std::string& directory);

}  // namespace game
