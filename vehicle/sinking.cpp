#include "vehicle/sinking.hpp"

#include <algorithm>

#include "engine/physics/physics.hpp"
#include "engine/runtime.hpp"

namespace game {

namespace {
// The effect rises from a little below where the body met the surface.
constexpr float kSurfaceBelow = 0.3f;
// Share of the sinking over which a vehicle that met the zone's edge slides into it.
constexpr float kSlideShare = 0.4f;

// The nearest point to `at` over the zone's box where `body` (the vehicle's own box) lies wholly
// within it, as far as the zone is wide enough for that.
engine::Vec3 insideZone(const engine::Vec3& at, const engine::SceneObject& zone,
                        const engine::BoxCollider* body) {
  const auto* box = zone.get<engine::BoxCollider>();
  if (!box) return at;
  const engine::Vec3 half = box->size * zone.lossyScale() * 0.5f;
  const engine::Vec3 bodyHalf = body ? body->size * 0.5f : engine::Vec3(0.0f);
  const float reach = std::max(bodyHalf.x, bodyHalf.z);
  const engine::Vec3 centre = zone.position() + zone.rotation() * box->center;
  engine::Vec3 local = glm::inverse(zone.rotation()) * (at - centre);
  local.x = std::clamp(local.x, -std::max(0.0f, half.x - reach), std::max(0.0f, half.x - reach));
  local.z = std::clamp(local.z, -std::max(0.0f, half.z - reach), std::max(0.0f, half.z - reach));
  engine::Vec3 out = centre + zone.rotation() * local;
  out.y = at.y;
  return out;
}
}  // namespace

bool Sinking::sink(Into into, const engine::SceneObject& zone, std::function<void()> then) {
  if (sinking_) return false;
  sinking_ = true;
  elapsed_ = 0.0f;
  from_ = object().position();
  const auto* box = object().get<engine::BoxCollider>();
  into_ = insideZone(from_, zone, box);
  // Under its roof, whatever its size.
  down_ = depth + (box ? box->size.y + std::max(0.0f, box->center.y) : 0.0f);
  turn_ = object().rotation();
  if (auto* controller = object().get<engine::VehicleController>()) controller->setEnabled(false);
  // Held by the sinking from now on, not by the physics.
  if (auto* rigid = object().get<engine::Rigidbody>()) rigid->setKinematic(true);
  effect_ = into == Into::Water ? spray : smoke;
  if (effect_) {
    effect_->setPosition(into_ - engine::Vec3(0.0f, kSurfaceBelow, 0.0f));
    effect_->setActive(true);
  }
  if (const auto& sound = into == Into::Water ? splash : sizzle) sound->play();
  runtime().after(duration, *this, std::move(then));
  return true;
}

void Sinking::onUpdate() {
  if (!sinking_) return;
  elapsed_ += runtime().clock().deltaTime();
  const float t = engine::clamp01(duration > 0.0f ? elapsed_ / duration : 1.0f);
  // Slow at first as it floats a moment, then faster as it fills.
  const float down = t * t;
  const engine::Vec3 over = glm::mix(from_, into_, engine::smoothstep01(t / kSlideShare));
  object().setPosition(over - engine::Vec3(0.0f, down_ * down, 0.0f));
  object().setRotation(turn_ * engine::angleAxis(tilt * t, engine::Vec3(1.0f, 0.0f, 0.0f)));
  // The spray or smoke stays at the surface while the body goes under it.
  if (effect_) effect_->setPosition(over - engine::Vec3(0.0f, kSurfaceBelow, 0.0f));
}

}  // namespace game
