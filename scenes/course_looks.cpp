/*
 * Turns a course's setting into what the renderer needs: tiling textures, sky, sun and fog
 * settings, and objects that draw a textured mesh. The textures are generated from the setting's
 * colours and the course's seed, so the same setting and seed ask for the same look. The sky and
 * fog come from the setting alone.
 */
#include "scenes/course_looks.hpp"

#include <cmath>

#include "engine/procedural_textures.hpp"

namespace game::scenes {

namespace {

namespace textures = engine::textures;

textures::Ground groundOf(content::GroundKind kind) {
  switch (kind) {
    case content::GroundKind::Grass: return textures::Ground::Grass;
    case content::GroundKind::Sand: return textures::Ground::Sand;
    case content::GroundKind::Snow: return textures::Ground::Snow;
    case content::GroundKind::Rock: return textures::Ground::Rock;
    case content::GroundKind::Gravel: return textures::Ground::Gravel;
    case content::GroundKind::Ash: return textures::Ground::Ash;
    case content::GroundKind::Paving: return textures::Ground::Paving;
  }
  // Reached only by a value that none of the cases names, which then counts as grass.
  return textures::Ground::Grass;
}

engine::Color brighter(const engine::Color& c, float f) {
  return {std::min(1.0f, c.r * f), std::min(1.0f, c.g * f), std::min(1.0f, c.b * f), c.a};
}

}  // namespace

CourseLook courseLook(const content::LevelCourse& course) {
  const content::LevelSetting& s = content::levelSetting(course.setting.kind);
  const uint32_t seed = course.setting.seed;
  CourseLook look;
  // The look keeps a pointer, not a copy, so the setting must outlive it.
  look.setting = &s;
  // Each texture takes its own offset from the seed, so no two share one; changing an offset
  // changes that texture in existing courses.
  look.road = textures::road({s.asphalt, s.lines, s.centreLine, s.kerbA, s.kerbB, s.verge, 256, seed + 1});
  look.ground = textures::ground({groundOf(s.ground), s.groundBase, s.groundAccent, 256, seed + 2});
  look.water = textures::water({s.waterDeep, s.waterLight, 128, seed + 3});
  look.lava = textures::lava({s.lavaCrust, s.lavaHot, brighter(s.lavaHot, 1.6f) + engine::Color(0.0f, 0.25f, 0.3f, 0.0f), 128, seed + 4});
  look.crate = textures::crate({0.76f, 0.56f, 0.32f, 1.0f}, {0.52f, 0.35f, 0.18f, 1.0f}, seed + 5);
  textures::FacadeOptions facade;
  facade.lit = s.litWindows;
  facade.seed = seed + 6;
  look.facade = textures::facade(facade);
  return look;
}

engine::RenderSettings renderSettingsOf(const content::LevelSetting& s) {
  engine::RenderSettings rs;
  const float az = glm::radians(s.sunAzimuth), el = glm::radians(s.sunElevation);
  // The angles give the direction towards the sun, and the minus turns it into the way the light
  // travels. An elevation of 90 degrees gives (0, -1, 0), straight down.
  rs.sunDirection = -engine::Vec3(std::cos(el) * std::sin(az), std::sin(el), std::cos(el) * std::cos(az));
  rs.sunColor = s.sun;
  rs.ambient = s.ambient;
  rs.skyTop = s.skyTop;
  rs.skyHorizon = s.skyHorizon;
  rs.fogColor = s.fog;
  rs.fogStart = s.fogStart;
  rs.fogEnd = s.fogEnd;
  return rs;
}

void addTexturedMesh(engine::SceneObject& o, std::shared_ptr<const engine::Mesh> mesh,
                     std::shared_ptr<const engine::Texture> texture, const engine::Color& color,
                     bool unlit) {
  o.add<engine::MeshFilter>().sharedMesh = std::move(mesh);
  auto& r = o.add<engine::MeshRenderer>();
  r.color = color;
  r.unlit = unlit;
  r.texture = std::move(texture);
}

}  // namespace game::scenes
