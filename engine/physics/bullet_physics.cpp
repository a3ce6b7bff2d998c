#include "engine/physics/bullet_physics.hpp"

#include "engine/physics/bullet_shapes.hpp"

#include <BulletCollision/CollisionDispatch/btInternalEdgeUtility.h>
#include <BulletDynamics/ConstraintSolver/btContactConstraint.h>

#include <algorithm>
#include <cmath>
#include <map>

namespace engine {

using namespace bullet;

namespace {

// Collision groups. Static geometry never meets kinematic bodies or static triggers, which
// keeps the pair count of a course low. A trigger carried by a body also notices static boxes,
// spheres and capsules and other triggers, but never static meshes: a trigger tested against
// the ground mesh would cost several times the rest of its step. Queries carry their own group.
constexpr int kGroupStatic = 1 << 6;      // static boxes, spheres, capsules, hulls
constexpr int kGroupStaticMesh = 1 << 7;  // static triangle meshes
constexpr int kGroupKinematic = 1 << 8;
constexpr int kGroupDynamic = 1 << 9;
constexpr int kGroupTrigger = 1 << 10;  // static triggers
constexpr int kGroupCarriedTrigger = 1 << 11;
constexpr int kGroupQuery = 1 << 12;
constexpr int kSolid = kGroupStatic | kGroupStaticMesh | kGroupKinematic | kGroupDynamic;
constexpr int kTriggers = kGroupTrigger | kGroupCarriedTrigger;

enum Kind : int { kNone = 0, kBody = 1, kStatic = 2, kTrigger = 3 };

// Contact points closer than this count as touching for collision events.
constexpr btScalar kTouchDistance = 0.02f;
// The least change of speed within one substep that counts as a solver fault, m/s.
constexpr btScalar kLaunchGuard = 100.0f;
// The suspension starts this far above the chassis bottom, inside the body.
constexpr float kWheelMount = 0.25f;

uint64_t placementStamp(const SceneObject& o, const SceneObject* stop = nullptr) {
  uint64_t h = 1469598103934665603ull;
  for (const SceneObject* p = &o; p && p != stop; p = p->parent()) {
    h = (h ^ static_cast<uint64_t>(reinterpret_cast<uintptr_t>(p))) * 1099511628211ull;
    h = (h ^ p->placementVersion()) * 1099511628211ull;
  }
  return h;
}

bool adjustInternalEdges(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int partId0,
                         int index0, const btCollisionObjectWrapper* w1, int partId1, int index1) {
  if (w1->getCollisionShape()->getShapeType() == TRIANGLE_SHAPE_PROXYTYPE) {
    btAdjustInternalEdgeContacts(cp, w1, w0, partId1, index1);
  } else if (w0->getCollisionShape()->getShapeType() == TRIANGLE_SHAPE_PROXYTYPE) {
    btAdjustInternalEdgeContacts(cp, w0, w1, partId0, index0);
  }
  return true;
}

float linearToBullet(float drag) {
  return 1.0f - std::exp(-std::max(0.0f, drag));
}

// The closest solid hit, with the compound child that was hit.
struct ClosestSolid : btCollisionWorld::ClosestRayResultCallback {
  ClosestSolid(const btVector3& from, const btVector3& to, const btCollisionObject* skip = nullptr)
      : ClosestRayResultCallback(from, to), skip_(skip) {
    m_collisionFilterGroup = kGroupQuery;
    m_collisionFilterMask = kSolid;
  }
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    if (proxy->m_clientObject == skip_) return false;
    return ClosestRayResultCallback::needsCollision(proxy);
  }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
    child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    return ClosestRayResultCallback::addSingleResult(r, normalInWorldSpace);
  }
  int child = -1;

 private:
  const btCollisionObject* skip_;
};

// Every trigger a shape touches on its way from one placement to the next.
struct TriggerSweep : btCollisionWorld::ConvexResultCallback {
  TriggerSweep() {
    m_collisionFilterGroup = kGroupDynamic;
    m_collisionFilterMask = kTriggers;
  }
  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool) override {
    hits.push_back(r.m_hitCollisionObject);
    return m_closestHitFraction;
  }
  std::vector<const btCollisionObject*> hits;
};

// Wheel rays see solid geometry only: never triggers, never the vehicle's own body.
class WheelRaycaster : public btVehicleRaycaster {
 public:
  WheelRaycaster(btCollisionWorld& world, const btCollisionObject& chassis)
      : world_(world), chassis_(chassis) {}
  void* castRay(const btVector3& from, const btVector3& to,
                btVehicleRaycasterResult& result) override {
    ClosestSolid cb(from, to, &chassis_);
    world_.rayTest(from, to, cb);
    if (!cb.hasHit()) return nullptr;
    const btRigidBody* body = btRigidBody::upcast(cb.m_collisionObject);
    if (!body || !body->hasContactResponse()) return nullptr;
    result.m_hitPointInWorld = cb.m_hitPointWorld;
    result.m_hitNormalInWorld = cb.m_hitNormalWorld.normalized();
    result.m_distFraction = cb.m_closestHitFraction;
    return const_cast<btRigidBody*>(body);
  }

 private:
  btCollisionWorld& world_;
  const btCollisionObject& chassis_;
};

// A ray-cast vehicle that holds still while its body is kinematic, with its own tyre
// friction: the stock one skips the grip limit of a wheel whose side impulse is exactly zero
// (often -0 when rolling straight), so engine force then reaches the body with no grip to
// carry it, and it cannot cope with an axle that lies along the ground normal.
class HeldVehicle : public btRaycastVehicle {
 public:
  using btRaycastVehicle::btRaycastVehicle;

  void updateAction(btCollisionWorld* world, btScalar step) override {
    if (getRigidBody()->isKinematicObject()) return;
    btRaycastVehicle::updateAction(world, step);
  }

  void updateFriction(btScalar dt) override {
    const int n = getNumWheels();
    axle_.assign(static_cast<size_t>(n), btVector3(0, 0, 0));
    forward_.assign(static_cast<size_t>(n), btVector3(0, 0, 0));
    side_.assign(static_cast<size_t>(n), 0.0f);
    push_.assign(static_cast<size_t>(n), 0.0f);
    ground_.assign(static_cast<size_t>(n), nullptr);
    btRigidBody& chassis = *getRigidBody();
    int onGround = 0;
    for (int i = 0; i < n; ++i) {
      btWheelInfo& wheel = m_wheelInfo[i];
      wheel.m_skidInfo = 1.0f;
      auto* ground = static_cast<btRigidBody*>(wheel.m_raycastInfo.m_groundObject);
      if (!ground) continue;
      const btMatrix3x3& basis = getWheelTransformWS(i).getBasis();
      const int r = getRightAxis();
      // The wheel frame's right axis points away from the axle direction the wheel was made with.
      btVector3 axle(-basis[0][r], -basis[1][r], -basis[2][r]);
      const btVector3& normal = wheel.m_raycastInfo.m_contactNormalWS;
      axle -= normal * axle.dot(normal);
      if (axle.length2() < 1e-8f) continue;  // the wheel stands on its rim: no tyre contact
      const auto k = static_cast<size_t>(i);
      axle_[k] = axle.normalized();
      forward_[k] = normal.cross(axle_[k]).normalized();
      ground_[k] = ground;
      ++onGround;
    }
    if (onGround == 0) return;
    for (int i = 0; i < n; ++i) {
      const auto k = static_cast<size_t>(i);
      btRigidBody* ground = ground_[k];
      if (!ground) continue;
      btWheelInfo& wheel = m_wheelInfo[i];
      const btVector3& at = wheel.m_raycastInfo.m_contactPointWS;
      resolveSingleBilateral(chassis, at, *ground, at, 0.0f, axle_[k], side_[k], dt);
      push_[k] = wheel.m_engineForce != 0.0f
                     ? wheel.m_engineForce * dt
                     : rollingImpulse(chassis, *ground, at, forward_[k], wheel.m_brake, onGround);
      // The tyre carries at most grip times its load; forward demand counts half, as in the
      // stock model, so cornering and driving share one friction ellipse.
      const btScalar limit = wheel.m_wheelsSuspensionForce * dt * wheel.m_frictionSlip;
      const btScalar x = push_[k] * 0.5f;
      const btScalar y = side_[k];
      const btScalar demand = x * x + y * y;
      if (demand > limit * limit) {
        const btScalar skid = limit > 0.0f ? limit / std::sqrt(demand) : 0.0f;
        wheel.m_skidInfo = skid;
        push_[k] *= skid;
        side_[k] *= skid;
      }
    }
    const btVector3 up = chassis.getCenterOfMassTransform().getBasis().getColumn(getUpAxis());
    for (int i = 0; i < n; ++i) {
      const auto k = static_cast<size_t>(i);
      btRigidBody* ground = ground_[k];
      if (!ground || !std::isfinite(push_[k]) || !std::isfinite(side_[k])) continue;
      const btWheelInfo& wheel = m_wheelInfo[i];
      const btVector3& at = wheel.m_raycastInfo.m_contactPointWS;
      btVector3 arm = at - chassis.getCenterOfMassPosition();
      if (push_[k] != 0.0f) chassis.applyImpulse(forward_[k] * push_[k], arm);
      if (side_[k] == 0.0f) continue;
      const btVector3 impulse = axle_[k] * side_[k];
      // Side force acts nearer the centre of mass's height, by the roll influence, so the
      // body leans less in turns.
      arm -= up * (up.dot(arm) * (1.0f - wheel.m_rollInfluence));
      chassis.applyImpulse(impulse, arm);
      ground->applyImpulse(-impulse, at - ground->getCenterOfMassPosition());
    }
  }

 private:
  // The impulse along `direction` that stops the wheel rolling, at most `brake`.
  static btScalar rollingImpulse(btRigidBody& chassis, btRigidBody& ground, const btVector3& at,
                                 const btVector3& direction, btScalar brake, int onGround) {
    if (brake <= 0.0f) return 0.0f;
    const btScalar denominator = chassis.computeImpulseDenominator(at, direction) +
                                 ground.computeImpulseDenominator(at, direction);
    if (!(denominator > 0.0f)) return 0.0f;
    const btVector3 v = chassis.getVelocityInLocalPoint(at - chassis.getCenterOfMassPosition()) -
                        ground.getVelocityInLocalPoint(at - ground.getCenterOfMassPosition());
    const btScalar j = -direction.dot(v) / denominator / static_cast<btScalar>(onGround);
    return std::clamp(j, -brake, brake);
  }

  std::vector<btVector3> axle_;
  std::vector<btVector3> forward_;
  std::vector<btScalar> side_;
  std::vector<btScalar> push_;
  std::vector<btRigidBody*> ground_;
};

bool sameTuning(const VehicleProfile& a, const VehicleProfile& b) {
  return a.mass == b.mass && a.suspensionStiffness == b.suspensionStiffness &&
         a.suspensionDamping == b.suspensionDamping && a.suspensionTravel == b.suspensionTravel &&
         a.grip == b.grip && a.centerOfMass == b.centerOfMass && a.chassisSize == b.chassisSize &&
         a.wheelRadius == b.wheelRadius && a.trackWidth == b.trackWidth &&
         a.wheelBase == b.wheelBase && a.rollInfluence == b.rollInfluence;
}

}  // namespace

struct BulletPhysics::World {
  struct BodyRec;
  struct VehicleRec;

  struct ColliderRec {
    uint32_t id = 0;
    Ref<Collider> ref;
    Collider* collider = nullptr;
    SceneObject* object = nullptr;
    ShapeKind kind = ShapeKind::Box;
    std::shared_ptr<const Mesh> filterMesh;  // the mesh filter's mesh as it was when attached
    ShapeKey key;
    bool keyed = false;
    std::unique_ptr<Shape> shape;
    BodyRec* host = nullptr;
    bool placed = false;
    std::unique_ptr<btRigidBody> solid;              // static geometry
    std::unique_ptr<btCollisionObject> trigger;      // a trigger volume
    btTransform local = btTransform::getIdentity();  // in the host body's frame
    uint64_t stamp = 0;
    uint64_t localStamp = 0;
    int wakeSteps = 0;  // a static trigger stays awake this many steps after it appeared or moved
  };

  struct BodyRec {
    uint32_t id = 0;
    Ref<Rigidbody> ref;
    Rigidbody* rb = nullptr;
    SceneObject* object = nullptr;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btRigidBody> body;
    std::unique_ptr<btBoxShape> chassis;         // a vehicle without colliders of its own
    std::vector<ColliderRec*> children;          // solid colliders, in attach order
    std::vector<ColliderRec*> compoundChildren;  // the children that have a shape, by child index
    std::vector<ColliderRec*> triggers;
    bool shapeDirty = true;
    bool inWorld = false;
    Vec3 com{0.0f};
    bool kinematic = false;
    float mass = -1.0f;
    bool gravity = true;
    bool frozen = false;
    float drag = -1.0f;
    float angularDrag = -1.0f;
    float minExtent = 0.0f;
    uint64_t stamp = 0;
    int stillSteps = 0;  // fixed steps since a kinematic body was last moved
    btTransform before = btTransform::getIdentity();
    btVector3 velocityBefore{0, 0, 0};
    btVector3 spinBefore{0, 0, 0};
    VehicleRec* vehicle = nullptr;
  };

  struct VehicleRec {
    uint32_t id = 0;
    Ref<VehicleController> ref;
    VehicleController* vc = nullptr;
    SceneObject* object = nullptr;
    BodyRec* body = nullptr;
    VehicleProfile built;
    std::unique_ptr<WheelRaycaster> raycaster;
    std::unique_ptr<HeldVehicle> vehicle;
    std::vector<WheelPose> wheels;
  };

  struct Side {
    uint32_t id = 0;
    BodyRec* body = nullptr;
    SceneObject* object = nullptr;      // owner of the collider touched
    SceneObject* bodyObject = nullptr;  // owner of the body, when there is one
    btVector3 velocity{0, 0, 0};
  };

  struct Touch {
    uint64_t key = 0;
    Side low;  // for a trigger pair: the trigger
    Side high;
    std::vector<ContactPoint> contacts;  // normals toward `low`
  };

  struct Event {
    bool trigger = false;
    Ref<SceneObject> receiver;
    Ref<SceneObject> other;
    Vec3 relativeVelocity{0.0f};
    std::vector<ContactPoint> contacts;
  };

  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};

  uint32_t nextId = 1;
  std::vector<std::unique_ptr<BodyRec>> bodies;
  std::vector<std::unique_ptr<ColliderRec>> colliders;
  std::vector<std::unique_ptr<VehicleRec>> vehicles;
  std::map<const SceneObject*, BodyRec*> bodyByObject;  // lookups only, never iterated
  std::map<const Component*, void*> records;            // lookups only, never iterated
  std::vector<std::unique_ptr<Shape>> retired;          // shapes a compound may still point at
  bool topologyDirty = true;
  std::vector<uint64_t> triggerKeys;  // sorted, touching after the last substep
  std::vector<uint64_t> contactKeys;
  std::vector<Touch> touches;
  std::vector<Event> events;
  size_t substeps = 0;

  World() {
    world.setGravity(btVector3(0, -9.81f, 0));
    // Sleeping and static objects keep their bounds; moving them by hand updates them.
    world.setForceUpdateAllAabbs(false);
    gContactAddedCallback = adjustInternalEdges;
  }

  ~World() {
    for (auto& v : vehicles) dropVehicle(*v);
    for (auto& c : colliders) unplace(*c);
    for (auto& b : bodies) {
      if (b->inWorld) world.removeRigidBody(b->body.get());
    }
  }

  // Records are found by component address, never through the components' handle fields:
  // a component copied by instantiate carries its original's handle.
  template <class Rec>
  Rec* lookup(const Component& c) const {
    auto it = records.find(&c);
    return it == records.end() ? nullptr : static_cast<Rec*>(it->second);
  }
  ColliderRec* find(const Collider& c) const { return lookup<ColliderRec>(c); }
  BodyRec* find(const Rigidbody& b) const { return lookup<BodyRec>(b); }
  VehicleRec* find(const VehicleController& v) const { return lookup<VehicleRec>(v); }

  void addBody(Rigidbody& rb) {
    if (BodyRec* old = find(rb)) {
      if (old->ref) return;
      removeBody(*old);  // a dead component's record at a reused address
    }
    auto rec = std::make_unique<BodyRec>();
    rec->id = nextId++;
    rec->ref = Ref<Rigidbody>(rb);
    rec->rb = &rb;
    rec->object = &rb.object();
    rec->compound = std::make_unique<btCompoundShape>(true, 0);
    btRigidBody::btRigidBodyConstructionInfo info(1.0f, nullptr, rec->compound.get());
    rec->body = std::make_unique<btRigidBody>(info);
    rec->body->setUserIndex(kBody);
    rec->body->setUserPointer(rec.get());
    records[&rb] = rec.get();
    bodyByObject[rec->object] = rec.get();
    bodies.push_back(std::move(rec));
    topologyDirty = true;
  }

  void removeBody(BodyRec& b) {
    if (b.vehicle) {
      dropVehicle(*b.vehicle);
      b.vehicle->body = nullptr;
      b.vehicle = nullptr;
    }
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
    if (it != bodyByObject.end() && it->second == &b) bodyByObject.erase(it);
    std::erase_if(bodies, [&](const auto& p) { return p.get() == &b; });
    topologyDirty = true;
  }

  void addCollider(Collider& c) {
    if (ColliderRec* old = find(c)) {
      if (old->ref) return;
      removeCollider(*old);
    }
    auto rec = std::make_unique<ColliderRec>();
    rec->id = nextId++;
    rec->ref = Ref<Collider>(c);
    rec->collider = &c;
    rec->object = &c.object();
    if (dynamic_cast<BoxCollider*>(&c)) rec->kind = ShapeKind::Box;
    if (dynamic_cast<SphereCollider*>(&c)) rec->kind = ShapeKind::Sphere;
    if (dynamic_cast<CapsuleCollider*>(&c)) rec->kind = ShapeKind::Capsule;
    if (dynamic_cast<MeshCollider*>(&c)) {
      rec->kind = ShapeKind::Mesh;
      snapshotFilterMesh(*rec);
    }
    records[&c] = rec.get();
    colliders.push_back(std::move(rec));
    topologyDirty = true;
  }

  // A mesh collider without a mesh of its own takes its mesh filter's mesh as it is now.
  static void snapshotFilterMesh(ColliderRec& c) {
    if (c.filterMesh) return;
    if (auto* filter = c.object->get<MeshFilter>()) {
      if (const Mesh* m = filter->current()) c.filterMesh = std::make_shared<const Mesh>(*m);
    }
  }

  void removeCollider(ColliderRec& c) {
    unplace(c);
    if (c.shape) retired.push_back(std::move(c.shape));
    records.erase(c.collider);
    std::erase_if(colliders, [&](const auto& p) { return p.get() == &c; });
    rebuildDirtyBodies();
  }

  void addVehicle(VehicleController& vc) {
    if (VehicleRec* old = find(vc)) {
      if (old->ref) return;
      removeVehicle(*old);
    }
    auto rec = std::make_unique<VehicleRec>();
    rec->id = nextId++;
    rec->ref = Ref<VehicleController>(vc);
    rec->vc = &vc;
    rec->object = &vc.object();
    records[&vc] = rec.get();
    vehicles.push_back(std::move(rec));
    topologyDirty = true;
  }

  void removeVehicle(VehicleRec& v) {
    dropVehicle(v);
    if (v.body) {
      v.body->vehicle = nullptr;
      v.body->com = Vec3(0.0f);
      v.body->shapeDirty = true;
      v.body->stamp = 0;
    }
    records.erase(v.vc);
    std::erase_if(vehicles, [&](const auto& p) { return p.get() == &v; });
  }

  void dropVehicle(VehicleRec& v) {
    if (v.vehicle) world.removeAction(v.vehicle.get());
    v.vehicle.reset();
    v.raycaster.reset();
  }

  // Records whose component went away without telling us.
  void pruneExpired() {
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

  static btTransform objectTransform(const SceneObject& o) {
    return toBt(o.position(), o.rotation());
  }

  btTransform bodyFrame(const BodyRec& b) const {
    btTransform t = objectTransform(*b.object);
    return t * btTransform(btQuaternion::getIdentity(), toBt(b.com));
  }

  btTransform colliderTransform(const ColliderRec& c) const {
    const Vec3 offset = c.shape ? c.shape->offset : Vec3(0.0f);
    return toBt(c.object->position() + c.object->rotation() * offset, c.object->rotation());
  }

  BodyRec* hostOf(const SceneObject& o) const {
    for (const SceneObject* p = &o; p; p = p->parent()) {
      auto it = bodyByObject.find(p);
      if (it != bodyByObject.end()) return it->second;
    }
    return nullptr;
  }

  ShapeKey keyOf(const ColliderRec& c, const Vec3& scale, bool hull) const {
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
        k.meshVersion = k.mesh ? k.mesh->version() : 0;
        k.maxHullPoints = mc.maxHullPoints;
        break;
      }
    }
    return k;
  }

  void unplace(ColliderRec& c) {
    if (c.solid) {
      world.removeRigidBody(c.solid.get());
      c.solid.reset();
    }
    if (c.trigger) {
      world.removeCollisionObject(c.trigger.get());
      c.trigger.reset();
    }
    if (c.host) {
      if (std::erase(c.host->children, &c) > 0) c.host->shapeDirty = true;
      std::erase(c.host->triggers, &c);
    }
    c.host = nullptr;
    c.placed = false;
  }

  void place(ColliderRec& c, BodyRec* host) {
    c.host = host;
    c.placed = true;
    c.stamp = placementStamp(*c.object);
    c.localStamp = host ? placementStamp(*c.object, host->object) : 0;
    if (!c.shape) return;
    const bool isTrigger = c.collider->isTrigger;
    if (host) {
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
    btRigidBody::btRigidBodyConstructionInfo info(0.0f, nullptr, c.shape->shape.get());
    info.m_startWorldTransform = colliderTransform(c);
    c.solid = std::make_unique<btRigidBody>(info);
    c.solid->setUserIndex(kStatic);
    c.solid->setUserPointer(&c);
    if (c.shape->isMesh()) {
      c.solid->setCollisionFlags(c.solid->getCollisionFlags() |
                                 btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK);
    }
    if (c.shape->isMesh()) {
      world.addRigidBody(c.solid.get(), kGroupStaticMesh, kGroupDynamic | kGroupQuery);
    } else {
      world.addRigidBody(c.solid.get(), kGroupStatic,
                         kGroupDynamic | kGroupCarriedTrigger | kGroupQuery);
    }
    c.solid->forceActivationState(ISLAND_SLEEPING);
  }

  void makeTrigger(ColliderRec& c, bool hosted) {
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

  void rebuildShape(ColliderRec& c, const ShapeKey& key) {
    const Mesh* mesh = key.kind == ShapeKind::Mesh ? key.mesh : nullptr;
    if (c.shape) retired.push_back(std::move(c.shape));
    c.shape = buildShape(key, mesh);
    c.key = key;
    c.keyed = true;
  }

  // Brings one collider up to date with its component and its object's placement.
  void refreshCollider(ColliderRec& c) {
    if (c.kind == ShapeKind::Mesh && !c.filterMesh &&
        !static_cast<const MeshCollider*>(c.collider)->mesh) {
      snapshotFilterMesh(c);
    }
    const uint64_t stamp = placementStamp(*c.object);
    const bool moved = stamp != c.stamp;
    BodyRec* host = c.host;
    if (moved || topologyDirty || !c.placed) host = hostOf(*c.object);
    const Vec3 scale = (moved || !c.keyed) ? c.object->lossyScale() : c.key.scale;
    const bool convex =
        c.kind == ShapeKind::Mesh && static_cast<const MeshCollider*>(c.collider)->convex;
    const ShapeKey key = keyOf(c, scale, host != nullptr || convex);
    if (!c.keyed || !(key == c.key) || host != c.host || !c.placed) {
      unplace(c);
      rebuildShape(c, key);
      place(c, host);
      return;
    }
    if (!moved) return;
    c.stamp = stamp;
    if (host) {
      const uint64_t local = placementStamp(*c.object, host->object);
      if (local == c.localStamp) return;
      c.localStamp = local;
      c.local = bodyFrame(*host).inverse() * colliderTransform(c);
      if (!c.collider->isTrigger) host->shapeDirty = true;
      return;
    }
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

  void settleStaticTriggers() {
    for (auto& c : colliders) {
      if (c->wakeSteps > 0 && --c->wakeSteps == 0 && c->trigger && !c->host) {
        c->trigger->forceActivationState(ISLAND_SLEEPING);
      }
    }
  }

  void rebuildDirtyBodies() {
    for (auto& b : bodies) {
      if (b->shapeDirty) rebuildBody(*b);
    }
    retired.clear();
  }

  void rebuildBody(BodyRec& b) {
    b.shapeDirty = false;
    auto compound = std::make_unique<btCompoundShape>(true, static_cast<int>(b.children.size()));
    b.compoundChildren.clear();
    const btTransform frameInverse = bodyFrame(b).inverse();
    for (ColliderRec* c : b.children) {
      if (!c->shape) continue;
      c->local = frameInverse * colliderTransform(*c);
      compound->addChildShape(c->local, c->shape->shape.get());
      b.compoundChildren.push_back(c);
    }
    for (ColliderRec* c : b.triggers) c->local = frameInverse * colliderTransform(*c);
    // The old shapes stay alive until the pairs that point at them are cleaned below.
    const std::unique_ptr<btBoxShape> oldChassis = std::move(b.chassis);
    if (b.compoundChildren.empty() && b.vehicle) {
      const Vec3 half = glm::max(b.vehicle->vc->profile.chassisSize * 0.5f, Vec3(0.05f));
      b.chassis = std::make_unique<btBoxShape>(toBt(half));
      compound->addChildShape(btTransform(btQuaternion::getIdentity(), toBt(-b.com)),
                              b.chassis.get());
    }
    b.body->setCollisionShape(compound.get());
    if (b.inWorld) {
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
    b.mass = -1.0f;  // inertia follows the new shape
  }

  float bodyMass(const BodyRec& b) const {
    const float m = b.vehicle ? b.vehicle->vc->profile.mass : b.rb->mass;
    return std::isfinite(m) && m > 1e-4f ? m : 1e-4f;
  }

  // Puts the body in the world, or follows a change of mode, mass, gravity, drag or rotation lock.
  void applySettings(BodyRec& b) {
    Rigidbody& rb = *b.rb;
    btRigidBody& body = *b.body;
    const bool kinematic = rb.isKinematic();
    const float mass = bodyMass(b);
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
        if (b.compound->getNumChildShapes()) b.compound->calculateLocalInertia(mass, inertia);
        body.setMassProps(mass, inertia);
      }
      body.updateInertiaTensor();
    }
    if (!b.inWorld) {
      const int group = kinematic ? kGroupKinematic : kGroupDynamic;
      const int mask = kinematic ? (kGroupDynamic | kTriggers | kGroupQuery)
                                 : (kSolid | kTriggers | kGroupQuery);
      world.addRigidBody(&body, group, mask);
      b.inWorld = true;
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
      if (b.frozen) body.setAngularVelocity(btVector3(0, 0, 0));
    }
  }

  // Moves the body to its object's placement when game code moved the object.
  void pushPlacement(BodyRec& b, bool stepping) {
    const uint64_t stamp = placementStamp(*b.object);
    if (stamp == b.stamp) {
      // Bullet never puts a kinematic body to sleep; one left alone for a second needs no
      // bounds updates and no pair tests until it moves again.
      if (stepping && b.kinematic && !b.vehicle && ++b.stillSteps == 60) {
        b.body->forceActivationState(ISLAND_SLEEPING);
      }
      return;
    }
    b.stillSteps = 0;
    b.stamp = stamp;
    const btTransform t = bodyFrame(b);
    b.body->setWorldTransform(t);
    b.body->setInterpolationWorldTransform(t);
    if (b.kinematic) {
      b.body->setInterpolationLinearVelocity(btVector3(0, 0, 0));
      b.body->setInterpolationAngularVelocity(btVector3(0, 0, 0));
    }
    b.body->activate(true);
    world.updateSingleAabb(b.body.get());
    for (ColliderRec* c : b.triggers) placeHostedTrigger(*c);
  }

  void placeHostedTrigger(ColliderRec& c) {
    if (!c.trigger || !c.host) return;
    c.trigger->setWorldTransform(c.host->body->getWorldTransform() * c.local);
    world.updateSingleAabb(c.trigger.get());
  }

  // A carried trigger moves with its body and sleeps with it, so triggers on resting props
  // cost nothing; while awake it also notices sleeping bodies it moves into.
  void followHost(ColliderRec& c) {
    if (!c.trigger || !c.host) return;
    if (c.host->body->isActive()) {
      c.trigger->setActivationState(ACTIVE_TAG);
      c.trigger->setWorldTransform(c.host->body->getWorldTransform() * c.local);
    } else if (c.trigger->isActive()) {
      placeHostedTrigger(c);
      c.trigger->forceActivationState(ISLAND_SLEEPING);
    }
  }

  void bindVehicles() {
    for (auto& v : vehicles) {
      if (v->body) continue;
      auto it = bodyByObject.find(v->object);
      if (it == bodyByObject.end()) continue;
      BodyRec& b = *it->second;
      if (b.vehicle) continue;
      v->body = &b;
      b.vehicle = v.get();
      b.rb->mass = v->vc->profile.mass;
      b.com = v->vc->profile.centerOfMass;
      b.shapeDirty = true;
      b.stamp = 0;
      v->built = v->vc->profile;
    }
  }

  void buildVehicle(VehicleRec& v) {
    dropVehicle(v);
    BodyRec& b = *v.body;
    const VehicleProfile& p = v.built;
    v.raycaster = std::make_unique<WheelRaycaster>(world, *b.body);
    btRaycastVehicle::btVehicleTuning tuning;
    tuning.m_suspensionStiffness = p.suspensionStiffness;
    tuning.m_suspensionDamping = p.suspensionDamping;
    tuning.m_suspensionCompression = p.suspensionDamping * 0.8f;
    tuning.m_maxSuspensionTravelCm = p.suspensionTravel * 100.0f;  // Bullet counts travel in cm
    tuning.m_frictionSlip = p.grip;
    // The stock limit cannot carry a heavy vehicle landing from a jump.
    tuning.m_maxSuspensionForce = p.mass * 80.0f;
    v.vehicle = std::make_unique<HeldVehicle>(tuning, b.body.get(), v.raycaster.get());
    v.vehicle->setCoordinateSystem(0, 1, 2);
    const float mountY = -p.chassisSize.y * 0.5f + std::min(kWheelMount, p.chassisSize.y * 0.5f);
    const float x = p.trackWidth * 0.5f;
    const float z = p.wheelBase * 0.5f;
    const Vec3 mounts[4] = {{-x, mountY, z}, {x, mountY, z}, {-x, mountY, -z}, {x, mountY, -z}};
    for (int i = 0; i < 4; ++i) {
      btWheelInfo& wheel =
          v.vehicle->addWheel(toBt(mounts[i] - b.com), btVector3(0, -1, 0), btVector3(-1, 0, 0),
                              p.suspensionTravel, p.wheelRadius, tuning, i < 2);
      wheel.m_rollInfluence = p.rollInfluence;
    }
    v.vehicle->resetSuspension();
    for (int i = 0; i < 4; ++i) v.vehicle->updateWheelTransform(i, false);
    world.addAction(v.vehicle.get());
    b.body->forceActivationState(DISABLE_DEACTIVATION);
    v.wheels.assign(4, WheelPose{});
  }

  // Brings the world up to date with the components: built shapes, homes, modes, placements.
  void prepare(bool stepping) {
    pruneExpired();
    if (topologyDirty) bindVehicles();
    for (auto& v : vehicles) {
      if (!v->body || sameTuning(v->built, v->vc->profile)) continue;
      v->built = v->vc->profile;
      v->body->rb->mass = v->built.mass;
      v->body->com = v->built.centerOfMass;
      v->body->shapeDirty = true;
      v->body->stamp = 0;
      dropVehicle(*v);
    }
    for (auto& c : colliders) refreshCollider(*c);
    topologyDirty = false;
    rebuildDirtyBodies();
    for (auto& b : bodies) {
      applySettings(*b);
      pushPlacement(*b, stepping);
    }
    for (auto& v : vehicles) {
      // Keep the non-tuning fields (engine, steering, ...) current; they need no rebuild.
      if (!v->body) continue;
      v->built = v->vc->profile;
      if (!v->vehicle) buildVehicle(*v);
    }
  }

  void driveVehicles(float h) {
    for (auto& vp : vehicles) {
      VehicleRec& v = *vp;
      if (!v.vehicle) continue;
      const VehicleProfile& p = v.built;
      VehicleController& vc = *v.vc;
      const bool live = vc.isLive();
      const DrivingInput in = live ? vc.currentInput() : DrivingInput{};
      const btRigidBody& body = *v.body->body;
      const float speed = body.getLinearVelocity().dot(v.vehicle->getForwardVector());
      const float top = std::max(0.1f, p.topSpeed);
      const float speedShare = clamp01(std::abs(speed) / top);

      const float steer = std::clamp(in.steer, -1.0f, 1.0f) * p.steering *
                          lerp(1.0f, p.highSpeedSteering, speedShare);
      const float throttle = std::clamp(in.throttle, -1.0f, 1.0f);
      float engine = 0.0f;
      float brake = clamp01(in.brake);
      if (throttle > 0.0f) {
        if (speed < -0.5f) {
          brake = std::max(brake, throttle);
        } else {
          engine = throttle * p.engineForce * clamp01((top - speed) / (0.1f * top));
        }
      } else if (throttle < 0.0f) {
        const float reverseTop = top * p.reverseRatio;
        if (speed > 0.5f) {
          brake = std::max(brake, -throttle);
        } else {
          engine = throttle * p.engineForce * p.reverseRatio *
                   clamp01((reverseTop + speed) / (0.1f * top));
        }
      }
      // Held still at a standstill, so the suspension does not creep or jitter.
      if (live && throttle == 0.0f && std::abs(speed) < 0.3f) brake = std::max(brake, 0.5f);

      const int driven = p.drive == VehicleProfile::Drive::All ? 4 : 2;
      // Rolling resistance of about 0.15 m/s² even while the controller is off.
      const float rolling = p.mass * 0.15f * 0.25f * h;
      for (int i = 0; i < 4; ++i) {
        const bool front = i < 2;
        const bool isDriven = p.drive == VehicleProfile::Drive::All ||
                              (front == (p.drive == VehicleProfile::Drive::Front));
        btWheelInfo& wheel = v.vehicle->getWheelInfo(i);
        v.vehicle->applyEngineForce(isDriven ? engine / static_cast<float>(driven) : 0.0f, i);
        float wheelBrake = brake * p.brakeForce * 0.25f * h;
        if (!front && live && in.handbrake)
          wheelBrake = std::max(wheelBrake, p.brakeForce * 0.5f * h);
        v.vehicle->setBrake(std::max(wheelBrake, rolling), i);
        v.vehicle->setSteeringValue(front ? steer : 0.0f, i);
        wheel.m_frictionSlip = (!front && live && in.handbrake) ? p.grip * p.handbrakeGrip : p.grip;
      }
    }
  }

  void afterSubstep(float h) {
    for (auto& vp : vehicles) {
      VehicleRec& v = *vp;
      if (!v.vehicle || v.body->kinematic) continue;
      btRigidBody& body = *v.body->body;
      // No collision changes a vehicle's speed by three times its top speed in one substep; a
      // change like that, or a speed that is not a number, is a solver fault to undo.
      const btScalar jump = (body.getLinearVelocity() - v.body->velocityBefore).length();
      if (!std::isfinite(jump) || jump > std::max(kLaunchGuard, 3.0f * v.built.topSpeed)) {
        body.setLinearVelocity(v.body->velocityBefore);
        body.setAngularVelocity(v.body->spinBefore);
      }
      bool grounded = false;
      for (int i = 0; i < v.vehicle->getNumWheels(); ++i)
        grounded |= v.vehicle->getWheelInfo(i).m_raycastInfo.m_isInContact;
      if (!grounded && v.built.airDamping > 0.0f) {
        const btVector3 up(0, 1, 0);
        const btVector3 spin = body.getAngularVelocity();
        const btVector3 yaw = up * spin.dot(up);
        body.setAngularVelocity(yaw + (spin - yaw) * std::exp(-v.built.airDamping * h));
      }
    }
  }

  Side sideOf(const btCollisionObject* co, int child) {
    Side s;
    if (co->getUserIndex() == kBody) {
      auto* b = static_cast<BodyRec*>(co->getUserPointer());
      s.id = b->id;
      s.body = b;
      s.bodyObject = b->object;
      s.object = b->object;
      if (child >= 0 && child < static_cast<int>(b->compoundChildren.size())) {
        s.object = b->compoundChildren[child]->object;
      } else if (!b->compoundChildren.empty()) {
        s.object = b->compoundChildren.front()->object;
      }
      s.velocity = b->kinematic ? b->body->getLinearVelocity() : b->velocityBefore;
      return s;
    }
    auto* c = static_cast<ColliderRec*>(co->getUserPointer());
    s.id = c->id;
    s.object = c->object;
    if (c->host) {
      s.body = c->host;
      s.bodyObject = c->host->object;
    }
    return s;
  }

  static uint64_t pairKey(uint32_t a, uint32_t b) { return (static_cast<uint64_t>(a) << 32) | b; }

  void gatherTouches(std::vector<Touch>& triggers, std::vector<Touch>& contacts) {
    const int count = dispatcher.getNumManifolds();
    for (int m = 0; m < count; ++m) {
      const btPersistentManifold* pm = dispatcher.getManifoldByIndexInternal(m);
      const int points = pm->getNumContacts();
      if (points == 0) continue;
      const btCollisionObject* a = pm->getBody0();
      const btCollisionObject* b = pm->getBody1();
      const int ka = a->getUserIndex();
      const int kb = b->getUserIndex();
      if (ka == kNone || kb == kNone) continue;
      if (ka == kTrigger || kb == kTrigger) {
        // Of two triggers, the older one is the trigger of the pair.
        const bool triggerIsA =
            ka == kTrigger &&
            (kb != kTrigger || static_cast<ColliderRec*>(a->getUserPointer())->id <
                                   static_cast<ColliderRec*>(b->getUserPointer())->id);
        int child = -2;
        for (int i = 0; i < points; ++i) {
          const btManifoldPoint& pt = pm->getContactPoint(i);
          if (pt.getDistance() < 0.0f) {
            child = triggerIsA ? pt.m_index1 : pt.m_index0;
            break;
          }
        }
        if (child == -2) continue;
        Touch t;
        t.low = sideOf(triggerIsA ? a : b, -1);
        t.high = sideOf(triggerIsA ? b : a, child);
        if (t.low.body && t.low.body == t.high.body) continue;
        t.key = pairKey(t.low.id, t.high.id);
        triggers.push_back(std::move(t));
        continue;
      }
      Touch t;
      bool flip = false;
      for (int i = 0; i < points; ++i) {
        const btManifoldPoint& pt = pm->getContactPoint(i);
        if (pt.getDistance() >= kTouchDistance) continue;
        if (t.contacts.empty()) {
          Side sa = sideOf(a, pt.m_index0);
          Side sb = sideOf(b, pt.m_index1);
          flip = sb.id < sa.id;
          t.low = flip ? sb : sa;
          t.high = flip ? sa : sb;
        }
        // Bullet's normal points from the second object toward the first.
        const btVector3 normal = flip ? -pt.m_normalWorldOnB : pt.m_normalWorldOnB;
        t.contacts.push_back(
            {toVec((pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f), toVec(normal)});
      }
      if (t.contacts.empty()) continue;
      t.key = pairKey(t.low.id, t.high.id);
      contacts.push_back(std::move(t));
    }
  }

  // Triggers that a fast body passed through between two placements.
  void sweepTriggers(std::vector<Touch>& triggers) {
    for (auto& bp : bodies) {
      BodyRec& b = *bp;
      if (!b.inWorld || b.kinematic || !b.body->isActive() || b.minExtent <= 0.0f) continue;
      const btTransform& now = b.body->getWorldTransform();
      const btScalar travel = (now.getOrigin() - b.before.getOrigin()).length();
      if (travel <= 0.5f * b.minExtent) continue;
      const int n = b.compound->getNumChildShapes();
      for (int i = 0; i < n; ++i) {
        const btCollisionShape* shape = b.compound->getChildShape(i);
        if (!shape->isConvex()) continue;
        const btTransform& local = b.compound->getChildTransform(i);
        TriggerSweep sweep;
        world.convexSweepTest(static_cast<const btConvexShape*>(shape), b.before * local,
                              now * local, sweep);
        for (const btCollisionObject* hit : sweep.hits) {
          if (hit->getUserIndex() != kTrigger) continue;
          Touch t;
          t.low = sideOf(hit, -1);
          if (t.low.body == &b) continue;
          t.high = sideOf(b.body.get(), i);
          t.key = pairKey(t.low.id, t.high.id);
          triggers.push_back(std::move(t));
        }
      }
    }
  }

  // Sorts touches by pair and merges the contacts of one pair.
  static void mergeTouches(std::vector<Touch>& touches) {
    std::stable_sort(touches.begin(), touches.end(),
                     [](const Touch& a, const Touch& b) { return a.key < b.key; });
    size_t out = 0;
    for (size_t i = 0; i < touches.size(); ++i) {
      if (out > 0 && touches[out - 1].key == touches[i].key) {
        auto& into = touches[out - 1].contacts;
        into.insert(into.end(), touches[i].contacts.begin(), touches[i].contacts.end());
        continue;
      }
      if (out != i) touches[out] = std::move(touches[i]);
      ++out;
    }
    touches.resize(out);
  }

  void queue(bool trigger, SceneObject* receiver, SceneObject* other, const Vec3& relativeVelocity,
             std::vector<ContactPoint> contacts) {
    if (!receiver || !other) return;
    Event e;
    e.trigger = trigger;
    e.receiver = Ref<SceneObject>(receiver);
    e.other = Ref<SceneObject>(other);
    e.relativeVelocity = relativeVelocity;
    e.contacts = std::move(contacts);
    events.push_back(std::move(e));
  }

  void queueEntries(const std::vector<Touch>& now, std::vector<uint64_t>& keys, bool trigger) {
    for (const Touch& t : now) {
      if (std::binary_search(keys.begin(), keys.end(), t.key)) continue;
      const auto receivers = [](const Side& s) {
        std::vector<SceneObject*> out{s.object};
        if (s.bodyObject && s.bodyObject != s.object) out.push_back(s.bodyObject);
        return out;
      };
      if (trigger) {
        for (SceneObject* r : receivers(t.low)) queue(true, r, t.high.object, Vec3(0.0f), {});
        for (SceneObject* r : receivers(t.high)) queue(true, r, t.low.object, Vec3(0.0f), {});
        continue;
      }
      const Vec3 lowToHigh = toVec(t.high.velocity - t.low.velocity);
      for (SceneObject* r : receivers(t.low)) queue(false, r, t.high.object, lowToHigh, t.contacts);
      std::vector<ContactPoint> flipped = t.contacts;
      for (ContactPoint& c : flipped) c.normal = -c.normal;
      for (SceneObject* r : receivers(t.high)) queue(false, r, t.low.object, -lowToHigh, flipped);
    }
    keys.clear();
    for (const Touch& t : now) keys.push_back(t.key);
  }

  void substep(float h) {
    for (auto& b : bodies) {
      if (!b->inWorld) continue;
      b->before = b->body->getWorldTransform();
      b->velocityBefore = b->body->getLinearVelocity();
      b->spinBefore = b->body->getAngularVelocity();
      for (ColliderRec* c : b->triggers) followHost(*c);
    }
    world.stepSimulation(h, 0, h);
    ++substeps;
    afterSubstep(h);

    std::vector<Touch> triggers;
    std::vector<Touch> contacts;
    gatherTouches(triggers, contacts);
    sweepTriggers(triggers);
    mergeTouches(triggers);
    mergeTouches(contacts);
    queueEntries(triggers, triggerKeys, true);
    queueEntries(contacts, contactKeys, false);
  }

  void writeBack() {
    for (auto& bp : bodies) {
      BodyRec& b = *bp;
      if (!b.inWorld || b.kinematic) continue;
      const btRigidBody& body = *b.body;
      if (body.isActive()) {
        const btTransform t =
            body.getWorldTransform() * btTransform(btQuaternion::getIdentity(), toBt(-b.com));
        b.object->setPosition(toVec(t.getOrigin()));
        b.object->setRotation(toQuat(t.getRotation()));
        b.stamp = placementStamp(*b.object);
      }
      b.rb->syncFromSimulation(toVec(body.getLinearVelocity()), toVec(body.getAngularVelocity()));
    }
    for (auto& vp : vehicles) {
      VehicleRec& v = *vp;
      if (!v.vehicle) continue;
      const btRigidBody& body = *v.body->body;
      v.vc->syncFromSimulation(body.getLinearVelocity().dot(v.vehicle->getForwardVector()));
      const btTransform objectFrame =
          body.getWorldTransform() * btTransform(btQuaternion::getIdentity(), toBt(-v.body->com));
      const btTransform toLocal = objectFrame.inverse();
      const Vec3 scale = v.object->lossyScale();
      for (int i = 0; i < 4; ++i) {
        const bool grounded = v.vehicle->getWheelInfo(i).m_raycastInfo.m_isInContact;
        // This also clears the wheel's contact flag, so the flag is read first.
        v.vehicle->updateWheelTransform(i, false);
        const btWheelInfo& wheel = v.vehicle->getWheelInfo(i);
        const btTransform local = toLocal * wheel.m_worldTransform;
        WheelPose& pose = v.wheels[static_cast<size_t>(i)];
        const Vec3 p = toVec(local.getOrigin());
        pose.localPosition = {scale.x != 0 ? p.x / scale.x : 0.0f,
                              scale.y != 0 ? p.y / scale.y : 0.0f,
                              scale.z != 0 ? p.z / scale.z : 0.0f};
        pose.localRotation = toQuat(local.getRotation());
        pose.radius = wheel.m_wheelsRadius;
        pose.grounded = grounded;
      }
      v.vc->syncWheels(v.wheels);
    }
  }

  void deliver() {
    std::vector<Event> now;
    now.swap(events);
    for (Event& e : now) {
      SceneObject* receiver = e.receiver.get();
      SceneObject* other = e.other.get();
      if (!receiver || !other) continue;
      if (e.trigger) {
        receiver->sendTriggerEnter(*other);
        continue;
      }
      Collision c;
      c.other = e.other;
      c.relativeVelocity = e.relativeVelocity;
      c.contacts = std::move(e.contacts);
      receiver->sendCollisionEnter(c);
    }
  }

  void step(double dt) {
    prepare(true);
    const int n = std::max(1, static_cast<int>(std::ceil(dt / kMaxSubstep - 1e-6)));
    const auto h = static_cast<float>(dt / n);
    driveVehicles(h);
    for (int i = 0; i < n; ++i) substep(h);
    writeBack();
    settleStaticTriggers();
    deliver();
  }
};

BulletPhysics::BulletPhysics() : world_(std::make_unique<World>()) {}
BulletPhysics::~BulletPhysics() = default;

void BulletPhysics::onFixedStep(Runtime&, double dt) {
  if (dt <= 0.0) return;
  world_->step(dt);
}

std::optional<RaycastHit> BulletPhysics::raycast(const Vec3& origin, const Vec3& direction,
                                                 float maxDistance) const {
  const float length = glm::length(direction);
  if (!(length > 1e-6f) || !(maxDistance > 0.0f) || !std::isfinite(maxDistance))
    return std::nullopt;
  world_->prepare(false);
  const btVector3 from = toBt(origin);
  const btVector3 to = toBt(origin + direction / length * maxDistance);
  ClosestSolid cb(from, to);
  world_->world.rayTest(from, to, cb);
  if (!cb.hasHit()) return std::nullopt;
  const World::Side side = world_->sideOf(cb.m_collisionObject, cb.child);
  RaycastHit hit;
  hit.object = side.object;
  hit.point = toVec(cb.m_hitPointWorld);
  hit.normal = normalizeOrZero(toVec(cb.m_hitNormalWorld));
  hit.distance = cb.m_closestHitFraction * maxDistance;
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
  if (!rec->inWorld) return;
  btRigidBody& b = *rec->body;
  if (rec->kinematic) return;
  b.setLinearVelocity(toBt(body.velocity()));
  b.setAngularVelocity(body.freezeRotation() ? btVector3(0, 0, 0) : toBt(body.angularVelocity()));
  b.activate(true);
}

void BulletPhysics::setGravity(const Vec3& gravity) {
  world_->world.setGravity(toBt(gravity));
  for (auto& b : world_->bodies) {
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
