#pragma once
// Small worlds for the physics tests: a runtime with the Bullet world, flat ground, ramps and
// a component that records the events it receives.

#include "engine/physics/bullet_physics.hpp"
#include "engine/runtime.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace physics_test {

using namespace engine;

class Recorder : public Component {
 public:
  std::vector<std::string> triggers;
  std::vector<Collision> collisions;
  std::vector<std::string> collidedWith;
  void onTriggerEnter(SceneObject& other) override { triggers.push_back(other.name()); }
  void onCollisionEnter(const Collision& c) override {
    collisions.push_back(c);
    collidedWith.push_back(c.other ? c.other->name() : "");
  }
};

// A flat square of triangles, `size` metres across, in the XZ plane at y = 0.
inline std::shared_ptr<Mesh> groundMesh(float size, int cells = 8) {
  auto mesh = std::make_shared<Mesh>();
  const float step = size / static_cast<float>(cells);
  for (int z = 0; z <= cells; ++z) {
    for (int x = 0; x <= cells; ++x) {
      mesh->vertices.push_back({-size * 0.5f + step * static_cast<float>(x), 0.0f,
                                -size * 0.5f + step * static_cast<float>(z)});
    }
  }
  const auto at = [cells](int x, int z) { return static_cast<uint32_t>(z * (cells + 1) + x); };
  for (int z = 0; z < cells; ++z) {
    for (int x = 0; x < cells; ++x) {
      mesh->indices.insert(mesh->indices.end(), {at(x, z), at(x, z + 1), at(x + 1, z + 1)});
      mesh->indices.insert(mesh->indices.end(), {at(x, z), at(x + 1, z + 1), at(x + 1, z)});
    }
  }
  mesh->recalculateBounds();
  return mesh;
}

// A wedge rising along +Z from y = 0 at z = 0 to `height` at z = `length`, then dropping.
inline std::shared_ptr<Mesh> rampMesh(float width, float length, float height) {
  auto mesh = std::make_shared<Mesh>();
  const float w = width * 0.5f;
  mesh->vertices = {{-w, 0, 0},          {w, 0, 0},       {-w, height, length},
                    {w, height, length}, {-w, 0, length}, {w, 0, length}};
  mesh->indices = {0, 2, 3, 0, 3, 1,   // slope
                   4, 3, 2, 4, 5, 3,   // back face
                   0, 4, 2, 1, 3, 5};  // sides
  mesh->recalculateBounds();
  return mesh;
}

class PhysicsWorld : public ::testing::Test {
 protected:
  PhysicsWorld()
      : physics(runtime.addSystem(SystemSlot::Physics, std::make_unique<BulletPhysics>())) {}

  SceneObject& addGround(float size = 400.0f) {
    SceneObject& ground = runtime.createObject("Ground");
    ground.add<MeshCollider>().mesh = groundMesh(size, 16);
    return ground;
  }

  SceneObject& addBox(const std::string& name, const Vec3& at, const Vec3& size,
                      bool trigger = false) {
    SceneObject& o = runtime.createObject(name);
    o.setPosition(at);
    auto& box = o.add<BoxCollider>();
    box.size = size;
    box.isTrigger = trigger;
    return o;
  }

  SceneObject& addBall(const std::string& name, const Vec3& at, float radius, bool kinematic) {
    SceneObject& o = runtime.createObject(name);
    o.setPosition(at);
    o.add<SphereCollider>().radius = radius;
    auto& rb = o.add<Rigidbody>();
    rb.setKinematic(kinematic);
    return o;
  }

  void run(double seconds) { runtime.runFor(seconds); }

  Runtime runtime;
  BulletPhysics& physics;
};

}  // namespace physics_test
