#pragma once
// Small helpers the scene builders share: shaped scene objects with a mesh, a colour and,
// where asked, a collider.

#include <array>
#include <functional>
#include <memory>
#include <string>

#include "engine/mesh.hpp"
#include "engine/physics/physics.hpp"
#include "engine/runtime.hpp"
#include "engine/texture.hpp"

namespace game::scenes {

// Attaches a mesh and its colour to `o`.
void addMesh(engine::SceneObject& o, std::shared_ptr<const engine::Mesh> mesh,
             const engine::Color& color);
// Attaches a mesh made the first time it is drawn: a headless run never makes it.
void addDrawnMesh(engine::SceneObject& o, std::function<std::shared_ptr<const engine::Mesh>()> make,
                  const engine::Color& color = engine::Color(1.0f),
                  std::shared_ptr<const engine::Texture> texture = nullptr, bool unlit = false);

std::shared_ptr<engine::Mesh> boxMesh(const engine::Vec3& size);
std::shared_ptr<engine::Mesh> rampMesh(float width, float length, float height);
std::shared_ptr<engine::Mesh> sphereMesh(float radius);
std::shared_ptr<engine::Mesh> cylinderMesh(float radius, float height);
std::shared_ptr<engine::Mesh> gateMesh(float width, float height);
std::shared_ptr<engine::Mesh> groundMesh(float size);
// A flat square of `size` metres in `cells` by `cells` squares, centred on the origin.
std::shared_ptr<engine::Mesh> flatGrid(float size, int cells);

// A vehicle as it is seen: its body, one mesh that dents, and four wheels, each its own object.
struct VehicleModel {
  engine::SceneObject* body = nullptr;
  // Front left, front right, rear left, rear right.
  std::array<engine::SceneObject*, 4> wheels{};
};
// The model of roster entry `index` (its kind of body goes by its place in the roster) as
// children of `vehicle`, with the chassis centre at `chassis` in the vehicle's frame and the
// wheels where they rest on flat ground.
VehicleModel addVehicleModel(engine::Runtime& rt, engine::SceneObject& vehicle,
                             const engine::VehicleProfile& profile, size_t index,
                             const engine::Vec3& chassis = engine::Vec3(0.0f));
// Where the ground is below the chassis centre of a vehicle at rest.
float groundBelowChassis(const engine::VehicleProfile& profile);
// Where the model's roof is above the chassis centre.
float roofAboveChassis(const engine::VehicleProfile& profile);
// The driver's eyes: just over the roof line a little ahead of the middle, so the bonnet shows
// along the foot of the picture and the road ahead above it.
engine::Vec3 driverSeat(const engine::VehicleProfile& profile);

// A trigger box of `size` centred `center` above the object's origin.
engine::BoxCollider& addTrigger(engine::SceneObject& o, const engine::Vec3& size,
                                const engine::Vec3& center);

inline engine::Color rgb(float r, float g, float b) {
  return {r, g, b, 1.0f};
}

}  // namespace game::scenes
