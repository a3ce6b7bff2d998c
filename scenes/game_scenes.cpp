#include "scenes/game_scenes.hpp"

#include <memory>

#include "content/content_error.hpp"
#include "content/level_course.hpp"
#include "content/links.hpp"
#include "content/vehicle_profiles.hpp"
#include "progress/game_names.hpp"
#include "progress/progress_keys.hpp"
#include "scenes/game_over_scene.hpp"
#include "scenes/gameplay_scene.hpp"
#include "scenes/main_menu_scene.hpp"
#include "scenes/splash_scene.hpp"

namespace game {

namespace {
std::vector<engine::VehicleProfile> vehicleProfiles(const std::string& dir) {
  auto profiles = content::loadVehicleProfiles(dir + "/vehicles.json");
  if (profiles.size() != static_cast<size_t>(progress::kVehicleCount)) {
    throw content::ContentError(dir + "/vehicles.json: vehicles: expected " +
                                std::to_string(progress::kVehicleCount) +
                                " vehicle profiles, found " + std::to_string(profiles.size()));
  }
  return profiles;
}
}  // namespace

void registerGameScenes(engine::Runtime& rt, std::shared_ptr<OptionsFile> options) {
  if (!options) options = std::make_shared<OptionsFile>();
  const std::string dir = content::contentDirectory();
  auto levels = std::make_shared<const std::vector<content::LevelCourse>>(
      content::loadLevels(dir + "/levels", progress::kLevelCount));
  auto vehicles = std::make_shared<const std::vector<engine::VehicleProfile>>(vehicleProfiles(dir));
  auto links = std::make_shared<const content::Links>(content::loadLinks(dir + "/links.json"));
  rt.registerScene(scene_names::GamePlay, [levels, vehicles, options](engine::Runtime& r) {
    scenes::buildGamePlay(r, *levels, *vehicles, options);
  });
  rt.registerScene(scene_names::GameOver, [](engine::Runtime& r) { scenes::buildGameOver(r); });
  rt.registerScene(scene_names::Splash,
                   [vehicles](engine::Runtime& r) { scenes::buildSplash(r, *vehicles); });
  rt.registerScene(scene_names::MainMenu, [vehicles, links, options](engine::Runtime& r) {
    scenes::buildMainMenu(r, *vehicles, *links, options);
  });
}

}  // namespace game
