/*
 * Turns a course's setting into what is needed to draw it: courseLook makes the textures from the
 * setting's colours and seed, and renderSettingsOf the sun, sky and fog. The mesh functions build
 * a liquid zone's flat surface and the stone rim round it, both about the zone's own centre. The
 * last two functions are plain tests on a block's position and size, and need nothing from the
 * others.
 */
#include "art/course_looks.hpp"

#include <algorithm>
#include <cmath>

#include "art/procedural_textures.hpp"
#include "art/scenery_meshes.hpp"
#include "engine/mesh_writer.hpp"

namespace game::art {

namespace {

textures::Ground groundOf(content::GroundKind kind) {
  switch (kind) {
    case content::GroundKind::Grass:
      return textures::Ground::Grass;
    case content::GroundKind::Sand:
      return textures::Ground::Sand;
    case content::GroundKind::Snow:
      return textures::Ground::Snow;
    case content::GroundKind::Rock:
      return textures::Ground::Rock;
    case content::GroundKind::Gravel:
      return textures::Ground::Gravel;
    case content::GroundKind::Ash:
      return textures::Ground::Ash;
    case content::GroundKind::Paving:
      return textures::Ground::Paving;
  }
  // Reached by a value that matches no case above, which is then drawn as grass.
  return textures::Ground::Grass;
}

// Each channel stops at 1 and alpha is kept. With f = 1.6, a red of 0.7 becomes 1 and a green of
// 0.5 becomes 0.8, so a strong colour also shifts in hue.
engine::Color brighter(const engine::Color& c, float f) {
  return {std::min(1.0f, c.r * f), std::min(1.0f, c.g * f), std::min(1.0f, c.b * f), c.a};
}

}  // namespace

CourseLook courseLook(const content::LevelCourse& course) {
  const content::LevelSetting& s = course.setting.place;
  const uint32_t seed = course.setting.seed;
  CourseLook look;
  // Points into the course rather than copying, so the course must outlive the look.
  look.setting = &s;
  // Each texture gets its own offset from the course's seed, so their patterns differ while the
  // same seed gives the same set. Changing an offset changes how existing courses look.
  look.road =
      textures::road({s.asphalt, s.lines, s.centreLine, s.kerbA, s.kerbB, s.verge, 256, seed + 1});
  look.ground = textures::ground({groundOf(s.ground), s.groundBase, s.groundAccent, 256, seed + 2});
  look.water = textures::water({s.waterDeep, s.waterLight, 128, seed + 3});
  // The third colour is the hot one brightened, then pushed towards yellow-white. The addition
  // comes after the clamp, so green can reach 1.25 and blue 1.3.
  look.lava = textures::lava({s.lavaCrust, s.lavaHot,
                              brighter(s.lavaHot, 1.6f) + engine::Color(0.0f, 0.25f, 0.3f, 0.0f),
                              128, seed + 4});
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
  // Azimuth 0 is towards +Z and 90 towards +X. The vector to the sun is negated to give the way
  // the light travels: azimuth 90 and elevation 30 give about (-0.87, -0.5, 0).
  rs.sunDirection =
      -engine::Vec3(std::cos(el) * std::sin(az), std::sin(el), std::cos(el) * std::cos(az));
  rs.sunColor = s.sun;
  rs.ambient = s.ambient;
  rs.skyTop = s.skyTop;
  rs.skyHorizon = s.skyHorizon;
  rs.fogColor = s.fog;
  rs.fogStart = s.fogStart;
  rs.fogEnd = s.fogEnd;
  return rs;
}

std::shared_ptr<engine::Mesh> zoneSurface(const engine::Vec3& size, float tile) {
  const float hx = size.x * 0.5f, hz = size.z * 0.5f;
  auto surface = std::make_shared<engine::Mesh>();
  engine::meshes::MeshWriter w(*surface, true);
  const engine::Color white(1.0f);
  // Texture coordinates are the position divided by `tile`, so the pattern keeps its size in a
  // zone of any size: 20 m across with tile 4 runs from -2.5 to 2.5. `tile` must not be 0.
  const uint32_t a = w.vertex({-hx, 0, -hz}, engine::kUp, white, {-hx / tile, -hz / tile});
  const uint32_t b = w.vertex({hx, 0, -hz}, engine::kUp, white, {hx / tile, -hz / tile});
  const uint32_t c = w.vertex({hx, 0, hz}, engine::kUp, white, {hx / tile, hz / tile});
  const uint32_t d = w.vertex({-hx, 0, hz}, engine::kUp, white, {-hx / tile, hz / tile});
  w.quad(a, b, c, d, engine::kUp);
  surface->recalculateBounds();
  return surface;
}

std::shared_ptr<engine::Mesh> zoneBanks(const engine::Vec3& size, const engine::Color& stone) {
  const float hx = size.x * 0.5f, hz = size.z * 0.5f;
  auto banks = std::make_shared<engine::Mesh>();
  engine::meshes::MeshWriter bw(*banks);
  const scenery::Placement at{};
  const float rim = 0.45f;
  // The two strips along X are longer by a rim at each end to fill the corners, and the two along
  // Z are not, so none overlap. A 10 by 6 zone gets strips of 10.9 and 6.
  scenery::block(bw, at, {0, 0.08f, -hz - rim * 0.5f}, {size.x + 2.0f * rim, 0.16f, rim}, stone);
  scenery::block(bw, at, {0, 0.08f, hz + rim * 0.5f}, {size.x + 2.0f * rim, 0.16f, rim}, stone);
  scenery::block(bw, at, {-hx - rim * 0.5f, 0.08f, 0}, {rim, 0.16f, size.z}, stone);
  scenery::block(bw, at, {hx + rim * 0.5f, 0.08f, 0}, {rim, 0.16f, size.z}, stone);
  banks->recalculateBounds();
  return banks;
}

bool carriesRoad(const content::Block& b) {
  // A 10 m wide block must be at least 5 m long to count; a gantry 1 m deep fails even when it
  // hangs low.
  return b.position.y <= 3.0f && b.size.z >= b.size.x * 0.5f;
}

float zoneFloor(const content::Block& z) {
  // The zone's underside plus 2 cm, which keeps the surface from coinciding with the ground. A
  // zone 2 high centred at y = 0 gives 0.02, one centred at 3 gives 2.02.
  return std::max(0.02f, z.position.y - z.size.y * 0.5f + 0.02f);
}

}  // namespace game::art
