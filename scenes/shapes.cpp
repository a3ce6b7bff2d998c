#include "scenes/shapes.hpp"

#include "engine/mesh_builders.hpp"

namespace game::scenes {

void addMesh(engine::SceneObject& o, std::shared_ptr<const engine::Mesh> mesh,
             const engine::Color& color) {
  o.add<engine::MeshFilter>().sharedMesh = std::move(mesh);
  o.add<engine::MeshRenderer>().color = color;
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

std::shared_ptr<engine::Mesh> groundMesh(float size) {
  engine::meshes::GroundOptions options;
  options.size = size;
  options.cells = 24;
  return engine::meshes::ground(options);
}

std::shared_ptr<engine::Mesh> carMesh(const engine::VehicleProfile& profile) {
  engine::meshes::CarBodyOptions options;
  options.length = profile.chassisSize.z;
  options.width = profile.chassisSize.x;
  options.height = profile.chassisSize.y + 0.6f;
  options.segments = 28;
  options.slices = 20;
  return engine::meshes::carBody(options);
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
