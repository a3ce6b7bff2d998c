#include "scenes/course_scenery.hpp"

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "art/course/drawn_scenery.hpp"
#include "art/course/geometry.hpp"
#include "art/course/ground.hpp"
#include "engine/environment.hpp"

namespace game::scenes {

namespace {

using art::course::Cell;
using art::course::CellGrid;
using art::course::DrawnScenery;
using art::course::Pieces;
using art::roads::Path;
using content::LevelCourse;
using content::LevelSetting;
using content::SceneryKind;

// Opaque meshes are drawn by this order, then nearest first: the ground goes after what stands
// on it, so its pixels under the road are never shaded, and the horizon behind the ground.
constexpr int kGroundDrawOrder = 1, kHorizonDrawOrder = 2;

using MeshPick = std::function<std::shared_ptr<const engine::Mesh>(const DrawnScenery::Meshes&)>;

engine::MeshRenderer& addDrawn(engine::Runtime& rt, engine::SceneObject& root,
                               const std::string& name, const std::shared_ptr<DrawnScenery>& drawn,
                               MeshPick pick, std::shared_ptr<const engine::Texture> texture,
                               bool unlit = false,
                               const engine::Color& color = engine::Color(1.0f)) {
  engine::SceneObject& o = rt.createObject(name, &root);
  o.add<engine::MeshFilter>().build = [drawn, pick = std::move(pick)] {
    std::shared_ptr<const engine::Mesh> mesh = pick(drawn->meshes());
    return mesh ? mesh : std::make_shared<const engine::Mesh>();
  };
  auto& r = o.add<engine::MeshRenderer>();
  r.color = color;
  r.unlit = unlit;
  r.texture = std::move(texture);
  // Ground, road and scenery stretch hundreds of metres: in the shadow map, whose square
  // follows the camera, each would draw whole every frame.
  r.castShadows = false;
  return r;
}

// An object `name`0, 1, ... for each cell of `grid`, drawing that cell's piece of the meshes'
// `pieces`, or nothing where it has none.
std::vector<engine::MeshRenderer*> addPieces(
    engine::Runtime& rt, engine::SceneObject& root, const std::string& name,
    const std::shared_ptr<DrawnScenery>& drawn, const CellGrid& grid,
    Pieces DrawnScenery::Meshes::*pieces, const std::shared_ptr<const engine::Texture>& texture) {
  std::vector<engine::MeshRenderer*> out;
  for (const Cell& cell : grid.cells) {
    const auto pick = [cell, pieces](const DrawnScenery::Meshes& m) {
      const auto it = (m.*pieces).find(cell);
      return it == (m.*pieces).end() ? nullptr : std::shared_ptr<const engine::Mesh>(it->second);
    };
    out.push_back(&addDrawn(rt, root, name + std::to_string(out.size()), drawn, pick, texture));
  }
  return out;
}

// Which of the shared meshes the setting's scenery can fill; only those get an object, as
// every object costs the frame a little even when it draws nothing.
struct Parts {
  bool glow = false, walls = false, light = false;
};
Parts partsOf(const LevelSetting& s) {
  Parts p;
  p.glow = s.roadSide == content::RoadSide::Lamps || s.horizon == content::HorizonKind::Volcanoes ||
           s.sea;
  p.walls = s.horizon == content::HorizonKind::Skyline;
  p.light = s.kind == content::SettingKind::Night;
  for (const auto& share : s.scenery) {
    p.glow = p.glow || share.kind == SceneryKind::LavaPool ||
             (share.kind == SceneryKind::House && s.litWindows > 0.0f);
    p.walls = p.walls || share.kind == SceneryKind::Building;
  }
  return p;
}

// The lit meshes of each cell of scenery, whole and plain, and the level's glowing, windowed and
// see-through scenery, each where its setting has any: every object costs the frame a little, even
// one that draws nothing.
void addScenery(engine::Runtime& rt, engine::SceneObject& root,
                const std::shared_ptr<DrawnScenery>& drawn, const art::CourseLook& look) {
  using Meshes = DrawnScenery::Meshes;
  // Trees, buildings and hills stand off the road, where the vehicle's and the props' shadows
  // seldom reach.
  int index = 0;
  for (const Cell& cell : drawn->cells().cells) {
    const std::string number = std::to_string(index++);
    for (const bool plain : {false, true}) {
      engine::MeshRenderer& r = addDrawn(
          rt, root, (plain ? "SceneryFar" : "Scenery") + number, drawn,
          [cell, plain](const Meshes& m) -> std::shared_ptr<const engine::Mesh> {
            const auto it = m.cells.find(cell);
            if (it == m.cells.end()) return nullptr;
            return plain ? it->second.plain : it->second.whole;
          },
          nullptr);
      r.receiveShadows = false;
      (plain ? r.drawFrom : r.drawTo) = art::course::kPlainBeyond;
    }
  }
  for (engine::MeshRenderer* horizon :
       addPieces(rt, root, "Horizon", drawn, drawn->horizonCells(), &Meshes::horizon, nullptr)) {
    horizon->receiveShadows = false;
    horizon->drawOrder = kHorizonDrawOrder;
  }
  const Parts parts = partsOf(*look.setting);
  if (parts.glow) {
    addDrawn(
        rt, root, "Glow", drawn, [](const Meshes& m) { return m.shared.glow; }, nullptr, true);
  }
  if (parts.walls) {
    addDrawn(
        rt, root, "Walls", drawn, [](const Meshes& m) { return m.shared.walls; }, look.facade)
        .receiveShadows = false;
  }
  // Below full opacity, so it is drawn over the road, blended.
  if (parts.light) {
    addDrawn(
        rt, root, "Light", drawn, [](const Meshes& m) { return m.shared.light; }, nullptr, true,
        engine::Color(1.0f, 1.0f, 1.0f, 0.99f));
  }
}

}  // namespace

void buildScenery(engine::Runtime& rt, engine::SceneObject& group, const LevelCourse& course,
                  const art::CourseLook& look) {
  const LevelSetting& setting = *look.setting;
  engine::SceneObject& root = rt.createObject("Setting", &group);
  root.add<engine::Environment>().settings = art::renderSettingsOf(setting);
  const Path path = art::course::roadPath(course);
  if (path.size() < 2) return;

  // The meshes are only made when drawn: a headless run never pays for them.
  auto drawn = std::make_shared<DrawnScenery>(course, look, art::course::sceneryCells(path),
                                              art::course::horizonCells(path),
                                              art::course::roadCells(course, path));
  using Meshes = DrawnScenery::Meshes;
  engine::MeshRenderer& ground = addDrawn(
      rt, root, "Ground", drawn, [](const Meshes& m) { return m.ground; }, look.ground);
  ground.drawOrder = kGroundDrawOrder;
  ground.object().setLocalPosition({0.0f, -art::course::kGroundDrop, 0.0f});
  addPieces(rt, root, "RoadCell", drawn, drawn->roadCells(), &Meshes::road, look.road);
  if (setting.sea) {
    addDrawn(
        rt, root, "Sea", drawn, [](const Meshes& m) { return m.sea; }, look.water);
    addDrawn(
        rt, root, "Quay", drawn, [](const Meshes& m) { return m.quay; }, nullptr);
  }
  if (!course.failZones.empty()) {
    addDrawn(
        rt, root, "Water", drawn, [](const Meshes& m) { return m.water; }, look.water);
  }
  if (!course.crashZones.empty()) {
    addDrawn(
        rt, root, "Lava", drawn, [](const Meshes& m) { return m.lava; }, look.lava, true);
  }
  if (!course.failZones.empty() || !course.crashZones.empty()) {
    addDrawn(
        rt, root, "Banks", drawn, [](const Meshes& m) { return m.banks; }, nullptr);
  }
  // Scenery merges into a mesh or two a cell of ground, so that what is out of view is culled.
  addScenery(rt, root, drawn, look);
}

}  // namespace game::scenes
