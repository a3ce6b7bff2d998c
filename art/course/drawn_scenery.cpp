/*
 * Turns a course into the meshes that draw it. meshes() calls make() on first use and keeps the
 * result, so the cost is paid once. make() lays the ground, roads, sea and zones, then hands the
 * scattered scenery item by item to writeScenery, with the target mesh picked by the cell grids
 * given to the constructor. Bounds of the cell meshes come last, when their vertices are complete.
 */
#include "art/course/drawn_scenery.hpp"

#include <glm/gtc/matrix_transform.hpp>

#include "art/course/geometry.hpp"
#include "art/course/ground.hpp"
#include "art/course/scatter.hpp"
#include "engine/mesh_builders.hpp"

namespace game::art::course {

namespace {

using content::LevelSetting;
using engine::Vec3;
using roads::Path;

}  // namespace

std::unique_ptr<DrawnScenery::Meshes> DrawnScenery::make() const {
  auto m = std::make_unique<Meshes>();
  const LevelSetting& setting = *look_.setting;
  const Path path = roadPath(course_);
  // By the sea the ground stops at the same edge that seaMesh and quayMesh start from; elsewhere
  // it runs out to 1800 m.
  const float xMax = setting.sea ? seaEdge(path) : 1800.0f;
  m->ground = drawnGround(path, setting, xMax, course_.setting.seed);
  cutByCells(*roads::roadMesh(path, roadStyle(course_), roadGaps(course_, path)), roadCells_,
             m->road);
  for (const auto& t : course_.traffic)
    cutByCells(*roads::roadMesh(truckPath(t), truckLane()), roadCells_, m->road);
  if (setting.sea) {
    m->sea = seaMesh(path);
    m->quay = quayMesh(path);
  }
  // Every zone's surface and banks, in one mesh of each kind for the whole course.
  m->banks = std::make_shared<engine::Mesh>();
  m->water = std::make_shared<engine::Mesh>();
  m->lava = std::make_shared<engine::Mesh>();
  // Surface and banks are built round the zone's own origin and moved into place by one transform,
  // with the height taken from zoneFloor instead of the block's position.
  const auto zone = [&](const content::Block& z, engine::Mesh& surface, float tile,
                        const engine::Color& stone) {
    const engine::Mat4 at =
        glm::translate(engine::Mat4(1.0f), Vec3(z.position.x, zoneFloor(z), z.position.z)) *
        glm::mat4_cast(engine::fromEuler(0.0f, z.yaw, 0.0f));
    engine::meshes::append(surface, *zoneSurface(z.size, tile), at);
    engine::meshes::append(*m->banks, *zoneBanks(z.size, stone), at);
  };
  for (const auto& z : course_.failZones) zone(z, *m->water, 6.0f, setting.rock);
  for (const auto& z : course_.crashZones) {
    zone(z, *m->lava, 8.0f, engine::Color(0.16f, 0.13f, 0.12f, 1.0f));
  }
  const Scenery scenery = scatterScenery(course_);
  // The glowing, windowed and see-through parts are shared by the whole level and written
  // once, with the whole meshes; what a plain mesh writes of them is thrown away.
  SceneryMeshes plain;
  for (const SceneryItem& item : scenery.items) {
    Meshes::CellMeshes& cell = m->cells[cells_.holding(item.position)];
    // This copies pointers, not meshes: the other parts still go into the shared meshes, and only
    // the lit part is sent to this cell.
    SceneryMeshes target = m->shared;
    target.lit = cell.whole;
    writeScenery(target, item, setting);
    // Small things are in the whole mesh by now and are left out of the plain one.
    if (smallThing(item.kind)) continue;
    plain.lit = cell.plain;
    writeScenery(plain, item, setting, true);
  }
  for (const SceneryItem& item : scenery.horizon) {
    std::shared_ptr<engine::Mesh>& cell = m->horizon[horizonCells_.holding(item.position)];
    // Horizon cells get a mesh only when something falls in them, so the map holds no empty ones.
    if (!cell) cell = std::make_shared<engine::Mesh>();
    SceneryMeshes target = m->shared;
    target.lit = cell;
    writeScenery(target, item, setting);
  }
  for (Pieces* pieces : {&m->road, &m->horizon}) finish(*pieces);
  finish(m->shared);
  for (auto& [at, cell] : m->cells) {
    cell.whole->recalculateBounds();
    // The whole mesh's bounds must be worked out first. The plain one borrows them because it
    // lacks the small things, and its own could be tighter, so the two would not be culled alike.
    cell.plain->setBounds(cell.whole->bounds());
    for (auto* mesh : {&cell.whole, &cell.plain}) (*mesh)->markChanged();
  }
  return m;
}

void DrawnScenery::finish(SceneryMeshes& m) {
  for (auto* mesh : {&m.lit, &m.glow, &m.walls, &m.light}) {
    (*mesh)->recalculateBounds();
    (*mesh)->markChanged();
  }
}

void DrawnScenery::finish(Pieces& pieces) {
  for (auto& [at, piece] : pieces) {
    piece->recalculateBounds();
    piece->markChanged();
  }
}

}  // namespace game::art::course
