#include "vehicle/mesh_damage.hpp"

#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <memory>

#include "engine/physics/physics.hpp"
#include "engine/runtime.hpp"
#include "names/game_names.hpp"
#include "vehicle/dent.hpp"

namespace game {

namespace {

engine::Mat4 worldMatrix(const engine::SceneObject& o) {
  engine::Mat4 m = glm::mat4_cast(o.rotation());
  m = glm::scale(m, o.lossyScale());
  m[3] = engine::Vec4(o.position(), 1.0f);
  return m;
}

}  // namespace

void MeshDamage::onStart() {
  chooseMeshes();
}

void MeshDamage::onCollisionEnter(const engine::Collision& collision) {
  const engine::SceneObject* other = collision.other.get();
  if (other && other->compareTag(tags::Concrete)) return;
  runtime().log().info("Collision Entered");
  // Without a contact there is no point to dent around.
  if (collision.contacts.empty()) return;

  engine::Vec3 v = collision.relativeVelocity;
  v.y *= YforceDamp;
  const engine::ContactPoint& contact = collision.contacts.front();
  const engine::Vec3 toBody = object().position() - contact.point;
  const float strength = glm::length(v) * glm::dot(contact.normal, engine::normalizeOrZero(toBody));
  const float force = engine::clamp01(strength / maxCollisionStrength);
  OnMeshForce(contact.point, force);
  playCrashSound(force);
}

void MeshDamage::OnMeshForce(const engine::Vec3& originPos, float force) {
  if (!prepared_) chooseMeshes();
  // NaN would otherwise spread into every vertex in range.
  force = std::isnan(force) ? 0.0f : engine::clamp01(force);
  if (force > 0.0f) {
    for (const auto& ref : meshfilters) {
      if (engine::MeshFilter* filter = ref.get()) deform(*filter, originPos, force);
    }
  }
  replaceCollider();
}

void MeshDamage::OnMeshForce(const engine::Vec4& originPosAndForce) {
  OnMeshForce(engine::Vec3(originPosAndForce), originPosAndForce.w);
}

void MeshDamage::chooseMeshes() {
  prepared_ = true;
  meshfilters.clear();
  if (!optionalMeshList.empty()) {
    meshfilters = optionalMeshList;
  } else {
    std::vector<engine::MeshFilter*> found;
    object().getAllInChildren(found);
    for (engine::MeshFilter* f : found) {
      if (f->enabled()) meshfilters.emplace_back(f);
    }
  }
  // Each filter gets its own instance now, so a dent never touches a shared mesh and the
  // first collision does not pay for the copy.
  for (const auto& ref : meshfilters) {
    if (engine::MeshFilter* f = ref.get()) f->mesh();
  }
  sqrDemRange = demolutionRange * demolutionRange;
}

// The vertex is seen at f's world placement scaled by the body's own local scale, not f's.
void MeshDamage::deform(engine::MeshFilter& filter, const engine::Vec3& originPos, float force) {
  const engine::SceneObject& body = object();
  const engine::SceneObject& owner = filter.object();
  const DentPlacement placement{body.localScale(), body.position(), body.rotation(),
                                owner.position(), owner.rotation()};
  dentVertices(filter.mesh(), placement, {maxMoveDelta, sqrDemRange, impactDirManipulator},
               originPos, force);
}

// Removes every mesh collider of the body (also one added earlier this frame) and adds one
// convex collider over a bounded set of the dented meshes' points.
void MeshDamage::replaceCollider() {
  engine::SceneObject& body = object();
  for (const auto& component : body.components()) {
    auto* collider = dynamic_cast<engine::MeshCollider*>(component.get());
    if (collider) runtime().destroy(*collider);
  }

  auto collider = std::make_unique<engine::MeshCollider>();
  collider->convex = true;
  hull_.reset(collider->maxHullPoints);
  const engine::Mat4 worldToBody = glm::inverse(worldMatrix(body));
  for (const auto& ref : meshfilters) {
    engine::MeshFilter* filter = ref.get();
    if (!filter || !filter->hasInstance()) continue;
    const engine::SceneObject& owner = filter->object();
    const engine::Mat4 toBody =
        &owner == &body ? engine::Mat4(1.0f) : worldToBody * worldMatrix(owner);
    hull_.add(filter->mesh().vertices, toBody);
  }
  hull_.points(hullPoints_);
  if (!hullPoints_.empty()) {
    auto shape = std::make_shared<engine::Mesh>();
    shape->vertices = hullPoints_;
    shape->recalculateBounds();
    collider->mesh = std::move(shape);
  }
  body.adopt(std::move(collider));
}

void MeshDamage::playCrashSound(float force) {
  if (force <= 0.0f) return;
  engine::AudioSource* source =
      force >= kHardCrashForce ? hardCrashSound.get() : lowCrashSound.get();
  if (source) source->play();
}

}  // namespace game
