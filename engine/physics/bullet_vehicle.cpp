/*
 * Puts four-wheeled ray-cast vehicles into the Bullet world and carries them from controller to
 * physics and back. A vehicle record is first bound to the body record of the same object, then
 * given a Bullet vehicle, which is dropped and built again when its tuning changes. Driving
 * commands are set once for a run of substeps; after each substep the speed is checked and a
 * vehicle being righted is moved by hand. Speed and wheel poses then go back to the controller.
 * The passes share the vehicle record: its profile copy, lying timer and righting state decide
 * what the next pass does.
 */
#include <BulletDynamics/ConstraintSolver/btContactConstraint.h>

#include <algorithm>
#include <cmath>

#include "engine/physics/bullet_world.hpp"
#include "engine/physics/driving_model.hpp"

namespace engine {

using namespace bullet;

namespace {

// The least change of speed within one substep that counts as a solver fault, m/s.
constexpr btScalar kLaunchGuard = 100.0f;

// A righted vehicle is put down this far above where its wheels would touch the ground.
constexpr float kRightingClearance = 0.1f;
// How far below a righted vehicle the ground is looked for.
constexpr float kGroundSearch = 20.0f;

// Compares exactly, field by field. Profile fields left out, such as the top speed or the air
// damping, take effect without a rebuild; a field that shapes the wheels or the body has to be
// listed here.
bool sameTuning(const VehicleProfile& a, const VehicleProfile& b) {
  return a.mass == b.mass && a.suspensionStiffness == b.suspensionStiffness &&
         a.suspensionDamping == b.suspensionDamping && a.suspensionTravel == b.suspensionTravel &&
         a.grip == b.grip && a.centerOfMass == b.centerOfMass && a.chassisSize == b.chassisSize &&
         a.wheelRadius == b.wheelRadius && a.trackWidth == b.trackWidth &&
         a.wheelBase == b.wheelBase && a.rollInfluence == b.rollInfluence &&
         a.compressionDamping == b.compressionDamping &&
         a.maxSuspensionForce == b.maxSuspensionForce;
}

}  // namespace

void* WheelRaycaster::castRay(const btVector3& from, const btVector3& to,
                              btVehicleRaycasterResult& result) {
  // The empty entry goes in before any early return, so every ray takes one slot and a slot's
  // index stays equal to the wheel's.
  hits_.push_back(nullptr);
  ClosestSolid cb(from, to, &chassis_);
  world_.rayTest(from, to, cb);
  if (!cb.hasHit()) return nullptr;
  // Only a rigid body with contact response can carry a wheel. The closest hit decides: when it
  // fails this test, nothing behind it is tried.
  const btRigidBody* body = btRigidBody::upcast(cb.m_collisionObject);
  if (!body || !body->hasContactResponse()) return nullptr;
  hits_.back() = cb.m_collisionObject;
  result.m_hitPointInWorld = cb.m_hitPointWorld;
  result.m_hitNormalInWorld = cb.m_hitNormalWorld.normalized();
  result.m_distFraction = cb.m_closestHitFraction;
  return const_cast<btRigidBody*>(body);
}

void HeldVehicle::updateAction(btCollisionWorld* world, btScalar step) {
  if (getRigidBody()->isKinematicObject()) return;
  // castRay appends, so without this the list would grow and the index of a wheel would find a hit
  // from an older step.
  raycaster_->clearHits();
  btRaycastVehicle::updateAction(world, step);
}

// Works in three passes: contact frames, then impulses, then their application. As no impulse is
// applied before all are known, each wheel is solved against the same chassis velocity and the
// order of wheels does not alter the sizes.
void HeldVehicle::updateFriction(btScalar dt) {
  const int n = getNumWheels();
  // Slots are reset every step and indexed by wheel. A wheel without contact keeps a null ground,
  // by which the later passes skip it.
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
    // Takes out the part along the normal, leaving the axle flat on the ground: with normal (0, 1,
    // 0), an axle of (0.8, 0.6, 0) becomes (0.8, 0, 0), then (1, 0, 0) once normalized.
    axle -= normal * axle.dot(normal);
    if (axle.length2() < 1e-8f) continue;  // the wheel stands on its rim: no tyre contact
    const auto k = static_cast<size_t>(i);
    axle_[k] = axle.normalized();
    // The order of the cross product sets the sign: normal (0, 1, 0) and axle (-1, 0, 0) give (0,
    // 0, 1), the vehicle's forward axis. Swapped, engine force would push backwards.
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
    // Only computes the impulse against sideways slip and stores it in side_; neither body is
    // changed yet.
    resolveSingleBilateral(chassis, at, *ground, at, 0.0f, axle_[k], side_[k], dt);
    // Engine force takes precedence: the brake of a wheel counts only while its engine force is
    // exactly zero. A force becomes an impulse through dt, so 3000 over 0.02 s is 60.
    push_[k] = wheel.m_engineForce != 0.0f
                   ? wheel.m_engineForce * dt
                   : brakeImpulse(chassis, *ground, at, forward_[k], wheel.m_brake, onGround);
    // The tyre carries at most grip times its load.
    const btScalar limit = wheel.m_wheelsSuspensionForce * dt * wheel.m_frictionSlip;
    // One share scales both impulses, so the tyre's total force shrinks without changing
    // direction. The limit is an impulse too: a load of 4000 over 0.01 s with grip 1.5 gives 60.
    const btScalar skid = tyreShare(push_[k], side_[k], limit);
    wheel.m_skidInfo = skid;
    push_[k] *= skid;
    side_[k] *= skid;
  }
  const btVector3 up = chassis.getCenterOfMassTransform().getBasis().getColumn(getUpAxis());
  for (int i = 0; i < n; ++i) {
    const auto k = static_cast<size_t>(i);
    btRigidBody* ground = ground_[k];
    // An impulse that is not finite is dropped, as applying it would spoil the chassis velocity
    // and, from there, its position.
    if (!ground || !std::isfinite(push_[k]) || !std::isfinite(side_[k])) continue;
    const btWheelInfo& wheel = m_wheelInfo[i];
    const btVector3& at = wheel.m_raycastInfo.m_contactPointWS;
    btVector3 arm = at - chassis.getCenterOfMassPosition();
    // The push uses the full arm, so it has to come before the arm is shortened for the side force
    // below.
    if (push_[k] != 0.0f) chassis.applyImpulse(forward_[k] * push_[k], arm);
    if (side_[k] == 0.0f) continue;
    const btVector3 impulse = axle_[k] * side_[k];
    // Side force acts nearer the centre of mass's height, by the roll influence, so the
    // body leans less in turns.
    arm -= up * (up.dot(arm) * (1.0f - wheel.m_rollInfluence));
    // With the contact 0.5 below the centre of mass and a roll influence of 0.1, the arm's height
    // is now 0.05 below it. An influence of 1 would keep all of the lean, 0 none.
    chassis.applyImpulse(impulse, arm);
    ground->applyImpulse(-impulse, at - ground->getCenterOfMassPosition());
  }
}

// The impulse along `direction` that stops the wheel rolling, at most `brake`.
btScalar HeldVehicle::brakeImpulse(btRigidBody& chassis, btRigidBody& ground, const btVector3& at,
                                   const btVector3& direction, btScalar brake, int onGround) {
  if (brake <= 0.0f) return 0.0f;
  // This is the speed gained along the direction per unit of impulse, summed over both bodies. At
  // 0.001, stopping a contact that moves at 2 m/s takes an impulse of 2000.
  const btScalar denominator = chassis.computeImpulseDenominator(at, direction) +
                               ground.computeImpulseDenominator(at, direction);
  // Velocities are taken at the contact point, so the spin of the chassis counts as well as its
  // travel.
  const btVector3 v = chassis.getVelocityInLocalPoint(at - chassis.getCenterOfMassPosition()) -
                      ground.getVelocityInLocalPoint(at - ground.getCenterOfMassPosition());
  return rollingImpulse(direction.dot(v), denominator, brake, onGround);
}

void BulletPhysics::World::addVehicle(VehicleController& vc) {
  // Records are keyed by address. A live reference means the component is already registered; an
  // expired one means the address now belongs to a new component, so the stale record goes first.
  if (VehicleRec* old = find(vc)) {
    if (old->ref) return;
    removeVehicle(*old);
  }
  auto rec = std::make_unique<VehicleRec>();
  rec->id = nextId++;
  rec->ref = Ref<VehicleController>(vc);
  rec->vc = &vc;
  rec->object = &vc.object();
  // The map holds a plain pointer while the vector owns the record. Moving the unique_ptr leaves
  // the record where it is, so the pointer stays good until removeVehicle erases both.
  records[&vc] = rec.get();
  vehicles.push_back(std::move(rec));
  topologyDirty = true;
}

void BulletPhysics::World::removeVehicle(VehicleRec& v) {
  dropVehicle(v);
  if (v.body) {
    // The body record outlives the vehicle. Its link is cut, and since its centre of mass moves
    // back to the object's origin, its shape is marked for rebuilding.
    v.body->vehicle = nullptr;
    v.body->com = Vec3(0.0f);
    v.body->shapeDirty = true;
    v.body->stamp = 0;
  }
  records.erase(v.vc);
  // This destroys the record `v` refers to, so nothing may use `v` after it.
  std::erase_if(vehicles, [&](const auto& p) { return p.get() == &v; });
}

void BulletPhysics::World::dropVehicle(VehicleRec& v) {
  // The order matters: the world holds a pointer to the vehicle and the vehicle one to the
  // raycaster, so each user goes before what it uses. A record without a vehicle passes through
  // unharmed.
  if (v.vehicle) world.removeAction(v.vehicle.get());
  v.vehicle.reset();
  v.raycaster.reset();
}

void BulletPhysics::World::bindVehicles() {
  for (auto& v : vehicles) {
    if (v->body) continue;
    auto it = bodyByObject.find(v->object);
    // A vehicle whose object has no body record yet stays unbound and is tried again on the next
    // call.
    if (it == bodyByObject.end()) continue;
    BodyRec& b = *it->second;
    // A body carries one vehicle; a second one for the same object stays unbound while the first
    // holds it.
    if (b.vehicle) continue;
    v->body = &b;
    b.vehicle = v.get();
    // The profile's mass replaces the mass set on the Rigidbody component.
    b.rb->mass = v->vc->profile.mass;
    b.com = v->vc->profile.centerOfMass;
    b.shapeDirty = true;
    b.stamp = 0;
    // Taken at once, so that tuningChanged does not see a difference right after binding.
    v->built = v->vc->profile;
  }
}

// A profile whose tuning changed needs its vehicle built again.
bool BulletPhysics::World::tuningChanged() const {
  return std::any_of(vehicles.begin(), vehicles.end(), [](const auto& v) {
    return v->body && !sameTuning(v->built, v->vc->profile);
  });
}

// Bullet copies radius, mounts and suspension into its wheels when they are added, so the whole
// vehicle is dropped here and buildVehicles makes a new one. The body record is kept and marked
// for a new shape and placement.
void BulletPhysics::World::retuneVehicles() {
  for (auto& v : vehicles) {
    if (!v->body || sameTuning(v->built, v->vc->profile)) continue;
    v->built = v->vc->profile;
    v->body->rb->mass = v->built.mass;
    v->body->com = v->built.centerOfMass;
    v->body->shapeDirty = true;
    v->body->stamp = kUnplaced;
    dropVehicle(*v);
  }
}

// Changed tuning has to go through retuneVehicles first. The copy below makes `built` equal to the
// profile, after which the change can no longer be detected and an existing vehicle would keep its
// old wheels.
void BulletPhysics::World::buildVehicles() {
  for (auto& v : vehicles) {
    // Keep the non-tuning fields (engine, steering, ...) current; they need no rebuild.
    if (!v->body) continue;
    v->built = v->vc->profile;
    if (!v->vehicle) buildVehicle(*v);
  }
}

// Needs the Bullet body to exist already, since both the raycaster and the vehicle hold on to it.
void BulletPhysics::World::buildVehicle(VehicleRec& v) {
  dropVehicle(v);
  BodyRec& b = *v.body;
  const VehicleProfile& p = v.built;
  v.raycaster = std::make_unique<WheelRaycaster>(world, *b.body);
  const SuspensionTuning suspension = suspensionTuning(p);
  btRaycastVehicle::btVehicleTuning tuning;
  tuning.m_suspensionStiffness = suspension.stiffness;
  tuning.m_suspensionDamping = suspension.damping;
  tuning.m_suspensionCompression = suspension.compression;
  tuning.m_maxSuspensionTravelCm = suspension.travel * 100.0f;  // Bullet counts travel in cm
  tuning.m_frictionSlip = suspension.grip;
  tuning.m_maxSuspensionForce = suspension.maxForce;
  v.vehicle = std::make_unique<HeldVehicle>(tuning, b.body.get(), v.raycaster.get());
  // Right, up and forward are axes 0, 1 and 2. The wheel direction and axle given below are
  // written in these axes.
  v.vehicle->setCoordinateSystem(0, 1, 2);
  for (int i = 0; i < 4; ++i) {
    // Mounts are measured from the object's origin but Bullet wants them from the centre of mass:
    // a mount at height 0.3 with the centre at -0.2 is passed as 0.5. Wheels 0 and 1 are the front
    // ones.
    btWheelInfo& wheel =
        v.vehicle->addWheel(toBt(wheelMount(p, i) - b.com), btVector3(0, -1, 0),
                            btVector3(-1, 0, 0), p.suspensionTravel, p.wheelRadius, tuning, i < 2);
    wheel.m_rollInfluence = p.rollInfluence;
  }
  v.vehicle->resetSuspension();
  for (int i = 0; i < 4; ++i) v.vehicle->updateWheelTransform(i, false);
  world.addAction(v.vehicle.get());
  // Impulses from the wheels do not wake a sleeping body, so a parked vehicle that fell asleep
  // would not answer the engine.
  b.body->forceActivationState(DISABLE_DEACTIVATION);
  v.wheels.assign(4, WheelPose{});
}

void BulletPhysics::World::driveVehicles(float h, int substeps) {
  for (auto& vp : vehicles) {
    VehicleRec& v = *vp;
    if (!v.vehicle) continue;
    VehicleController& vc = *v.vc;
    const bool live = vc.isLive();
    const btRigidBody& body = *v.body->body;
    const float speed = body.getLinearVelocity().dot(v.vehicle->getForwardVector());
    DrivingInput input = live ? vc.currentInput() : DrivingInput{};
    // Steering is eased once for the whole step, so it gets the full time: 4 substeps of 0.005 s
    // make 0.02 s.
    v.steer = steerToward(v.built, v.steer, input.steer, h * static_cast<float>(substeps));
    input.steer = v.steer;
    const WheelCommands commands = driveWheels(v.built, input, live, speed, h);
    for (int i = 0; i < 4; ++i) {
      const WheelCommand& c = commands[static_cast<size_t>(i)];
      v.vehicle->applyEngineForce(c.engineForce, i);
      v.vehicle->setBrake(c.brake, i);
      v.vehicle->setSteeringValue(c.steering, i);
      // Replaces the grip given at build time, so grip can differ by wheel and from step to step.
      v.vehicle->getWheelInfo(i).m_frictionSlip = c.grip;
    }
  }
}

void BulletPhysics::World::afterSubstep(float h) {
  for (auto& vp : vehicles) {
    VehicleRec& v = *vp;
    if (!v.vehicle || v.body->kinematic) continue;
    // A vehicle being righted is placed by the animation alone; drag, the speed check and the
    // lying timer are left out until it stands.
    if (v.righting) {
      animateRighting(v, h);
      continue;
    }
    btRigidBody& body = *v.body->body;
    // No collision changes a vehicle's speed by three times its top speed in one substep; a
    // change like that, or a speed that is not a number, is a solver fault to undo.
    const btScalar jump = (body.getLinearVelocity() - v.body->velocityBefore).length();
    // For a top speed of 50 the limit is 150, for 20 it is the guard's 100. The finite test is
    // needed on its own, because comparing a NaN with the limit gives false.
    if (!std::isfinite(jump) || jump > std::max(kLaunchGuard, 3.0f * v.built.topSpeed)) {
      body.setLinearVelocity(v.body->velocityBefore);
      body.setAngularVelocity(v.body->spinBefore);
    }
    // Drag comes after the check, so it is worked out from a speed that has already been restored.
    body.setLinearVelocity(body.getLinearVelocity() +
                           toBt(dragChange(v.built, toVec(body.getLinearVelocity()), h)));
    const btVector3 bodyUp = body.getWorldTransform().getBasis().getColumn(1);
    v.lyingFor =
        timeLyingOver(v.built, v.lyingFor, toVec(bodyUp), body.getLinearVelocity().length(),
                      body.getAngularVelocity().length(), h);
    bool grounded = false;
    for (int i = 0; i < v.vehicle->getNumWheels(); ++i)
      grounded |= v.vehicle->getWheelInfo(i).m_raycastInfo.m_isInContact;
    if (!grounded && v.built.airDamping > 0.0f) {
      const btVector3 up(0, 1, 0);
      const btVector3 spin = body.getAngularVelocity();
      // Turning about the world's vertical is kept and only pitch and roll fade. With damping 2
      // and h 0.01 they keep exp(-0.02), about 98%; the exponential gives the same fade however
      // the time is split.
      const btVector3 yaw = up * spin.dot(up);
      body.setAngularVelocity(yaw + (spin - yaw) * std::exp(-v.built.airDamping * h));
    }
  }
}

// A vehicle that has lain over long enough is lifted, turned over and set down on its wheels
// near where it lay, facing the way it faced, at rest.
void BulletPhysics::World::rightVehicles(std::vector<SceneObject*>& righted) {
  for (auto& vp : vehicles) {
    VehicleRec& v = *vp;
    if (!v.vehicle) continue;
    if (v.body->kinematic) {
      v.lyingFor = 0.0f;
      v.righting.reset();
    }
    // Comes before the test for a new start. The timer was zeroed when righting began and stood
    // still since, so a vehicle just finished does not start over.
    if (v.righting && v.righting->elapsed >= v.built.rightingTime) {
      v.righting.reset();
      v.vehicle->resetSuspension();
      righted.push_back(v.object);
      continue;
    }
    // The test against zero matters when the delay is 0: without it, a vehicle standing upright
    // would be righted too.
    if (v.righting || v.lyingFor <= 0.0f || v.lyingFor < v.built.rightingDelay) continue;
    v.lyingFor = 0.0f;
    const btRigidBody& body = *v.body->body;
    // The body's frame sits at the centre of mass; shifting it by -com gives the object's frame,
    // in which the standing spot is sought.
    const btTransform was =
        body.getWorldTransform() * btTransform(btQuaternion::getIdentity(), toBt(-v.body->com));
    const Quat upright = uprightRotation(toQuat(was.getRotation()));
    const btTransform to = standingSpot(v, was.getOrigin(), upright);
    VehicleRec::Righting r;
    r.lying = {toVec(body.getWorldTransform().getOrigin()),
               toQuat(body.getWorldTransform().getRotation())};
    r.standing = {toVec(to.getOrigin()), toQuat(to.getRotation())};
    // High enough that its widest side turns over clear of the ground.
    const Vec3& size = v.built.chassisSize;
    // The rise is half the larger of width and height above the higher of the two poses: 2.0 wide
    // and 1.4 high gives 1.0.
    r.peak = std::max(r.lying.position.y, r.standing.position.y) + 0.5f * std::max(size.x, size.y);
    v.righting = r;
  }
}

btTransform BulletPhysics::World::standingSpot(const VehicleRec& v, const btVector3& lay,
                                               const Quat& upright) const {
  const VehicleProfile& p = v.built;
  // How far the tyres reach below the object's origin with the suspension fully extended: travel
  // 0.3, radius 0.35 and a mount at height 0.1 give 0.55.
  const float wheelsBelow = p.suspensionTravel + p.wheelRadius - wheelMount(p, 0).y;
  const Vec3 side = upright * Vec3(1.0f, 0.0f, 0.0f);
  const Vec3 ahead = upright * kForward;
  const float across = p.chassisSize.x + 0.5f;
  const float along = p.chassisSize.z * 0.6f;
  // Where it lay, then a body's width to either side, then ahead and behind, then wider.
  const Vec3 offsets[] = {
      Vec3(0.0f),           side * across,        -side * across,        ahead * along,
      -ahead * along,       side * across * 2.0f, -side * across * 2.0f, ahead * along * 2.0f,
      -ahead * along * 2.0f};
  std::optional<btTransform> first;
  for (const Vec3& offset : offsets) {
    // Starting one chassis height up finds ground that rises beside the vehicle. At height 1.4 the
    // ray covers from 1.4 above to 18.6 below where it lay.
    const btVector3 from = lay + toBt(offset) + btVector3(0, p.chassisSize.y, 0);
    const btVector3 to = from - btVector3(0, kGroundSearch, 0);
    // The ground under it, not a prop that stands there: a prop is for bodyFits to find.
    ClosestSolid ground(from, to, v.body->body.get());
    ground.m_collisionFilterMask = kGroupStatic | kGroupStaticMesh;
    world.rayTest(from, to, ground);
    btVector3 at = from;
    // Where the ray finds no ground, the height is taken from where the vehicle lay.
    at.setY(ground.hasHit() ? ground.m_hitPointWorld.y() + wheelsBelow + kRightingClearance
                            : lay.y() + wheelsBelow);
    const btTransform spot =
        toBt(toVec(at), upright) * btTransform(btQuaternion::getIdentity(), toBt(v.body->com));
    // Kept as the fallback: if no spot is free, the vehicle stands up where it lay, even though
    // something reaches into it there.
    if (!first) first = spot;
    if (bodyFits(v, spot)) return spot;
  }
  return *first;
}

namespace {

// Whether anything solid other than the body itself reaches into a shape placed for a test.
struct Overlap : btCollisionWorld::ContactResultCallback {
  explicit Overlap(const btCollisionObject* self) : self_(self) {
    m_collisionFilterGroup = kGroupQuery;
    m_collisionFilterMask = kSolid;
  }
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    // The probe borrows the body's own shape and often lies close to it, so the body has to be
    // left out or it would block its own spot.
    return proxy->m_clientObject != self_ && ContactResultCallback::needsCollision(proxy);
  }
  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper*, int, int,
                           const btCollisionObjectWrapper*, int, int) override {
    // A graze is not a clash: the body is set down a little above the ground anyway.
    if (cp.getDistance() < -0.02f) hit = true;
    return 0.0f;
  }
  bool hit = false;

 private:
  const btCollisionObject* self_;
};

}  // namespace

bool BulletPhysics::World::bodyFits(const VehicleRec& v, const btTransform& bodyFrame) const {
  const btRigidBody& body = *v.body->body;
  // The probe is a local object that is never added to the world; it only lends the shape a trial
  // placement.
  btCollisionObject probe;
  probe.setCollisionShape(const_cast<btCollisionShape*>(body.getCollisionShape()));
  probe.setWorldTransform(bodyFrame);
  Overlap overlap(&body);
  const_cast<btDiscreteDynamicsWorld&>(world).contactTest(&probe, overlap);
  return !overlap.hit;
}

// One substep of standing up: the body goes where the animation puts it, at rest.
void BulletPhysics::World::animateRighting(VehicleRec& v, float h) {
  VehicleRec::Righting& r = *v.righting;
  r.elapsed += h;
  // A righting time of zero counts as finished at once and avoids the division. Progress can pass
  // 1 on the last substep: 1.2 s elapsed of 1.0 s gives 1.2.
  const float progress = v.built.rightingTime > 0.0f ? r.elapsed / v.built.rightingTime : 1.0f;
  const BodyPose pose = rightingPose(r.lying, r.standing, r.peak, progress);
  btRigidBody& body = *v.body->body;
  const btTransform t = toBt(pose.position, pose.rotation);
  body.setWorldTransform(t);
  body.setInterpolationWorldTransform(t);
  // Clears what gravity and contacts added during the substep, so the body has no speed left over
  // when the animation ends.
  body.setLinearVelocity(btVector3(0, 0, 0));
  body.setAngularVelocity(btVector3(0, 0, 0));
  body.activate(true);
  // The body was moved by hand, so its broadphase box and the triggers it carries have to be
  // brought along.
  world.updateSingleAabb(&body);
  for (ColliderRec* c : v.body->triggers) placeHostedTrigger(*c);
}

// Speed and wheel poses for the controllers.
void BulletPhysics::World::writeBackVehicles() {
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
      const btCollisionObject* under = v.vehicle->groundOf(i);
      // This also clears the wheel's contact flag, so the flag is read first.
      v.vehicle->updateWheelTransform(i, false);
      const btWheelInfo& wheel = v.vehicle->getWheelInfo(i);
      const btTransform local = toLocal * wheel.m_worldTransform;
      WheelPose& pose = v.wheels[static_cast<size_t>(i)];
      const Vec3 p = toVec(local.getOrigin());
      // The position is divided by the object's scale because it is stored in the object's own
      // units: 1.2 at scale 2 becomes 0.6. An axis scaled to zero gives 0 instead of a division by
      // zero.
      pose.localPosition = {scale.x != 0 ? p.x / scale.x : 0.0f,
                            scale.y != 0 ? p.y / scale.y : 0.0f,
                            scale.z != 0 ? p.z / scale.z : 0.0f};
      pose.localRotation = toQuat(local.getRotation());
      pose.radius = wheel.m_wheelsRadius;
      pose.grounded = grounded;
      // The ray keeps only the object it hit, not which part of a compound, hence the child index
      // of -1.
      pose.ground = grounded && under ? sideOf(under, -1).object : nullptr;
    }
    v.vc->syncWheels(v.wheels);
  }
}

}  // namespace engine
