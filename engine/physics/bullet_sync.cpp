/*
 * Keeps Bullet's objects and the scene's objects in step, in both directions. refreshCollider
 * compares a collider's key and version stamps with what was last built, and rebuilds or moves it;
 * solid colliders under a body only mark that body dirty, and rebuildDirtyBodies then gathers them
 * into one compound. applySettings needs that compound and must follow a rebuild, because the
 * rebuild invalidates the mass. pushPlacement carries object moves into the world and
 * writeBackBodies carries simulated poses out, recording the new stamp so that its own writes are
 * not taken for moves by game code.
 */
#include <algorithm>
#include <cmath>

#include "engine/physics/bullet_world.hpp"

namespace engine {

using namespace bullet;

namespace {

// Bullet multiplies velocity by (1 - damping)^dt, so this value makes it decay as exp(-drag * dt).
// Drag 1 gives about 0.632, which leaves about 0.61 of the speed after half a second. Negative
// drag counts as none.
float linearToBullet(float drag) {
  return 1.0f - std::exp(-std::max(0.0f, drag));
}

}  // namespace

btTransform BulletPhysics::World::objectTransform(const SceneObject& o) {
  return toBt(o.position(), o.rotation());
}

// Bullet places a body by its centre of mass, so the frame has the object's axes but its origin at
// `com`. writeBackBodies applies the opposite shift.
btTransform BulletPhysics::World::bodyFrame(const BodyRec& b) const {
  btTransform t = objectTransform(*b.object);
  return t * btTransform(btQuaternion::getIdentity(), toBt(b.com));
}

// The shape's offset is already scaled, so only the object's rotation is applied to it. A collider
// without a shape sits at the object's origin.
btTransform BulletPhysics::World::colliderTransform(const ColliderRec& c) const {
  const Vec3 offset = c.shape ? c.shape->offset : Vec3(0.0f);
  return toBt(c.object->position() + c.object->rotation() * offset, c.object->rotation());
}

// The search starts at the object itself, so its own body wins over one on a parent, and the
// nearest parent wins over those further up. Null means the collider is static.
auto BulletPhysics::World::hostOf(const SceneObject& o) const -> BodyRec* {
  for (const SceneObject* p = &o; p; p = p->parent()) {
    auto it = bodyByObject.find(p);
    if (it != bodyByObject.end()) return it->second;
  }
  return nullptr;
}

// The caller supplies the scale and the hull flag, which lets fieldsChanged compare the fields
// against the old scale. Dimensions a kind does not use stay zero, so they cannot make two keys
// differ.
ShapeKey BulletPhysics::World::keyOf(const ColliderRec& c, const Vec3& scale, bool hull) const {
  ShapeKey k;
  const Collider& col = *c.collider;
  k.kind = c.kind;
  k.trigger = col.isTrigger;
  k.hull = hull;
  k.center = col.center;
  k.scale = scale;
  switch (c.kind) {
    case ShapeKind::Box:
      k.dims = static_cast<const BoxCollider&>(col).size;
      break;
    case ShapeKind::Sphere:
      k.dims = Vec3(static_cast<const SphereCollider&>(col).radius, 0, 0);
      break;
    case ShapeKind::Capsule: {
      const auto& cap = static_cast<const CapsuleCollider&>(col);
      k.dims = Vec3(cap.radius, cap.height, static_cast<float>(cap.direction));
      break;
    }
    case ShapeKind::Mesh: {
      const auto& mc = static_cast<const MeshCollider&>(col);
      k.mesh = mc.mesh ? mc.mesh.get() : c.filterMesh.get();
      // The pointer alone would miss a mesh edited in place; the version makes such an edit change
      // the key.
      k.meshVersion = k.mesh ? k.mesh->version() : 0;
      k.maxHullPoints = mc.maxHullPoints;
      break;
    }
    case ShapeKind::Compound:
      k.parts = static_cast<const CompoundCollider&>(col).parts.get();
      break;
  }
  return k;
}

// Objects leave the Bullet world before they are destroyed. The collider's shape is left alone,
// because a host's compound may still point at it.
void BulletPhysics::World::unplace(ColliderRec& c) {
  if (c.solid) {
    world.removeRigidBody(c.solid.get());
    c.solid.reset();
  }
  if (c.trigger) {
    world.removeCollisionObject(c.trigger.get());
    c.trigger.reset();
  }
  if (c.host) {
    // Only solid children are part of the compound, so removing a trigger does not force a
    // rebuild.
    if (std::erase(c.host->children, &c) > 0) c.host->shapeDirty = true;
    std::erase(c.host->triggers, &c);
  }
  c.host = nullptr;
  c.placed = false;
}

// Expects the shape to be built already. The collider counts as placed even when it has no shape,
// so an empty one is not placed again until something about it changes.
void BulletPhysics::World::place(ColliderRec& c, BodyRec* host) {
  c.host = host;
  c.placed = true;
  c.stamp = c.object->worldVersion();
  c.localStamp = host ? placementStamp(*c.object, host->object) : 0;
  if (!c.shape) return;
  const bool isTrigger = c.collider->isTrigger;
  if (host) {
    // Stored relative to the centre of mass frame, so it can later be multiplied straight onto the
    // body's own transform.
    c.local = bodyFrame(*host).inverse() * colliderTransform(c);
    if (isTrigger) {
      host->triggers.push_back(&c);
      makeTrigger(c, true);
    } else {
      host->children.push_back(&c);
      host->shapeDirty = true;
    }
    return;
  }
  if (isTrigger) {
    makeTrigger(c, false);
    return;
  }
  // Zero mass makes the body static to Bullet.
  btRigidBody::btRigidBodyConstructionInfo info(0.0f, nullptr, c.shape->shape.get());
  info.m_startWorldTransform = colliderTransform(c);
  c.solid = std::make_unique<btRigidBody>(info);
  c.solid->setUserIndex(kStatic);
  c.solid->setUserPointer(&c);
  if (c.shape->isMesh()) {
    // This flag makes Bullet call the contact-added callback for the mesh, the point where
    // contacts on inner edges can be corrected.
    c.solid->setCollisionFlags(c.solid->getCollisionFlags() |
                               btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK);
  }
  // A convex mesh has no triangle storage and falls to the last branch with the simple shapes.
  // Only that branch lists carried triggers in its mask, so triangle meshes and compounds do not
  // ask for pairs with them.
  if (c.shape->isMesh()) {
    world.addRigidBody(c.solid.get(), kGroupStaticMesh, kGroupDynamic | kGroupQuery);
  } else if (c.kind == ShapeKind::Compound) {
    world.addRigidBody(c.solid.get(), kGroupStaticCompound, kGroupDynamic | kGroupQuery);
  } else {
    world.addRigidBody(c.solid.get(), kGroupStatic,
                       kGroupDynamic | kGroupCarriedTrigger | kGroupQuery);
  }
  // Bullet skips a pair when both sides are asleep, so resting bodies cost nothing against static
  // geometry.
  c.solid->forceActivationState(ISLAND_SLEEPING);
}

// A hosted trigger reads c.host and c.local, so both must be set before this call. The object
// reports overlaps but pushes nothing, and it borrows the collider's shape.
void BulletPhysics::World::makeTrigger(ColliderRec& c, bool hosted) {
  c.trigger = std::make_unique<btCollisionObject>();
  c.trigger->setCollisionShape(c.shape->shape.get());
  c.trigger->setCollisionFlags(
      btCollisionObject::CF_NO_CONTACT_RESPONSE |
      (hosted ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT));
  c.trigger->setWorldTransform(hosted ? bodyFrame(*c.host) * c.local : colliderTransform(c));
  c.trigger->setUserIndex(kTrigger);
  c.trigger->setUserPointer(&c);
  if (hosted) {
    world.addCollisionObject(c.trigger.get(), kGroupCarriedTrigger,
                             kGroupDynamic | kGroupKinematic | kGroupStatic | kTriggers);
  } else {
    world.addCollisionObject(c.trigger.get(), kGroupTrigger,
                             kGroupDynamic | kGroupKinematic | kGroupCarriedTrigger);
  }
  // A trigger carried by a body is awake while its body is (see followHost). A static one
  // sleeps, but wakes for a moment when it appears or moves, to find sleeping bodies it covers.
  c.trigger->forceActivationState(ACTIVE_TAG);
  if (!hosted) c.wakeSteps = 2;
}

void BulletPhysics::World::rebuildShape(ColliderRec& c, const ShapeKey& key) {
  const Mesh* mesh = key.kind == ShapeKind::Mesh ? key.mesh : nullptr;
  // A host's compound can still point at the old shape, so it is parked here until
  // rebuildDirtyBodies has replaced those compounds.
  if (c.shape) retired.push_back(std::move(c.shape));
  c.shape = buildShape(key, mesh);
  // The key is kept even if no shape came out, so the same empty input is not built again on each
  // pass.
  c.key = key;
  c.keyed = true;
}

// True when a collider's component no longer reads as the shape it was built from, its
// placement aside.
bool BulletPhysics::World::fieldsChanged(const ColliderRec& c) const {
  if (!c.placed || !c.keyed) return true;
  const auto* mesh = c.kind == ShapeKind::Mesh ? static_cast<const MeshCollider*>(c.collider) : nullptr;
  if (mesh && !c.filterMesh && !mesh->mesh) return true;  // its filter's mesh may have come
  const bool convex = mesh && mesh->convex;
  return !(keyOf(c, c.key.scale, c.host != nullptr || convex) == c.key);
}

// Brings one collider up to date with its component and its object's placement.
void BulletPhysics::World::refreshCollider(ColliderRec& c) {
  if (c.kind == ShapeKind::Mesh && !c.filterMesh &&
      !static_cast<const MeshCollider*>(c.collider)->mesh) {
    // Must come before keyOf, which falls back to this snapshot when the component names no mesh
    // of its own.
    snapshotFilterMesh(c);
  }
  const uint64_t stamp = c.object->worldVersion();
  const bool moved = stamp != c.stamp;
  BodyRec* host = c.host;
  // Walking up the parents is needed only if the object moved, the set of bodies or parents
  // changed, or the collider is not placed; otherwise the known host still holds.
  if (moved || topologyDirty || !c.placed) host = hostOf(*c.object);
  const Vec3 scale = (moved || !c.keyed) ? c.object->lossyScale() : c.key.scale;
  const bool convex =
      c.kind == ShapeKind::Mesh && static_cast<const MeshCollider*>(c.collider)->convex;
  const ShapeKey key = keyOf(c, scale, host != nullptr || convex);
  if (!c.keyed || !(key == c.key) || host != c.host || !c.placed) {
    // The order matters: the Bullet objects using the old shape go first, then the shape is
    // replaced, then new objects are made from it.
    unplace(c);
    rebuildShape(c, key);
    place(c, host);
    return;
  }
  if (!moved) return;
  c.stamp = stamp;
  if (host) {
    const uint64_t local = placementStamp(*c.object, host->object);
    // When the host moves and carries the collider along, the world stamp changes but the stamp
    // relative to the host does not, and nothing needs doing.
    if (local == c.localStamp) return;
    c.localStamp = local;
    c.local = bodyFrame(*host).inverse() * colliderTransform(c);
    // A solid's place is fixed inside the compound, which must be rebuilt. A trigger takes up its
    // new `local` the next time it is placed from its host.
    if (!c.collider->isTrigger) host->shapeDirty = true;
    return;
  }
  // A static collider has either a solid or a trigger, and neither if its shape was empty.
  btCollisionObject* co =
      c.solid ? static_cast<btCollisionObject*>(c.solid.get()) : c.trigger.get();
  if (!co) return;
  co->setWorldTransform(colliderTransform(c));
  world.updateSingleAabb(co);
  if (c.trigger) {
    c.trigger->forceActivationState(ACTIVE_TAG);
    c.wakeSteps = 2;
  }
}

void BulletPhysics::World::settleStaticTriggers() {
  for (auto& c : colliders) {
    // A count of 2 drops to 1 on the first call and to 0 on the second, which puts the trigger to
    // sleep. Carried triggers are left to followHost.
    if (c->wakeSteps > 0 && --c->wakeSteps == 0 && c->trigger && !c->host) {
      c->trigger->forceActivationState(ISLAND_SLEEPING);
    }
  }
}

void BulletPhysics::World::rebuildDirtyBodies() {
  for (auto& b : bodies) {
    if (b->shapeDirty) rebuildBody(*b);
  }
  // Safe only after the loop, once no compound refers to a replaced shape any more.
  retired.clear();
}

void BulletPhysics::World::rebuildBody(BodyRec& b) {
  b.shapeDirty = false;
  auto compound = std::make_unique<btCompoundShape>(true, static_cast<int>(b.children.size()));
  b.compoundChildren.clear();
  const btTransform frameInverse = bodyFrame(b).inverse();
  for (ColliderRec* c : b.children) {
    if (!c->shape) continue;
    c->local = frameInverse * colliderTransform(*c);
    compound->addChildShape(c->local, c->shape->shape.get());
    // Filled in step with the compound, so a child index from Bullet finds its collider here.
    // Colliders without a shape are skipped in both.
    b.compoundChildren.push_back(c);
  }
  // Triggers are not in the compound, but their placement is relative to the same frame and goes
  // stale if the centre of mass shifts.
  for (ColliderRec* c : b.triggers) c->local = frameInverse * colliderTransform(*c);
  // The old shapes stay alive until the pairs that point at them are cleaned below.
  const std::unique_ptr<btBoxShape> oldChassis = std::move(b.chassis);
  if (b.compoundChildren.empty() && b.vehicle) {
    const Vec3 half = glm::max(b.vehicle->vc->profile.chassisSize * 0.5f, Vec3(0.05f));
    b.chassis = std::make_unique<btBoxShape>(toBt(half));
    // Shifting by -com centres the chassis box on the object's origin: with com (0, -0.5, 0) the
    // box sits at (0, 0.5, 0) in the body's frame.
    compound->addChildShape(btTransform(btQuaternion::getIdentity(), toBt(-b.com)),
                            b.chassis.get());
  }
  b.body->setCollisionShape(compound.get());
  if (b.inWorld) {
    // Existing pairs may hold collision data made for the old children. They are cleaned while the
    // old compound still exists; it is destroyed by the assignment below.
    broadphase.getOverlappingPairCache()->cleanProxyFromPairs(b.body->getBroadphaseHandle(),
                                                              &dispatcher);
    world.updateSingleAabb(b.body.get());
  }
  b.compound = std::move(compound);
  btVector3 lo, hi;
  b.compound->getAabb(btTransform::getIdentity(), lo, hi);
  const btVector3 size = hi - lo;
  b.minExtent = b.compound->getNumChildShapes()
                    ? std::max(0.0f, std::min({size.x(), size.y(), size.z()}))
                    : 0.0f;
  // No real mass matches -1, since bodyMass returns at least 1e-4, so the next applySettings
  // computes the inertia again.
  b.mass = -1.0f;  // inertia follows the new shape
}

// A vehicle's profile overrides the mass of its Rigidbody. Zero, negative, infinite and NaN masses
// become 1e-4, because Bullet would treat a mass of zero as static.
float BulletPhysics::World::bodyMass(const BodyRec& b) const {
  const float m = b.vehicle ? b.vehicle->vc->profile.mass : b.rb->mass;
  return std::isfinite(m) && m > 1e-4f ? m : 1e-4f;
}

// Puts the body in the world, or follows a change of mode, mass, gravity, drag or rotation lock.
void BulletPhysics::World::applySettings(BodyRec& b) {
  Rigidbody& rb = *b.rb;
  btRigidBody& body = *b.body;
  const bool kinematic = rb.isKinematic();
  const float mass = bodyMass(b);
  // Collision group and mask are fixed when a body is added, so a change of mode has to take it
  // out and add it again.
  if (b.inWorld && kinematic != b.kinematic) {
    world.removeRigidBody(&body);
    b.inWorld = false;
  }
  if (!b.inWorld || mass != b.mass) {
    b.mass = mass;
    b.kinematic = kinematic;
    if (kinematic) {
      body.setCollisionFlags((body.getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT) |
                             btCollisionObject::CF_KINEMATIC_OBJECT);
      body.setMassProps(0.0f, btVector3(0, 0, 0));
    } else {
      body.setCollisionFlags(body.getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT |
                                                          btCollisionObject::CF_STATIC_OBJECT));
      btVector3 inertia(0, 0, 0);
      // Without children the inertia stays zero, which Bullet takes as a body that cannot be
      // turned.
      if (b.compound->getNumChildShapes()) b.compound->calculateLocalInertia(mass, inertia);
      body.setMassProps(mass, inertia);
    }
    body.updateInertiaTensor();
  }
  if (!b.inWorld) {
    const int group = kinematic ? kGroupKinematic : kGroupDynamic;
    const int mask =
        kinematic ? (kGroupDynamic | kTriggers | kGroupQuery) : (kSolid | kTriggers | kGroupQuery);
    world.addRigidBody(&body, group, mask);
    b.inWorld = true;
    // Storing the opposite of the wanted value makes the checks below fire once for a newly added
    // body. Gravity has to be set after adding, since adding a body can set its gravity too.
    b.gravity = !rb.useGravity;  // force the gravity setting below
    b.frozen = !rb.freezeRotation();
    if (b.vehicle) body.forceActivationState(DISABLE_DEACTIVATION);
    body.activate(true);
    b.stillSteps = 0;
    if (!kinematic) {
      body.setLinearVelocity(toBt(rb.velocity()));
      body.setAngularVelocity(toBt(rb.angularVelocity()));
    } else {
      body.setLinearVelocity(btVector3(0, 0, 0));
      body.setAngularVelocity(btVector3(0, 0, 0));
    }
  }
  if (rb.useGravity != b.gravity) {
    b.gravity = rb.useGravity;
    // The flag stops the world from giving the body its own gravity again.
    body.setFlags(rb.useGravity ? (body.getFlags() & ~BT_DISABLE_WORLD_GRAVITY)
                                : (body.getFlags() | BT_DISABLE_WORLD_GRAVITY));
    body.setGravity(rb.useGravity ? world.getGravity() : btVector3(0, 0, 0));
  }
  if (rb.drag != b.drag || rb.angularDrag != b.angularDrag) {
    b.drag = rb.drag;
    b.angularDrag = rb.angularDrag;
    body.setDamping(linearToBullet(rb.drag), linearToBullet(rb.angularDrag));
  }
  if (rb.freezeRotation() != b.frozen) {
    b.frozen = rb.freezeRotation();
    body.setAngularFactor(b.frozen ? 0.0f : 1.0f);
    // The zero factor only blocks new spin, so the spin the body already has is cleared by hand.
    if (b.frozen) body.setAngularVelocity(btVector3(0, 0, 0));
  }
}

// Moves the body to its object's placement when game code moved the object.
void BulletPhysics::World::pushPlacement(BodyRec& b, bool stepping) {
  const uint64_t stamp = b.object->worldVersion();
  if (stamp == b.stamp) {
    // Bullet never puts a kinematic body to sleep; one left alone for a second needs no
    // bounds updates and no pair tests until it moves again.
    if (stepping && b.kinematic && !b.vehicle && ++b.stillSteps == 60) {
      // The count is tested for equality, so sleep is forced once, on the 60th still step, and
      // calls outside stepping do not count.
      b.body->forceActivationState(ISLAND_SLEEPING);
    }
    return;
  }
  b.stillSteps = 0;
  b.stamp = stamp;
  const btTransform t = bodyFrame(b);
  b.body->setWorldTransform(t);
  // Updating this pose too keeps Bullet from reading the jump as motion from the old place.
  b.body->setInterpolationWorldTransform(t);
  if (b.kinematic) {
    b.body->setInterpolationLinearVelocity(btVector3(0, 0, 0));
    b.body->setInterpolationAngularVelocity(btVector3(0, 0, 0));
  }
  b.body->activate(true);
  world.updateSingleAabb(b.body.get());
  for (ColliderRec* c : b.triggers) placeHostedTrigger(*c);
}

void BulletPhysics::World::placeHostedTrigger(ColliderRec& c) {
  if (!c.trigger || !c.host) return;
  // Uses the body's pose and not the object's, because the object is not updated until the poses
  // are written back.
  c.trigger->setWorldTransform(c.host->body->getWorldTransform() * c.local);
  world.updateSingleAabb(c.trigger.get());
}

// A carried trigger moves with its body and sleeps with it, so triggers on resting props
// cost nothing; while awake it also notices sleeping bodies it moves into.
void BulletPhysics::World::followHost(ColliderRec& c) {
  if (!c.trigger || !c.host) return;
  if (c.host->body->isActive()) {
    c.trigger->setActivationState(ACTIVE_TAG);
    c.trigger->setWorldTransform(c.host->body->getWorldTransform() * c.local);
  } else if (c.trigger->isActive()) {
    // The body has just gone to sleep: the trigger is placed at its final pose once, then sleeps,
    // and later calls do nothing until the body wakes.
    placeHostedTrigger(c);
    c.trigger->forceActivationState(ISLAND_SLEEPING);
  }
}

// Poses of moving bodies back to their objects, with their velocities.
void BulletPhysics::World::writeBackBodies() {
  for (auto& bp : bodies) {
    BodyRec& b = *bp;
    // Kinematic bodies are led by their objects, so nothing is written back for them.
    if (!b.inWorld || b.kinematic) continue;
    const btRigidBody& body = *b.body;
    if (body.isActive()) {
      // Undoes the shift of bodyFrame: an unrotated body at (0, 5, 0) with com (0, 1, 0) puts its
      // object at (0, 4, 0).
      const btTransform t =
          body.getWorldTransform() * btTransform(btQuaternion::getIdentity(), toBt(-b.com));
      b.object->setPosition(toVec(t.getOrigin()));
      b.object->setRotation(toQuat(t.getRotation()));
      // Taken after both writes; an older stamp would make pushPlacement send this pose back and
      // wake the body each time.
      b.stamp = b.object->worldVersion();
    }
    b.rb->syncFromSimulation(toVec(body.getLinearVelocity()), toVec(body.getAngularVelocity()));
  }
}

}  // namespace engine
