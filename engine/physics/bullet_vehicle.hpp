#pragma once
// Bullet's ray-cast vehicle as the physics world uses it. Internal to the physics folder.

#include <btBulletDynamicsCommon.h>

#include <vector>

namespace engine::bullet {

// Wheel rays see solid geometry only: never triggers, never the vehicle's own body.
class WheelRaycaster : public btVehicleRaycaster {
 public:
  WheelRaycaster(btCollisionWorld& world, const btCollisionObject& chassis)
      : world_(world), chassis_(chassis) {}
  void* castRay(const btVector3& from, const btVector3& to,
                btVehicleRaycasterResult& result) override;
  // What each ray since the last clear hit, in the order cast (the vehicle casts one a wheel,
  // in wheel order), nullptr where it hit nothing.
  void clearHits() { hits_.clear(); }
  const btCollisionObject* hit(size_t index) const {
    return index < hits_.size() ? hits_[index] : nullptr;
  }

 private:
  btCollisionWorld& world_;
  const btCollisionObject& chassis_;
  std::vector<const btCollisionObject*> hits_;
};

// A ray-cast vehicle that holds still while its body is kinematic, with its own tyre
// friction: the stock one skips the grip limit of a wheel whose side impulse is exactly zero
// (often -0 when rolling straight), so engine force then reaches the body with no grip to
// carry it, and it cannot cope with an axle that lies along the ground normal.
class HeldVehicle : public btRaycastVehicle {
 public:
  HeldVehicle(const btVehicleTuning& tuning, btRigidBody* chassis, WheelRaycaster* raycaster)
      : btRaycastVehicle(tuning, chassis, raycaster), raycaster_(raycaster) {}

  void updateAction(btCollisionWorld* world, btScalar step) override;
  void updateFriction(btScalar dt) override;
  // What the wheel's ray hit in the last step: Bullet itself keeps only a stand-in.
  const btCollisionObject* groundOf(int wheel) const {
    return wheel < 0 ? nullptr : raycaster_->hit(static_cast<size_t>(wheel));
  }

 private:
  static btScalar brakeImpulse(btRigidBody& chassis, btRigidBody& ground, const btVector3& at,
                               const btVector3& direction, btScalar brake, int onGround);

  std::vector<btVector3> axle_;
  std::vector<btVector3> forward_;
  std::vector<btScalar> side_;
  std::vector<btScalar> push_;
  std::vector<btRigidBody*> ground_;
  WheelRaycaster* raycaster_;
};

}  // namespace engine::bullet
