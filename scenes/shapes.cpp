#include "scenes/shapes.hpp"

#include <cmath>

#if __has_include("engine/mesh_builders.hpp")
#include "engine/mesh_builders.hpp"
#define GATECRASH_HAVE_MESH_BUILDERS 1
#endif

namespace game::scenes {

#ifndef GATECRASH_HAVE_MESH_BUILDERS
namespace {
std::shared_ptr<engine::Mesh> plainBox(const engine::Vec3& size, const engine::Vec3& offset = engine::Vec3(0.0f)) {
  auto m = std::make_shared<engine::Mesh>();
  const engine::Vec3 h = size * 0.5f;
  const engine::Vec3 n[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
  for (const auto& normal : n) {
    const engine::Vec3 u = std::abs(normal.y) > 0.5f ? engine::Vec3(1, 0, 0) : engine::Vec3(0, 1, 0);
    const engine::Vec3 v = glm::cross(normal, u);
    const auto base = static_cast<uint32_t>(m->vertices.size());
    for (int i = 0; i < 4; ++i) {
      const float a = (i == 0 || i == 3) ? -1.0f : 1.0f;
      const float b = (i < 2) ? -1.0f : 1.0f;
      m->vertices.push_back(offset + (normal + u * a + v * b) * h);
      m->normals.push_back(normal);
    }
    m->indices.insert(m->indices.end(), {base, base + 2, base + 1, base, base + 3, base + 2});
  }
  m->recalculateBounds();
  return m;
}
}  // namespace
#endif

void addMesh(engine::SceneObject& o, std::shared_ptr<const engine::Mesh> mesh, const engine::Color& color) {
  o.add<engine::MeshFilter>().sharedMesh = std::move(mesh);
  o.add<engine::MeshRenderer>().color = color;
}

std::shared_ptr<engine::Mesh> boxMesh(const engine::Vec3& size) {
#ifdef GATECRASH_HAVE_MESH_BUILDERS
  return engine::meshes::box(size);
#else
  return plainBox(size);
#endif
}

std::shared_ptr<engine::Mesh> rampMesh(float width, float length, float height) {
#ifdef GATECRASH_HAVE_MESH_BUILDERS
  return engine::meshes::ramp(width, length, height);
#else
  auto m = std::make_shared<engine::Mesh>();
  const float w = width * 0.5f;
  m->vertices = {{-w, 0, 0}, {w, 0, 0}, {w, 0, length}, {-w, 0, length}, {-w, height, length}, {w, height, length}};
  m->indices = {0, 4, 5, 0, 5, 1, 0, 1, 2, 0, 2, 3, 3, 2, 5, 3, 5, 4, 0, 3, 4, 1, 5, 2};
  m->recalculateNormals();
  m->recalculateBounds();
  return m;
#endif
}

std::shared_ptr<engine::Mesh> sphereMesh(float radius) {
#ifdef GATECRASH_HAVE_MESH_BUILDERS
  return engine::meshes::sphere(radius, 6, 10);
#else
  return plainBox(engine::Vec3(radius * 2.0f));
#endif
}

std::shared_ptr<engine::Mesh> cylinderMesh(float radius, float height) {
#ifdef GATECRASH_HAVE_MESH_BUILDERS
  return engine::meshes::cylinder(radius, height, 12);
#else
  return plainBox({radius * 2.0f, height, radius * 2.0f}, {0.0f, height * 0.5f, 0.0f});
#endif
}

std::shared_ptr<engine::Mesh> gateMesh(float width, float height) {
#ifdef GATECRASH_HAVE_MESH_BUILDERS
  return engine::meshes::gateArch(width, height, 0.6f);
#else
  return plainBox({width, 0.6f, 0.6f}, {0.0f, height, 0.0f});
#endif
}

std::shared_ptr<engine::Mesh> groundMesh(float size) {
#ifdef GATECRASH_HAVE_MESH_BUILDERS
  engine::meshes::GroundOptions options;
  options.size = size;
  options.cells = 24;
  return engine::meshes::ground(options);
#else
  return plainBox({size, 0.01f, size});
#endif
}

std::shared_ptr<engine::Mesh> carMesh(const engine::VehicleProfile& profile) {
#ifdef GATECRASH_HAVE_MESH_BUILDERS
  engine::meshes::CarBodyOptions options;
  options.length = profile.chassisSize.z;
  options.width = profile.chassisSize.x;
  options.height = profile.chassisSize.y + 0.6f;
  options.segments = 28;
  options.slices = 20;
  return engine::meshes::carBody(options);
#else
  return plainBox(profile.chassisSize);
#endif
}

engine::BoxCollider& addTrigger(engine::SceneObject& o, const engine::Vec3& size, const engine::Vec3& center) {
  auto& c = o.add<engine::BoxCollider>();
  c.isTrigger = true;
  c.size = size;
  c.center = center;
  return c;
}

}  // namespace game::scenes
