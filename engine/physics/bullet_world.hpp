#pragma once
// The state behind BulletPhysics: a record for each registered component and the Bullet
// world. Internal to the physics folder. Its work lies in one file per concern: records and
// the step (bullet_physics.cpp), placements and shapes in and poses out (bullet_sync.cpp),
// contact and trigger events (bullet_events.cpp), vehicles (bullet_vehicle.cpp).

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "engine/physics/bullet_physics.hpp"
#include "engine/physics/bullet_shapes.hpp"
#include "engine/physics/bullet_vehicle.hpp"
#include "engine/physics/driving_model.hpp"

namespace engine {

namespace bullet {

// Collision groups. Static geometry never meets kinematic bodies or static triggers, which
// keeps the pair count of a course low. A trigger carried by a body also notices static boxes,
// spheres and capsules and other triggers, but never static meshes or compounds: a trigger
// tested against the ground mesh, or against the scenery of the cell it is in, would cost
// several times the rest of its step. Queries carry their own group.
constexpr int kGroupStatic = 1 << 6;      // static boxes, spheres, capsules, hulls
constexpr int kGroupStaticMesh = 1 << 7;  // static triangle meshes
constexpr int kGroupKinematic = 1 << 8;
constexpr int kGroupDynamic = 1 << 9;
constexpr int kGroupTrigger = 1 << 10;  // static triggers
constexpr int kGroupCarriedTrigger = 1 << 11;
constexpr int kGroupQuery = 1 << 12;
constexpr int kGroupStaticCompound = 1 << 13;  // static compounds of many simple shapes
constexpr int kStatics = kGroupStatic | kGroupStaticMesh | kGroupStaticCompound;
constexpr int kSolid = kStatics | kGroupKinematic | kGroupDynamic;
constexpr int kTriggers = kGroupTrigger | kGroupCarriedTrigger;

// A record's placement stamp before its first placement: no world version reads as this.
constexpr uint64_t kUnplaced = ~0ull;

// What a collision object's user pointer points at.
enum Kind : int { kNone = 0, kBody = 1, kStatic = 2, kTrigger = 3 };

// Changes whenever the placement of `o` or of a parent below `stop` changes.
inline uint64_t placementStamp(const SceneObject& o, const SceneObject* stop) {
  uint64_t h = 1469598103934665603ull;
  for (const SceneObject* p = &o; p && p != stop; p = p->parent()) {
    h = (h ^ static_cast<uint64_t>(reinterpret_cast<uintptr_t>(p))) * 1099511628211ull;
    h = (h ^ p->placementVersion()) * 1099511628211ull;
  }
  return h;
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

}  // namespace bullet

struct BulletPhysics::World {
  struct BodyRec;
  struct VehicleRec;

  struct ColliderRec {
    uint32_t id = 0;
    Ref<Collider> ref;
    Collider* collider = nullptr;
    SceneObject* object = nullptr;
    bullet::ShapeKind kind = bullet::ShapeKind::Box;
    std::shared_ptr<const Mesh> filterMesh;  // the mesh filter's mesh as it was when attached
    bullet::ShapeKey key;
    bool keyed = false;
    std::unique_ptr<bullet::Shape> shape;
    BodyRec* host = nullptr;
    bool placed = false;
    std::unique_ptr<btRigidBody> solid;              // static geometry
    std::unique_ptr<btCollisionObject> trigger;      // a trigger volume
    btTransform local = btTransform::getIdentity();  // in the host body's frame
    uint64_t stamp = bullet::kUnplaced;  // the object's world version when last placed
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
    uint64_t stamp = bullet::kUnplaced;  // the object's world version when last placed
    int stillSteps = 0;  // fixed steps since a kinematic body was last moved
    btTransform before = btTransform::getIdentity();
    btVector3 velocityBefore{0, 0, 0};
    btVector3 spinBefore{0, 0, 0};
    bool activeBefore = true;  // awake when the substep began
    VehicleRec* vehicle = nullptr;
  };

  struct VehicleRec {
    uint32_t id = 0;
    Ref<VehicleController> ref;
    VehicleController* vc = nullptr;
    SceneObject* object = nullptr;
    BodyRec* body = nullptr;
    VehicleProfile built;
    std::unique_ptr<bullet::WheelRaycaster> raycaster;
    std::unique_ptr<bullet::HeldVehicle> vehicle;
    std::vector<WheelPose> wheels;
    float lyingFor = 0.0f;  // seconds on its side or roof, nearly still
    float steer = 0.0f;     // the wheels' steering, easing toward the input's
    // Being stood back up: the body's frame (at its centre of mass) from and to, and how far.
    struct Righting {
      BodyPose lying;
      BodyPose standing;
      float peak = 0.0f;
      float elapsed = 0.0f;
    };
    std::optional<Righting> righting;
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
  std::vector<std::unique_ptr<bullet::Shape>> retired;  // shapes a compound may still point at
  bool topologyDirty = true;
  const Runtime* runtime = nullptr;  // of the objects recorded here
  uint64_t mirroredMoves = 0;        // the runtime's watched moves the world has taken in
  std::vector<uint64_t> triggerKeys;  // sorted, touching after the last substep
  std::vector<uint64_t> contactKeys;
  std::vector<Event> events;
  // Kept from step to step so a step allocates nothing for them.
  std::vector<Touch> triggerTouches;
  std::vector<Touch> contactTouches;
  size_t substeps = 0;

  World();
  ~World();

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

  // Records and the step (bullet_physics.cpp).
  void addBody(Rigidbody& rb);
  void removeBody(BodyRec& b);
  void addCollider(Collider& c);
  static void snapshotFilterMesh(ColliderRec& c);
  void removeCollider(ColliderRec& c);
  void pruneExpired();
  // Marks `o` so that its moves are counted, and notes the runtime that counts them.
  void watch(SceneObject& o);
  // True when nothing was added, removed, moved or reshaped since the world last took its
  // objects in.
  bool upToDate() const;
  bool fieldsChanged(const ColliderRec& c) const;
  void prepare(bool stepping);
  void substep(float h);
  // Steps the world by `dt`; `righted` gets the vehicles set back on their wheels.
  void step(double dt, std::vector<SceneObject*>& righted);

  // Placements and shapes into the world, poses out (bullet_sync.cpp).
  static btTransform objectTransform(const SceneObject& o);
  btTransform bodyFrame(const BodyRec& b) const;
  btTransform colliderTransform(const ColliderRec& c) const;
  BodyRec* hostOf(const SceneObject& o) const;
  bullet::ShapeKey keyOf(const ColliderRec& c, const Vec3& scale, bool hull) const;
  void unplace(ColliderRec& c);
  void place(ColliderRec& c, BodyRec* host);
  void makeTrigger(ColliderRec& c, bool hosted);
  void rebuildShape(ColliderRec& c, const bullet::ShapeKey& key);
  void refreshCollider(ColliderRec& c);
  void settleStaticTriggers();
  void rebuildDirtyBodies();
  void rebuildBody(BodyRec& b);
  float bodyMass(const BodyRec& b) const;
  void applySettings(BodyRec& b);
  void pushPlacement(BodyRec& b, bool stepping);
  void placeHostedTrigger(ColliderRec& c);
  void followHost(ColliderRec& c);
  void writeBackBodies();

  // Contact and trigger events (bullet_events.cpp).
  Side sideOf(const btCollisionObject* co, int child);
  static uint32_t recordId(const btCollisionObject* co);
  // True when Bullet left the object out of this substep's collision tests for sleeping.
  static bool stillBefore(const btCollisionObject* co);
  static bool frozen(const btCollisionObject* a, const btCollisionObject* b);
  static uint64_t pairKey(uint32_t a, uint32_t b) { return (static_cast<uint64_t>(a) << 32) | b; }
  void gatherTouches(std::vector<Touch>& triggers, std::vector<Touch>& contacts);
  void sweepTriggers(std::vector<Touch>& triggers);
  static void mergeTouches(std::vector<Touch>& touches);
  void queue(bool trigger, SceneObject* receiver, SceneObject* other, const Vec3& relativeVelocity,
             std::vector<ContactPoint> contacts);
  void queueEntries(const std::vector<Touch>& now, std::vector<uint64_t>& keys, bool trigger);
  void deliver();

  // Vehicles (bullet_vehicle.cpp).
  void addVehicle(VehicleController& vc);
  void removeVehicle(VehicleRec& v);
  void dropVehicle(VehicleRec& v);
  void bindVehicles();
  bool tuningChanged() const;
  void retuneVehicles();
  void buildVehicles();
  void buildVehicle(VehicleRec& v);
  // Commands for the `substeps` substeps of `h` seconds of the next fixed step.
  void driveVehicles(float h, int substeps);
  void afterSubstep(float h);
  // Starts standing up the vehicles that have lain over long enough, and hands back in
  // `righted` those that stand again.
  void rightVehicles(std::vector<SceneObject*>& righted);
  // Where vehicle `v`, lying with its object's origin at `lay`, stands up: on the ground, there
  // or at the nearest spot around it where its body meets nothing solid.
  btTransform standingSpot(const VehicleRec& v, const btVector3& lay, const Quat& upright) const;
  bool bodyFits(const VehicleRec& v, const btTransform& bodyFrame) const;
  void animateRighting(VehicleRec& v, float h);
  void writeBackVehicles();
};

}  // namespace engine
