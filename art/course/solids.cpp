#include "art/course/solids.hpp"

#include <map>

#include "art/course/cells.hpp"
#include "art/course/geometry.hpp"
#include "art/course/scenery_writer.hpp"
#include "art/scenery_meshes.hpp"
#include "engine/mesh_builders.hpp"

namespace game::art::course {

namespace {

using content::SceneryKind;
using engine::Quat;
using engine::ShapePart;
using engine::Vec3;
using Kind = ShapePart::Kind;

// Shapes placed in one item's frame: its position on the ground, turned by its yaw.
class PartWriter {
 public:
  PartWriter(std::vector<ShapePart>& out, const Vec3& origin, float yaw)
      : out_(out), origin_(origin), turn_(engine::fromEuler(0.0f, yaw, 0.0f)) {}

  void add(Kind kind, const Vec3& centre, const Vec3& size, const Quat& local = engine::kIdentity) {
    out_.push_back({kind, origin_ + turn_ * centre, turn_ * local, size});
  }
  // A box standing on the ground at `centre`'s x and z.
  void block(const Vec3& centre, const Vec3& size) {
    add(Kind::Box, centre + Vec3(0.0f, size.y * 0.5f, 0.0f), size);
  }
  // An upright cylinder or cone on the middle of the item, from `bottom` up `height`.
  void upright(Kind kind, float bottom, float diameter, float height) {
    add(kind, {0.0f, bottom + height * 0.5f, 0.0f}, {diameter, height, diameter});
  }
  void ball(float centreHeight, float diameter) {
    add(Kind::Sphere, {0.0f, centreHeight, 0.0f}, Vec3(diameter));
  }

 private:
  std::vector<ShapePart>& out_;
  Vec3 origin_;
  Quat turn_;
};

void fence(const SceneryItem& item, std::vector<ShapePart>& out) {
  constexpr float kHeight = 1.2f, kThickness = 0.2f;
  const Vec3 along = flat(item.to - item.position);
  const float length = glm::length(along);
  if (length < 0.5f) return;
  PartWriter w(out, (item.position + item.to) * 0.5f, yawOf(along));
  w.block(Vec3(0.0f), {kThickness, kHeight, length});
}

}  // namespace

void addSolidShapes(const SceneryItem& item, const content::LevelSetting& s,
                    std::vector<ShapePart>& out) {
  PartWriter w(out, item.position, item.yaw);
  const float h = item.size;
  switch (item.kind) {
    case SceneryKind::Pine:
    case SceneryKind::SnowPine:
      // The trunk, and one cone round the three tiers of branches.
      w.upright(Kind::Cylinder, 0.0f, h * 0.09f, h * 0.3f);
      w.upright(Kind::Cone, h * 0.2f, h * 0.6f, h * 0.8f);
      return;
    case SceneryKind::Broadleaf:
      w.upright(Kind::Cylinder, 0.0f, h * 0.12f, h * 0.5f);
      w.ball(h * 0.64f, h * 0.6f);
      return;
    case SceneryKind::Poplar:
      w.upright(Kind::Cylinder, 0.0f, h * 0.08f, h * 0.25f);
      w.upright(Kind::Cylinder, h * 0.16f, h * 0.26f, h * 0.8f);
      return;
    case SceneryKind::DeadTree:
      w.upright(Kind::Cylinder, 0.0f, h * 0.08f, h);
      return;
    case SceneryKind::Cactus:
      w.upright(Kind::Cylinder, 0.0f, h * 0.18f, h);
      w.block({0.0f, h * 0.4f, 0.0f}, {h * 0.62f, h * 0.45f, h * 0.1f});  // the arms
      return;
    case SceneryKind::Rock:
    case SceneryKind::Boulder:
      // Half sunk, as the rock's mound stands: low ones can be driven over.
      w.ball(0.0f, h * 1.6f);
      return;
    case SceneryKind::LavaPool:
      w.ball(0.0f, h * 0.8f);  // the rock at its edge; the pool itself is flat
      return;
    case SceneryKind::GravelPile:
      w.upright(Kind::Cone, 0.0f, h * 2.0f, h * 0.57f);
      return;
    case SceneryKind::House: {
      const Vec3 walls = houseSize(item);
      w.block(Vec3(0.0f), walls);
      w.block({0.0f, walls.y, 0.0f}, {walls.x * 0.5f, walls.x * 0.45f, walls.z + 0.6f});  // roof
      return;
    }
    case SceneryKind::Building:
      w.block(Vec3(0.0f), buildingSize(item, s));
      return;
    case SceneryKind::Container: {
      const Vec3 one = scenery::kContainerSize;
      w.block(Vec3(0.0f), {one.x, one.y * static_cast<float>(containerStack(item)), one.z});
      return;
    }
    case SceneryKind::Crane: {
      using scenery::kCraneHalfDepth, scenery::kCraneHalfSpan, scenery::kCraneLeg;
      for (float x : {-kCraneHalfSpan, kCraneHalfSpan}) {
        for (float z : {-kCraneHalfDepth, kCraneHalfDepth})
          w.block({x, 0.0f, z}, {kCraneLeg, h, kCraneLeg});
      }
      w.block({0.0f, h - 0.4f, 0.0f},
              {2.0f * kCraneHalfSpan + kCraneLeg, 1.5f, 2.0f * kCraneHalfDepth + kCraneLeg});
      return;
    }
    case SceneryKind::HayBale:
      w.add(Kind::Cylinder, {0.0f, 0.6f, 0.0f}, {1.3f, 1.4f, 1.3f},
            engine::fromEuler(0.0f, 0.0f, 90.0f));
      return;
    case SceneryKind::Fence:
      fence(item, out);
      return;
    case SceneryKind::LampPost:
      w.upright(Kind::Cylinder, 0.0f, 0.2f, h);
      return;
    case SceneryKind::Bollard:
      // A little taller than drawn, so a bumper meets its side and never rides up its rim.
      w.upright(Kind::Cylinder, 0.0f, 0.32f, h + 0.3f);
      return;
    case SceneryKind::Bush:
    case SceneryKind::MarkerPole:
      return;
    case SceneryKind::Lighthouse:
    case SceneryKind::Hill:
    case SceneryKind::Mountain:
    case SceneryKind::Mesa:
    case SceneryKind::Tower:
    case SceneryKind::PitWall:
    case SceneryKind::Volcano:
      return;  // the horizon's, solid as drawn (see solidScenery)
  }
}

Solids solidScenery(const content::LevelCourse& course) {
  Solids solids;
  const roads::Path path = roadPath(course);
  if (path.size() < 2) return solids;
  const content::LevelSetting& setting = course.setting.place;
  const Scenery scenery = scatterScenery(course);

  const CellGrid near = sceneryCells(path);
  std::map<Cell, std::vector<ShapePart>> cells;
  for (const SceneryItem& item : scenery.items)
    addSolidShapes(item, setting, cells[near.holding(item.position)]);
  for (auto& [cell, parts] : cells) {
    if (!parts.empty()) solids.cells.push_back(std::move(parts));
  }

  // The horizon's shapes are large and plain: their drawn faces, all of them, are solid.
  const CellGrid far = horizonCells(path);
  std::map<Cell, std::shared_ptr<engine::Mesh>> pieces;
  for (const SceneryItem& item : scenery.horizon) {
    SceneryMeshes shape;
    writeScenery(shape, item, setting);
    std::shared_ptr<engine::Mesh>& piece = pieces[far.holding(item.position)];
    if (!piece) piece = std::make_shared<engine::Mesh>();
    for (const auto* part : {shape.lit.get(), shape.walls.get()})
      engine::meshes::append(*piece, *part, engine::Mat4(1.0f));
  }
  for (auto& [cell, piece] : pieces) {
    piece->recalculateBounds();
    solids.horizon.push_back(std::move(piece));
  }
  return solids;
}

}  // namespace game::art::course
