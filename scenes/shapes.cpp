/*
 * Supplies the scene builders with meshes, vehicle models and trigger boxes. Most shape functions
 * pass their sizes to engine::meshes with a fixed level of detail, while flatGrid writes its own
 * vertices and triangles. The vehicle functions share one frame, centred on the chassis: the
 * resting wheel gives the ground, the chassis box gives the roof, and addVehicleModel stretches
 * the body between the two and places the wheels from the same resting positions, so body and
 * wheels fit.
 */
#include "scenes/shapes.hpp"

#include <algorithm>

#include "art/vehicle_bodies.hpp"
#include "engine/mesh_builders.hpp"
#include "engine/physics/driving_model.hpp"

namespace game::scenes {

// Adds both components a drawn mesh needs. A caller wanting more, such as a shadow mesh, fetches
// the MeshRenderer back afterwards, as addVehicleModel does.
void addMesh(engine::SceneObject& o, std::shared_ptr<const engine::Mesh> mesh,
             const engine::Color& color) {
  o.add<engine::MeshFilter>().sharedMesh = std::move(mesh);
  o.add<engine::MeshRenderer>().color = color;
}

// Stores the function and not its result, so whatever `make` captures must stay valid until the
// mesh is built.
void addDrawnMesh(engine::SceneObject& o, std::function<std::shared_ptr<const engine::Mesh>()> make,
                  const engine::Color& color, std::shared_ptr<const engine::Texture> texture,
                  bool unlit) {
  o.add<engine::MeshFilter>().build = std::move(make);
  auto& r = o.add<engine::MeshRenderer>();
  r.color = color;
  r.unlit = unlit;
  r.texture = std::move(texture);
}

std::shared_ptr<engine::Mesh> boxMesh(const engine::Vec3& size) {
  return engine::meshes::box(size);
}

std::shared_ptr<engine::Mesh> rampMesh(float width, float length, float height) {
  return engine::meshes::ramp(width, length, height);
}

std::shared_ptr<engine::Mesh> sphereMesh(float radius) {
  return engine::meshes::sphere(radius, 6, 10);
}

std::shared_ptr<engine::Mesh> cylinderMesh(float radius, float height) {
  return engine::meshes::cylinder(radius, height, 12);
}

std::shared_ptr<engine::Mesh> gateMesh(float width, float height) {
  return engine::meshes::gateArch(width, height, 0.6f);
}

// `cells` must be at least 1, as the size is divided by it. A size of 100 in 4 cells gives a step
// of 25, with vertices from -50 to 50: 5 by 5 of them, since 4 squares need 5 lines.
std::shared_ptr<engine::Mesh> flatGrid(float size, int cells) {
  auto mesh = std::make_shared<engine::Mesh>();
  const float step = size / static_cast<float>(cells);
  for (int k = 0; k <= cells; ++k) {
    for (int i = 0; i <= cells; ++i) {
      mesh->vertices.emplace_back(static_cast<float>(i) * step - size * 0.5f, 0.0f,
                                  static_cast<float>(k) * step - size * 0.5f);
    }
  }
  const auto row = static_cast<uint32_t>(cells + 1);
  for (uint32_t k = 0; k < static_cast<uint32_t>(cells); ++k) {
    for (uint32_t i = 0; i < static_cast<uint32_t>(cells); ++i) {
      // `a` is the square's corner with the lowest x and z. With 4 cells a row holds 5 vertices,
      // so k = 1, i = 2 gives a = 7 and the triangles 7, 12, 8 and 8, 12, 13. In this order the
      // cross product of the edges points up for both.
      const uint32_t a = k * row + i;
      mesh->indices.insert(mesh->indices.end(), {a, a + row, a + 1, a + 1, a + row, a + row + 1});
    }
  }
  // Normals depend on the triangles, so this has to wait until the indices are complete.
  mesh->recalculateNormals();
  mesh->recalculateBounds();
  return mesh;
}

std::shared_ptr<engine::Mesh> groundMesh(float size) {
  engine::meshes::GroundOptions options;
  options.size = size;
  options.cells = 24;
  return engine::meshes::ground(options);
}

namespace {

using art::BodyKind;

// The roster's six vehicles in the order of content/vehicles.json.
struct Look {
  BodyKind body;
  float tyreWidth;
  engine::Color rim;
};
constexpr std::array<Look, 6> kLooks = {{
    {BodyKind::Roadster, 0.24f, {0.82f, 0.84f, 0.88f, 1.0f}},
    {BodyKind::Hauler, 0.34f, {0.35f, 0.36f, 0.4f, 1.0f}},
    {BodyKind::Buggy, 0.36f, {0.95f, 0.75f, 0.15f, 1.0f}},
    {BodyKind::Muscle, 0.3f, {0.85f, 0.86f, 0.9f, 1.0f}},
    {BodyKind::Rally, 0.25f, {0.95f, 0.95f, 0.97f, 1.0f}},
    {BodyKind::Monster, 0.56f, {0.3f, 0.3f, 0.32f, 1.0f}},
}};

}  // namespace

// The lowest point of a resting wheel, measured from the chassis centre and so negative when below
// it: a wheel centre at -0.4 with radius 0.35 gives -0.75. Wheel 0 stands for all four.
float groundBelowChassis(const engine::VehicleProfile& profile) {
  return engine::restingWheel(profile, 0).y - profile.wheelRadius;
}

float roofAboveChassis(const engine::VehicleProfile& profile) {
  // A little over the chassis box.
  return profile.chassisSize.y * 0.5f + 0.3f;
}

// Forward is +z, so a chassis 4 long puts the eyes 0.6 ahead of its centre.
engine::Vec3 driverSeat(const engine::VehicleProfile& profile) {
  return {0.0f, roofAboveChassis(profile) + 0.4f, 0.15f * profile.chassisSize.z};
}

VehicleModel addVehicleModel(engine::Runtime& rt, engine::SceneObject& vehicle,
                             const engine::VehicleProfile& p, size_t index,
                             const engine::Vec3& chassis) {
  // The index wraps, so a seventh vehicle (index 6) takes the first look again instead of reading
  // past the table.
  const Look& look = kLooks[index % kLooks.size()];
  const float ground = groundBelowChassis(p);
  art::VehicleBodyOptions body;
  body.kind = look.body;
  body.length = p.chassisSize.z;
  body.width = p.chassisSize.x;
  // The underside a little under the chassis box's bottom.
  body.height = roofAboveChassis(p) - ground;
  // Measured up from the ground: with the ground at -0.75 and a chassis box 0.7 high, (-0.35 +
  // 0.75) * 0.8 = 0.32. The floor of 0.12 keeps a gap under very low vehicles.
  body.clearance = std::max(0.12f, (-p.chassisSize.y * 0.5f - ground) * 0.8f);
  body.frontAxle = p.wheelBase * 0.5f;
  body.rearAxle = -p.wheelBase * 0.5f;
  body.wheelRadius = p.wheelRadius;
  // Also counted from the ground, which makes it come out as the wheel radius.
  body.wheelCenter = engine::restingWheel(p, 0).y - ground;
  body.segments = 36;
  body.slices = 22;
  body.paint = p.color;

  VehicleModel model;
  model.body = &rt.createObject("Body", &vehicle);
  // The body's heights count from the ground, so its object is lowered from the chassis centre to
  // ground level.
  model.body->setLocalPosition(chassis + engine::Vec3(0.0f, ground, 0.0f));
  // The paint is already in the mesh through body.paint, so the renderer's own colour stays white.
  addMesh(*model.body, art::vehicleBody(body), rgb(1.0f, 1.0f, 1.0f));
  auto& paint = *model.body->get<engine::MeshRenderer>();
  paint.shine = 0.35f;
  // A shadow shows the outline alone: a plain skin casts it, a tenth the size and undented.
  paint.shadowMesh = art::vehicleBodyShadow(body);

  art::WheelOptions wheel;
  wheel.radius = p.wheelRadius;
  wheel.width = look.tyreWidth;
  wheel.rim = look.rim;
  const std::shared_ptr<const engine::Mesh> mesh = art::wheel(wheel);
  // Changed only after the visible mesh is made; setting it earlier would coarsen the wheels
  // themselves.
  wheel.segments = 10;  // their shadows, as coarse as the body's
  const std::shared_ptr<const engine::Mesh> outline = art::wheel(wheel);
  // The names must keep the wheel order of VehicleModel and restingWheel, because one index serves
  // all three.
  static constexpr std::array<const char*, 4> kNames = {"WheelFL", "WheelFR", "WheelRL", "WheelRR"};
  for (int i = 0; i < 4; ++i) {
    engine::SceneObject& w = rt.createObject(kNames[size_t(i)], &vehicle);
    w.setLocalPosition(chassis + engine::restingWheel(p, i));
    addMesh(w, mesh, rgb(1.0f, 1.0f, 1.0f));
    w.get<engine::MeshRenderer>()->shadowMesh = outline;
    model.wheels[size_t(i)] = &w;
  }
  return model;
}

engine::BoxCollider& addTrigger(engine::SceneObject& o, const engine::Vec3& size,
                                const engine::Vec3& center) {
  auto& c = o.add<engine::BoxCollider>();
  c.isTrigger = true;
  c.size = size;
  c.center = center;
  return c;
}

}  // namespace game::scenes
