#pragma once
// What a level's things look like in its setting: the textures made for it and the sky,
// sun and fog it is drawn under.

#include <memory>

#include "content/level_course.hpp"
#include "engine/mesh.hpp"
#include "engine/runtime.hpp"
#include "engine/texture.hpp"

namespace game::art {

struct CourseLook {
  const content::LevelSetting* setting = nullptr;
  std::shared_ptr<engine::Texture> road;
  std::shared_ptr<engine::Texture> ground;
  std::shared_ptr<engine::Texture> water;
  std::shared_ptr<engine::Texture> lava;
  std::shared_ptr<engine::Texture> crate;
  std::shared_ptr<engine::Texture> facade;
};

// The textures are generated the first time they are drawn.
CourseLook courseLook(const content::LevelCourse& course);
engine::RenderSettings renderSettingsOf(const content::LevelSetting& setting);

// The surface of a water or lava zone `size` across, centred on the origin, its texture
// repeating every `tile` metres.
std::shared_ptr<engine::Mesh> zoneSurface(const engine::Vec3& size, float tile);
// A zone's banks of stones round its edge, a little above its surface at y = 0.
std::shared_ptr<engine::Mesh> zoneBanks(const engine::Vec3& size, const engine::Color& stone);
// A road block low and long enough to carry the road (a bridge), not a gantry over it.
bool carriesRoad(const content::Block& block);
// Where a zone's surface lies: at ground level, or its own floor if that is higher.
float zoneFloor(const content::Block& zone);

}  // namespace game::art
