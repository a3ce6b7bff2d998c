#pragma once
// Small helpers the scene builders share: shaped scene objects with a mesh, a colour and,
// where asked, a collider.

#include <memory>
#include <string>

#include "engine/mesh.hpp"
#include "engine/physics/physics.hpp"
#include "engine/runtime.hpp"

namespace game::scenes {

// Attaches a mesh and its colour to `o`.
void addMesh(engine::SceneObject& o, std::shared_ptr<const engine::Mesh> mesh,
             const engine::Color& color);

std::shared_ptr<engine::Mesh> boxMesh(const engine::Vec3& size);
std::shared_ptr<engine::Mesh> rampMesh(float width, float length, float height);
std::shared_ptr<engine::Mesh> sphereMesh(float radius);
std::shared_ptr<engine::Mesh> cylinderMesh(float radius, float height);
std::shared_ptr<engine::Mesh> gateMesh(float width, float height);
std::shared_ptr<engine::Mesh> groundMesh(float size);
std::shared_ptr<engine::Mesh> carMesh(const engine::VehicleProfile& profile);

// A trigger box of `size` centred `center` above the object's origin.
engine::BoxCollider& addTrigger(engine::SceneObject& o, const engine::Vec3& size,
                                const engine::Vec3& center);

inline engine::Color rgb(float r, float g, float b) {
  return {r, g, b, 1.0f};
}

}  // namespace game::scenes
