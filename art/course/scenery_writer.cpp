/*
 * Turns a SceneryItem into drawn shapes in a few shared meshes, with colours taken from the
 * setting and often varied by the item's seed. writeScenery picks the shape; houseSize,
 * buildingSize and containerStack give measures that addSolidShapes reads too, so drawn and solid
 * forms agree. Other solid roadside shapes repeat their proportions in solids.cpp and must be
 * changed there as well. Horizon kinds need no second shape, because solidScenery calls
 * writeScenery and makes the lit and walls meshes solid.
 */
#include "art/course/scenery_writer.hpp"

#include <algorithm>
#include <array>

#include "art/horizon_meshes.hpp"
#include "art/scenery_meshes.hpp"
#include "engine/mesh_writer.hpp"

namespace game::art::course {

namespace {

using content::LevelSetting;
using content::SceneryKind;
using engine::Vec3;

// Blends from a toward b in thousandths, never quite reaching b: seed 1250 goes a quarter of the
// way.
engine::Color vary(const engine::Color& a, const engine::Color& b, uint32_t seed) {
  const float t = static_cast<float>(seed % 1000u) / 1000.0f;
  return a + (b - a) * t;
}

}  // namespace

// Rocks count but boulders do not, though both are drawn by scenery::rock: rocks are scattered at
// 2.6 m at most, boulders at 3 m or more.
bool smallThing(SceneryKind kind) {
  return kind == SceneryKind::Bush || kind == SceneryKind::Rock || kind == SceneryKind::Fence ||
         kind == SceneryKind::MarkerPole || kind == SceneryKind::Bollard;
}

engine::Vec3 houseSize(const SceneryItem& item) {
  const float h = item.size;
  return {h, h * 0.5f, h * 0.75f};
}

// The height comes from the seed, so drawing and collision agree without a field to carry it: 3 to
// 11 storeys, 9.6 to 35.2 m. Seed 14 gives 3 + 5 = 8 storeys, 25.6 m.
engine::Vec3 buildingSize(const SceneryItem& item, const LevelSetting& s) {
  const float h = item.size;
  const float storeys = 3.0f + static_cast<float>(item.seed % 9u);
  // The harbour's warehouses are long and low.
  if (s.kind == content::SettingKind::Harbour) return {h * 1.6f, 9.0f, h};
  return {h, storeys * 3.2f, h * 0.8f};
}

// Rounds to the nearest whole number, at least one: 2.4 gives 2 and 2.5 gives 3.
int containerStack(const SceneryItem& item) {
  return std::max(1, static_cast<int>(item.size + 0.5f));
}

void writeScenery(SceneryMeshes& m, const SceneryItem& item, const LevelSetting& s, bool plain) {
  using engine::Color;
  engine::meshes::MeshWriter w(*m.lit), glow(*m.glow), walls(*m.walls, true);
  const scenery::Placement at{item.position, item.yaw, 1.0f, item.seed, plain};
  scenery::TreeColors tree{vary(s.foliage, s.foliageDark, item.seed), s.trunk, Color(0.0f)};
  // Only the three colour channels are darkened; alpha is set to 1.
  const Color rockColor = vary(s.rock, Color(glm::vec3(s.rock) * 0.8f, 1.0f), item.seed);
  const float h = item.size;
  switch (item.kind) {
    case SceneryKind::Pine:
      scenery::pine(w, at, h, tree);
      break;
    case SceneryKind::SnowPine:
      tree.snow = Color(0.95f, 0.97f, 1.0f, 1.0f);
      scenery::pine(w, at, h, tree);
      break;
    case SceneryKind::Broadleaf:
      scenery::broadleaf(w, at, h, tree);
      break;
    case SceneryKind::Poplar:
      scenery::poplar(w, at, h, tree);
      break;
    case SceneryKind::DeadTree:
      scenery::deadTree(w, at, h, s.trunk);
      break;
    case SceneryKind::Bush:
      scenery::bush(w, at, h, tree.foliage);
      break;
    case SceneryKind::Rock:
    case SceneryKind::Boulder:
      scenery::rock(w, at, h, rockColor);
      break;
    case SceneryKind::Cactus:
      scenery::cactus(w, at, h, s.foliage);
      break;
    case SceneryKind::House: {
      // litWindows serves as a yes or no here: the windows go warm into the unlit glow mesh, or
      // dull blue into the lit one.
      const bool lit = s.litWindows > 0.0f;
      scenery::house(w, lit ? glow : w, at, houseSize(item), s.walls, s.roof,
                     lit ? Color(1.0f, 0.82f, 0.48f, 1.0f) : Color(0.3f, 0.42f, 0.55f, 1.0f));
      break;
    }
    case SceneryKind::Building: {
      const Color tint = vary(s.walls, Color(glm::vec3(s.walls) * 0.75f, 1.0f), item.seed * 7u);
      scenery::building(walls, at, buildingSize(item, s), tint, s.roof);
      break;
    }
    case SceneryKind::Container: {
      static constexpr std::array<Color, 5> kPaint = {
          Color(0.80f, 0.20f, 0.15f, 1.0f), Color(0.15f, 0.35f, 0.70f, 1.0f),
          Color(0.95f, 0.55f, 0.10f, 1.0f), Color(0.20f, 0.55f, 0.30f, 1.0f),
          Color(0.85f, 0.85f, 0.82f, 1.0f)};
      const int stack = containerStack(item);
      for (int k = 0; k < stack; ++k) {
        scenery::Placement level = at;
        level.position.y += scenery::kContainerSize.y * static_cast<float>(k);
        level.seed = item.seed + uint32_t(k);
        // Steps of three through five paints never repeat on neighbouring levels: seed 7 gives
        // paints 2, 0 and 3.
        scenery::container(w, level, kPaint[(item.seed + uint32_t(k) * 3u) % kPaint.size()]);
      }
      break;
    }
    case SceneryKind::Crane:
      scenery::crane(w, at, h, Color(0.95f, 0.55f, 0.10f, 1.0f));
      break;
    case SceneryKind::HayBale:
      scenery::hayBale(w, at, Color(0.88f, 0.72f, 0.36f, 1.0f));
      break;
    case SceneryKind::LavaPool:
      scenery::rock(w, at, h * 0.5f, rockColor);
      scenery::pool(glow, at, h, s.lavaHot);
      break;
    case SceneryKind::GravelPile:
      // The solid cone in addSolidShapes carries this slope up to a point: 0.5 / (1 - 0.12) is
      // about 0.57 of the size.
      scenery::frustum(w, at, Vec3(0.0f), h, h * 0.12f, h * 0.5f, 8, rockColor);
      break;
    case SceneryKind::Fence:
      // A fence is drawn between its two ends, since scattering leaves its yaw at zero.
      scenery::fence(w, item.position, item.to, s.roadSideColor);
      break;
    case SceneryKind::LampPost: {
      scenery::lampPost(w, glow, at, h, s.roadSideColor, Color(1.0f, 0.92f, 0.65f, 1.0f));
      // At night each lamp lights the road under it.
      if (s.kind == content::SettingKind::Night) {
        engine::meshes::MeshWriter light(*m.light);
        // The arm reaches along the lamp's own x, so the offset is turned by its yaw to fall under
        // the lamp head.
        const Vec3 under =
            item.position + engine::fromEuler(0.0f, item.yaw, 0.0f) * Vec3(1.5f, 0.0f, 0.0f);
        scenery::lightPool(light, under + Vec3(0.0f, 0.05f, 0.0f), 8.0f,
                           Color(1.0f, 0.82f, 0.5f, 0.6f));
      }
      break;
    }
    case SceneryKind::MarkerPole:
      scenery::markerPole(w, at, s.roadSideColor, Color(0.95f, 0.95f, 0.95f, 1.0f));
      break;
    case SceneryKind::Bollard:
      // These measures are fixed and ignore the item's size: 0.6 + 0.3 makes the 0.9 m that
      // shapeOf gives, so change them together.
      scenery::frustum(w, at, engine::Vec3(0.0f), 0.16f, 0.14f, 0.6f, 4,
                       Color(0.15f, 0.15f, 0.16f, 1.0f), false);
      scenery::frustum(w, at, engine::Vec3(0.0f, 0.6f, 0.0f), 0.14f, 0.12f, 0.3f, 4,
                       s.roadSideColor);
      break;
    case SceneryKind::Lighthouse:
      scenery::rock(w, at, 7.0f, s.rock);
      scenery::lighthouse(w, glow, at, h, Color(0.95f, 0.95f, 0.93f, 1.0f),
                          Color(0.85f, 0.15f, 0.12f, 1.0f), Color(1.0f, 0.95f, 0.7f, 1.0f));
      break;
    case SceneryKind::Hill:
      // The factor runs from 0.2 to just under 0.4 of the size: seed 50 at size 100 gives 30 m.
      scenery::rollingHill(w, at, h,
                           h * (0.2f + 0.2f * static_cast<float>(item.seed % 100u) / 100.0f),
                           s.horizonLow, s.horizonHigh);
      break;
    case SceneryKind::Mountain:
      scenery::hill(w, at, h, h * 0.75f, s.horizonLow, s.horizonHigh, s.horizonSnow, 0.55f);
      break;
    case SceneryKind::Mesa:
      scenery::mesa(w, at, h, h * (1.1f + 0.5f * static_cast<float>(item.seed % 100u) / 100.0f),
                    s.horizonLow, s.horizonHigh, 2 + static_cast<int>(item.seed % 2u));
      break;
    case SceneryKind::Tower: {
      // Towers take 40 to 119 m from the seed, not from buildingSize, so the harbour's low
      // warehouses do not flatten a skyline.
      const float tall = 40.0f + static_cast<float>(item.seed % 80u);
      scenery::building(walls, at, {h, tall, h * 0.8f},
                        vary(s.horizonLow, s.horizonHigh, item.seed), s.horizonLow);
      break;
    }
    case SceneryKind::PitWall:
      scenery::mesa(w, at, h, h * 0.4f, s.horizonLow, s.horizonHigh, 3);
      break;
    case SceneryKind::Volcano:
      // What goes into glow here is drawn but not solid, as solidScenery takes only lit and walls.
      scenery::volcano(w, glow, at, h, h * 0.6f, s.horizonLow, s.lavaHot);
      break;
  }
}

}  // namespace game::art::course
