#include "scenes/game_scenes.hpp"

#include "content/content_error.hpp"
#include "content/level_course.hpp"
#include "progress/progress_keys.hpp"
#include "scenes/game_over_scene.hpp"
#include "scenes/gameplay_scene.hpp"

#include <memory>

namespace game {

namespace {
std::vector<engine::VehicleProfile> vehicleProfiles(const std::string& dir) {
#if __has_include("engine/physics/bullet_physics.hpp")
  auto profiles = engine::loadVehicleProfiles(dir + "/vehicles.json");
  if (profiles.size() != static_cast<size_t>(progress::kVehicleCount)) {
    throw content::ContentError(dir + "/vehicles.json: vehicles: expected " + std::to_string(progress::kVehicleCount) +
                                " vehicle profiles, found " + std::to_string(profiles.size()));
  }
  return profiles;
#else
  (void)dir;
  std::vector<engine::VehicleProfile> out(progress::kVehicleCount);
  const engine::Color colors[] = {{0.85f, 0.1f, 0.1f, 1.0f}, {0.1f, 0.35f, 0.85f, 1.0f}, {0.95f, 0.8f, 0.1f, 1.0f},
                                  {0.1f, 0.7f, 0.3f, 1.0f},  {0.9f, 0.9f, 0.9f, 1.0f},   {0.15f, 0.15f, 0.15f, 1.0f}};
  for (size_t i = 0; i < out.size(); ++i) {
    out[i].name = "Car " + std::to_string(i + 1);
    out[i].color = colors[i];
  }
  return out;
#endif
}
}  // namespace

void registerGameScenes(engine::Runtime& rt) {
  const std::string dir = content::contentDirectory();
  auto levels = std::make_shared<const std::vector<content::LevelCourse>>(
      content::loadLevels(dir + "/levels", progress::kLevelCount));
  auto vehicles = std::make_shared<const std::vector<engine::VehicleProfile>>(vehicleProfiles(dir));
  rt.registerScene("GamePlay", [levels, vehicles](engine::Runtime& r) { scenes::buildGamePlay(r, *levels, *vehicles); });
  rt.registerScene("Game Over", [](engine::Runtime& r) { scenes::buildGameOver(r); });
}

}  // namespace game
