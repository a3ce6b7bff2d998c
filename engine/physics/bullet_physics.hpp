#pragma once
// The physics world on Bullet: rigid bodies with compound shapes from their colliders, static
// geometry, triggers, ray casts, collision and trigger events, and ray-cast vehicles. The app
// adds it in the physics slot before the first scene starts (components register as they are
// enabled); components and game code reach it as runtime.system<Physics>().
//
// Each fixed step of the runtime is split into substeps of at most 1/120 s. Before the first
// substep, placements that game code changed are pushed into the world; after the last, the
// poses of moving bodies are written back to their objects and the events of the step are
// delivered. Collision::relativeVelocity is the other object's velocity minus the receiver's,
// taken before the substep in which the contact first appeared.
//
// A trigger entry is reported once per entry of a body (however many of its colliders enter)
// to the trigger's object and the entering collider's object, and to the objects that carry
// their bodies when those differ. Static triggers notice bodies, dynamic or kinematic, and
// triggers carried by bodies; a trigger carried by a body also notices static boxes, spheres,
// capsules and hulls and other triggers, but never static triangle meshes or compounds. A fast body is also
// tested along its path of each substep, so it cannot pass a thin trigger unseen.

#include "engine/physics/physics.hpp"

#include <cstddef>
#include <memory>

namespace engine {

class BulletPhysics : public Physics {
 public:
  BulletPhysics();
  ~BulletPhysics() override;
  BulletPhysics(const BulletPhysics&) = delete;
  BulletPhysics& operator=(const BulletPhysics&) = delete;

  void onFixedStep(Runtime& runtime, double dt) override;
  // A world that the old scene left empty is made anew, so that nothing of Bullet's own
  // bookkeeping (its broadphase trees, pair cache and pools) carries over into the next scene.
  void onSceneEnded(Runtime& runtime) override;

  std::optional<RaycastHit> raycast(const Vec3& origin, const Vec3& direction,
                                    float maxDistance) const override;
  std::optional<RaycastHit> sphereSweep(const Vec3& from, const Vec3& to,
                                        float radius) const override;

  void attach(Rigidbody& body) override;
  void detach(Rigidbody& body) override;
  void attach(Collider& collider) override;
  void detach(Collider& collider) override;
  void attach(VehicleController& vehicle) override;
  void detach(VehicleController& vehicle) override;
  void bodyChanged(Rigidbody& body) override;
  bool drivingInputTaken() const override;

  void setGravity(const Vec3& gravity);
  Vec3 gravity() const;
  // The longest substep inside one fixed step.
  static constexpr double kMaxSubstep = 1.0 / 120.0;

  // Counts for diagnostics and tests.
  struct Stats {
    size_t bodies = 0;
    size_t staticColliders = 0;
    size_t triggers = 0;
    size_t vehicles = 0;
    size_t substeps = 0;  // since the world was made
  };
  Stats stats() const;

 private:
  struct World;
  std::unique_ptr<World> world_;
};

}  // namespace engine
