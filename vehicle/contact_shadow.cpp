#include "vehicle/contact_shadow.hpp"

#include <algorithm>

#include "engine/mesh.hpp"
#include "engine/physics/physics.hpp"
#include "engine/runtime.hpp"

namespace game {

namespace {
// Just above the ground, so the ground never shows through it.
constexpr float kLift = 0.03f;
}  // namespace

void ContactShadow::onStart() {
  rest_ = object().localPosition();
}

void ContactShadow::onUpdate() {
  engine::SceneObject& self = object();
  engine::SceneObject* vehicle = self.parent();
  auto* look = self.get<engine::MeshRenderer>();
  if (!vehicle || !look) return;
  const engine::Vec3 below = vehicle->transformPoint(rest_);
  const engine::Physics* physics = runtime().system<engine::Physics>();
  // From just above where the wheels stand, under the vehicle's own collider.
  const engine::Vec3 from = below + engine::kUp * 0.05f;
  const auto hit = physics ? physics->raycast(from, -engine::kUp, reach) : std::nullopt;
  if (!hit) {
    self.setLocalPosition(rest_);
    look->color.a = strength;
    return;
  }
  self.setPosition(hit->point + hit->normal * kLift);
  const float height = std::max(0.0f, below.y - hit->point.y);
  look->color.a = strength * std::clamp(1.0f - height / fadeHeight, 0.0f, 1.0f);
}

}  // namespace game
