/*
 * Mirrors the scene's rigid bodies, colliders and vehicles in a Bullet world, steps that world and
 * answers queries on it. Attaching a component only makes a record and marks the topology dirty;
 * prepare() later brings the Bullet side in line, before a step or a query. A step prepares, runs
 * equal substeps that each gather touches, writes the results back to the components, and delivers
 * events last. Records are kept on the heap, because Bullet objects and lookup maps hold plain
 * pointers to them.
 */
#include <BulletCollision/CollisionDispatch/btInternalEdgeUtility.h>

#include <algorithm>
#include <cmath>

#include "engine/physics/bullet_world.hpp"
#include "engine/trace_kinds.hpp"

namespace engine {

using namespace bullet;

namespace {

// Bullet calls this as it adds a contact point on objects that ask for it. The triangle's side
// must be passed first, so the arguments are swapped when it is the second object. Correcting the
// normals at edges shared by triangles keeps a body from catching on the seams of a flat mesh.
bool adjustInternalEdges(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int partId0,
                         int index0, const btCollisionObjectWrapper* w1, int partId1, int index1) {
  if (w1->getCollisionShape()->getShapeType() == TRIANGLE_SHAPE_PROXYTYPE) {
    btAdjustInternalEdgeContacts(cp, w1, w0, partId1, index1);
  } else if (w0->getCollisionShape()->getShapeType() == TRIANGLE_SHAPE_PROXYTYPE) {
    btAdjustInternalEdgeContacts(cp, w0, w1, partId0, index0);
  }
  return true;
}

}  // namespace

BulletPhysics::World::World() {
  world.setGravity(btVector3(0, -9.81f, 0));
  // Sleeping and static objects keep their bounds; moving them by hand updates them.
  world.setForceUpdateAllAabbs(false);
  // This is one global of Bullet's, shared by every world in the process.
  gContactAddedCallback = adjustInternalEdges;
}

// Takes everything out of the Bullet world first, so that it holds no pointers to objects freed
// with the records.
BulletPhysics::World::~World() {
  for (auto& v : vehicles) dropVehicle(*v);
  for (auto& c : colliders) unplace(*c);
  for (auto& b : bodies) {
    if (b->inWorld) world.removeRigidBody(b->body.get());
  }
}

void BulletPhysics::World::addBody(Rigidbody& rb) {
  if (BodyRec* old = find(rb)) {
    // Attaching a component twice is harmless: a live record stays as it is.
    if (old->ref) return;
    removeBody(*old);  // a dead component's record at a reused address
  }
  auto rec = std::make_unique<BodyRec>();
  rec->id = nextId++;
  rec->ref = Ref<Rigidbody>(rb);
  rec->rb = &rb;
  rec->object = &rb.object();
  watch(*rec->object);
  // The compound starts empty, and the body is not put into the world here.
  rec->compound = std::make_unique<btCompoundShape>(true, 0);
  btRigidBody::btRigidBodyConstructionInfo info(1.0f, nullptr, rec->compound.get());
  rec->body = std::make_unique<btRigidBody>(info);
  // sideOf() and the other readers of touches tell a body from a collider by this index before
  // they cast the pointer, so the two must be set to match.
  rec->body->setUserIndex(kBody);
  rec->body->setUserPointer(rec.get());
  records[&rb] = rec.get();
  bodyByObject[rec->object] = rec.get();
  bodies.push_back(std::move(rec));
  topologyDirty = true;
}

void BulletPhysics::World::removeBody(BodyRec& b) {
  if (b.vehicle) {
    dropVehicle(*b.vehicle);
    // The vehicle's record outlives the body and must not keep pointing at it.
    b.vehicle->body = nullptr;
    b.vehicle = nullptr;
  }
  // The colliders stay in the list without a host, and the dirty topology below makes the next
  // prepare() go over them.
  for (ColliderRec* c : b.children) c->host = nullptr, c->placed = false;
  for (ColliderRec* c : b.triggers) {
    if (c->trigger) world.removeCollisionObject(c->trigger.get());
    c->trigger.reset();
    c->host = nullptr;
    c->placed = false;
  }
  if (b.inWorld) world.removeRigidBody(b.body.get());
  records.erase(b.rb);
  auto it = bodyByObject.find(b.object);
  // Another body may have been registered for the same object since; its entry must stay.
  if (it != bodyByObject.end() && it->second == &b) bodyByObject.erase(it);
  // Frees the record, so `b` must not be used after this.
  std::erase_if(bodies, [&](const auto& p) { return p.get() == &b; });
  topologyDirty = true;
}

void BulletPhysics::World::addCollider(Collider& c) {
  if (ColliderRec* old = find(c)) {
    if (old->ref) return;
    removeCollider(*old);
  }
  auto rec = std::make_unique<ColliderRec>();
  rec->id = nextId++;
  rec->ref = Ref<Collider>(c);
  rec->collider = &c;
  rec->object = &c.object();
  watch(*rec->object);
  // These tests are not exclusive: if several match, the last one wins.
  if (dynamic_cast<BoxCollider*>(&c)) rec->kind = ShapeKind::Box;
  if (dynamic_cast<SphereCollider*>(&c)) rec->kind = ShapeKind::Sphere;
  if (dynamic_cast<CapsuleCollider*>(&c)) rec->kind = ShapeKind::Capsule;
  if (dynamic_cast<CompoundCollider*>(&c)) rec->kind = ShapeKind::Compound;
  if (dynamic_cast<MeshCollider*>(&c)) {
    rec->kind = ShapeKind::Mesh;
    snapshotFilterMesh(*rec);
  }
  records[&c] = rec.get();
  colliders.push_back(std::move(rec));
  topologyDirty = true;
}

// A mesh collider without a mesh of its own takes its mesh filter's mesh as it is now.
void BulletPhysics::World::snapshotFilterMesh(ColliderRec& c) {
  // Taken once: a copy already held is kept, and being a copy it does not follow later changes to
  // the filter's mesh.
  if (c.filterMesh) return;
  if (auto* filter = c.object->get<MeshFilter>()) {
    if (const Mesh* m = filter->current()) c.filterMesh = std::make_shared<const Mesh>(*m);
  }
}

void BulletPhysics::World::removeCollider(ColliderRec& c) {
  unplace(c);
  // Bullet refers to shapes by plain pointer, so the shape is set aside here and not freed before
  // the bodies are rebuilt.
  if (c.shape) retired.push_back(std::move(c.shape));
  records.erase(c.collider);
  std::erase_if(colliders, [&](const auto& p) { return p.get() == &c; });
  rebuildDirtyBodies();
}

// Records whose component went away without telling us.
void BulletPhysics::World::pruneExpired() {
  // Each loop runs backward because removal erases from the list it walks: erasing entry i shifts
  // only entries already visited.
  for (size_t i = vehicles.size(); i-- > 0;) {
    if (!vehicles[i]->ref) removeVehicle(*vehicles[i]);
  }
  for (size_t i = colliders.size(); i-- > 0;) {
    if (!colliders[i]->ref) removeCollider(*colliders[i]);
  }
  for (size_t i = bodies.size(); i-- > 0;) {
    if (!bodies[i]->ref) removeBody(*bodies[i]);
  }
}

void BulletPhysics::World::watch(SceneObject& o) {
  o.watchPlacement();
  // Kept to read the count of watched moves, which shows whether something moved since the last
  // prepare().
  runtime = &o.runtime();
}

bool BulletPhysics::World::upToDate() const {
  // The cheap tests come first; comparing the fields of every collider is left for last.
  if (topologyDirty || !runtime || runtime->watchedMoves() != mirroredMoves) return false;
  if (tuningChanged()) return false;
  return std::none_of(colliders.begin(), colliders.end(),
                      [this](const auto& c) { return fieldsChanged(*c); });
}

// Brings the world up to date with the components: built shapes, homes, modes, placements.
// A query between steps finds it so at less cost when nothing it holds was added, removed or
// moved since and no collider or vehicle was changed: the shapes it hits are all that count.
void BulletPhysics::World::prepare(bool stepping) {
  if (!stepping && upToDate()) return;
  // Must come first: the steps below work on the components behind the records. It can also mark
  // the topology dirty, which the next line reads.
  pruneExpired();
  if (topologyDirty) bindVehicles();
  retuneVehicles();
  for (auto& c : colliders) refreshCollider(*c);
  topologyDirty = false;
  rebuildDirtyBodies();
  for (auto& b : bodies) {
    applySettings(*b);
    pushPlacement(*b, stepping);
  }
  buildVehicles();
  // Noted after all placements are taken in, so an unchanged count lets the next query skip this
  // work.
  if (runtime) mirroredMoves = runtime->watchedMoves();
}

void BulletPhysics::World::substep(float h) {
  for (auto& b : bodies) {
    if (!b->inWorld) continue;
    // The state before the substep, which the touch code needs afterwards: the placement to sweep
    // from, the velocity at impact, and whether the body was awake.
    b->before = b->body->getWorldTransform();
    b->velocityBefore = b->body->getLinearVelocity();
    b->spinBefore = b->body->getAngularVelocity();
    b->activeBefore = b->body->isActive();
    for (ColliderRec* c : b->triggers) followHost(*c);
  }
  // With zero as the limit of substeps, Bullet advances by exactly h in one go and does not
  // interpolate.
  world.stepSimulation(h, 0, h);
  ++substeps;
  afterSubstep(h);

  triggerTouches.clear();
  contactTouches.clear();
  gatherTouches(triggerTouches, contactTouches);
  // Before the merge, so that a trigger found by both contact and sweep gives one touch.
  sweepTriggers(triggerTouches);
  mergeTouches(triggerTouches);
  mergeTouches(contactTouches);
  queueEntries(triggerTouches, triggerKeys, true);
  queueEntries(contactTouches, contactKeys, false);
}

void BulletPhysics::World::step(double dt, std::vector<SceneObject*>& righted) {
  prepare(true);
  // The small allowance keeps rounding from adding a substep: a ratio of 2.0000001 gives 2 and not
  // 3. The substeps share dt equally, so none is longer than the limit by more than that
  // allowance.
  const int n = std::max(1, static_cast<int>(std::ceil(dt / kMaxSubstep - 1e-6)));
  const auto h = static_cast<float>(dt / n);
  driveVehicles(h, n);
  for (int i = 0; i < n; ++i) substep(h);
  rightVehicles(righted);
  writeBackBodies();
  writeBackVehicles();
  // The moves written back are the world's own: the next query need not take them in again.
  if (runtime) mirroredMoves = runtime->watchedMoves();
  settleStaticTriggers();
  // Last, so handlers find the placements of the finished step. Watched moves they make come after
  // the count noted above, so the next query takes them in.
  deliver();
}

BulletPhysics::BulletPhysics() : world_(std::make_unique<World>()) {}
BulletPhysics::~BulletPhysics() = default;

void BulletPhysics::onSceneEnded(Runtime&) {
  world_->pruneExpired();
  // Components that live on into the next scene keep the world; it is replaced only when nothing
  // is left in it.
  if (!world_->bodies.empty() || !world_->colliders.empty() || !world_->vehicles.empty()) return;
  // Gravity was set from outside, so it is carried over to the new world.
  const btVector3 gravity = world_->world.getGravity();
  world_.reset();
  world_ = std::make_unique<World>();
  world_->world.setGravity(gravity);
}

void BulletPhysics::onFixedStep(Runtime& runtime, double dt) {
  if (dt <= 0.0) return;
  std::vector<SceneObject*> righted;
  world_->step(dt, righted);
  for (SceneObject* o : righted)
    runtime.trace().emit(trace_kinds::VehicleRighted, {{"path", o->path()}});
}

std::optional<RaycastHit> BulletPhysics::raycast(const Vec3& origin, const Vec3& direction,
                                                 float maxDistance) const {
  const float length = glm::length(direction);
  // Written as negated comparisons so that NaN is refused too.
  if (!(length > 1e-6f) || !(maxDistance > 0.0f) || !std::isfinite(maxDistance))
    return std::nullopt;
  world_->prepare(false);
  const btVector3 from = toBt(origin);
  // The direction's length does not matter. With a maxDistance of 50, a hit at fraction 0.2 is 10
  // away.
  const btVector3 to = toBt(origin + direction / length * maxDistance);
  ClosestSolid cb(from, to);
  world_->world.rayTest(from, to, cb);
  if (!cb.hasHit()) return std::nullopt;
  // The child index picks the object of the collider that was struck, which may lie below the
  // body's own object.
  const World::Side side = world_->sideOf(cb.m_collisionObject, cb.child);
  RaycastHit hit;
  hit.object = side.object;
  hit.point = toVec(cb.m_hitPointWorld);
  hit.normal = normalizeOrZero(toVec(cb.m_hitNormalWorld));
  hit.distance = cb.m_closestHitFraction * maxDistance;
  return hit;
}

std::optional<RaycastHit> BulletPhysics::sphereSweep(const Vec3& from, const Vec3& to,
                                                     float radius) const {
  const float length = glm::length(to - from);
  if (!(length > 1e-6f) || !std::isfinite(length) || !(radius > 0.0f) || !std::isfinite(radius))
    return std::nullopt;
  world_->prepare(false);
  const btSphereShape sphere(radius);
  const btVector3 a = toBt(from), b = toBt(to);
  btCollisionWorld::ClosestConvexResultCallback cb(a, b);
  cb.m_collisionFilterGroup = kGroupQuery;
  cb.m_collisionFilterMask = kStatics;
  // A sphere looks the same from all sides, so both ends can do without a rotation.
  const btTransform start(btQuaternion::getIdentity(), a), end(btQuaternion::getIdentity(), b);
  world_->world.convexSweepTest(&sphere, start, end, cb);
  if (!cb.hasHit()) return std::nullopt;
  RaycastHit hit;
  hit.object = world_->sideOf(cb.m_hitCollisionObject, -1).object;
  hit.point = toVec(cb.m_hitPointWorld);
  hit.normal = normalizeOrZero(toVec(cb.m_hitNormalWorld));
  // This is how far the sphere's centre travels before it touches, not the distance to the hit
  // point.
  hit.distance = cb.m_closestHitFraction * length;
  return hit;
}

void BulletPhysics::attach(Rigidbody& body) {
  world_->addBody(body);
}

void BulletPhysics::detach(Rigidbody& body) {
  if (auto* rec = world_->find(body)) world_->removeBody(*rec);
}

void BulletPhysics::attach(Collider& collider) {
  world_->addCollider(collider);
}

void BulletPhysics::detach(Collider& collider) {
  if (auto* rec = world_->find(collider)) world_->removeCollider(*rec);
}

void BulletPhysics::attach(VehicleController& vehicle) {
  world_->addVehicle(vehicle);
}

void BulletPhysics::detach(VehicleController& vehicle) {
  auto* rec = world_->find(vehicle);
  if (!rec) return;
  // A controller that was only switched off keeps its vehicle rolling; one that is removed, or
  // whose object left the scene, takes the vehicle with it.
  if (!vehicle.enabled() && vehicle.object().activeInHierarchy()) return;
  world_->removeVehicle(*rec);
}

void BulletPhysics::bodyChanged(Rigidbody& body) {
  auto* rec = world_->find(body);
  if (!rec || !rec->inWorld) return;
  world_->applySettings(*rec);
  // Checked again because applying the settings may take the body out of the world.
  if (!rec->inWorld) return;
  btRigidBody& b = *rec->body;
  if (rec->kinematic) return;
  b.setLinearVelocity(toBt(body.velocity()));
  b.setAngularVelocity(body.freezeRotation() ? btVector3(0, 0, 0) : toBt(body.angularVelocity()));
  // A sleeping body would otherwise not act on its new velocity.
  b.activate(true);
}

bool BulletPhysics::drivingInputTaken() const {
  // The reference is tested first, as the plain pointer is of use only while the component lives.
  return std::any_of(world_->vehicles.begin(), world_->vehicles.end(),
                     [](const auto& v) { return v->ref && v->vc->takesInput(); });
}

void BulletPhysics::setGravity(const Vec3& gravity) {
  world_->world.setGravity(toBt(gravity));
  for (auto& b : world_->bodies) {
    // Bullet gives a body the world's gravity when it is added and keeps a copy in it, so those
    // already inside need the new value too.
    if (b->inWorld && b->gravity) b->body->setGravity(toBt(gravity));
  }
}

Vec3 BulletPhysics::gravity() const {
  return toVec(world_->world.getGravity());
}

BulletPhysics::Stats BulletPhysics::stats() const {
  Stats s;
  s.bodies = world_->bodies.size();
  for (const auto& c : world_->colliders) {
    // Counts what has been built: a collider attached since the last prepare() does not show up
    // yet.
    if (c->solid) ++s.staticColliders;
    if (c->trigger) ++s.triggers;
  }
  for (const auto& v : world_->vehicles) {
    if (v->vehicle) ++s.vehicles;
  }
  s.substeps = world_->substeps;
  return s;
}

}  // namespace engine
