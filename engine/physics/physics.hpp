#pragma once
// Physics as the game sees it: rigid bodies, colliders, triggers, ray casts, sphere sweeps and
// the vehicle controller, as components on scene objects. They hold data and tell the physics system
// when they come and go; the system (on Bullet, in this folder) does the simulation. With no
// physics system added to the runtime they are inert, which suits tests of game logic.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/input.hpp"
#include "engine/mesh.hpp"
#include "engine/object.hpp"
#include "engine/physics/vehicle_profile.hpp"
#include "engine/runtime.hpp"

namespace engine {

class Rigidbody;
class Collider;
class VehicleController;

struct RaycastHit {
  SceneObject* object = nullptr;  // the object that owns the collider hit
  Vec3 point{0.0f};
  Vec3 normal{0.0f};
  float distance = 0.0f;
};

// The simulation behind the components. Added to the runtime as a System.
class Physics : public System {
 public:
  // First hit along a ray of `maxDistance` from `origin` in direction `direction`; triggers
  // are not hit.
  virtual std::optional<RaycastHit> raycast(const Vec3& origin, const Vec3& direction,
                                            float maxDistance) const = 0;
  // First static solid that a sphere of `radius` meets on its way from `from` to `to`; moving
  // bodies and triggers are passed through. The hit's distance is how far the sphere's centre
  // travelled, its point where the sphere touched.
  virtual std::optional<RaycastHit> sphereSweep(const Vec3& from, const Vec3& to,
                                                float radius) const = 0;

  // Called by the components.
  virtual void attach(Rigidbody& body) = 0;
  virtual void detach(Rigidbody& body) = 0;
  virtual void attach(Collider& collider) = 0;
  virtual void detach(Collider& collider) = 0;
  virtual void attach(VehicleController& vehicle) = 0;
  virtual void detach(VehicleController& vehicle) = 0;
  // The body's mode, mass, constraints or velocity were set by game code.
  virtual void bodyChanged(Rigidbody& body) = 0;
  // Whether a vehicle takes the driving input now (VehicleController::takesInput): then the
  // arrows, Enter and a gamepad's A and stick drive it, and menus must leave them alone.
  virtual bool drivingInputTaken() const = 0;
};

class Rigidbody : public Component {
 public:
  float mass = 1.0f;
  bool useGravity = true;
  float drag = 0.0f;
  float angularDrag = 0.05f;

  bool isKinematic() const { return kinematic_; }
  // A kinematic body is held where its placement puts it; a dynamic one falls and is hit.
  void setKinematic(bool kinematic);
  bool freezeRotation() const { return freezeRotation_; }
  void setFreezeRotation(bool freeze);
  Vec3 velocity() const { return velocity_; }
  void setVelocity(const Vec3& v);
  Vec3 angularVelocity() const { return angularVelocity_; }
  void setAngularVelocity(const Vec3& v);

  void onEnable() override;
  void onDisable() override;
  GATECRASH_CLONEABLE(Rigidbody)

  // Kept up to date by the physics system after each step.
  void syncFromSimulation(const Vec3& velocity, const Vec3& angularVelocity) {
    velocity_ = velocity;
    angularVelocity_ = angularVelocity;
  }
  // Opaque handle for the physics system.
  void* handle = nullptr;

 private:
  void changed();
  bool kinematic_ = false;
  bool freezeRotation_ = false;
  Vec3 velocity_{0.0f};
  Vec3 angularVelocity_{0.0f};
};

class Collider : public Component {
 public:
  bool isTrigger = false;
  Vec3 center{0.0f};  // in the object's local space

  void onEnable() override;
  void onDisable() override;
  // Opaque handle for the physics system.
  void* handle = nullptr;
};

class BoxCollider : public Collider {
 public:
  Vec3 size{1.0f};
  GATECRASH_CLONEABLE(BoxCollider)
};

class SphereCollider : public Collider {
 public:
  float radius = 0.5f;
  GATECRASH_CLONEABLE(SphereCollider)
};

class CapsuleCollider : public Collider {
 public:
  float radius = 0.5f;
  float height = 2.0f;
  int direction = 1;  // axis: 0 x, 1 y, 2 z
  GATECRASH_CLONEABLE(CapsuleCollider)
};

// A convex hull of the mesh for a moving body, a triangle mesh for static geometry.
class MeshCollider : public Collider {
 public:
  // The mesh to collide with; when empty, the mesh of the MeshFilter on the same object as it
  // is when the collider is enabled.
  std::shared_ptr<const Mesh> mesh;
  bool convex = false;
  // Largest number of hull points kept for a convex collider, so contacts stay cheap.
  int maxHullPoints = 64;
  GATECRASH_CLONEABLE(MeshCollider)
};

// One simple shape of a compound collider, placed in its object's frame. `size` is its extent
// along its own axes: a box's size; a sphere's diameter in x; a cylinder's or a cone's diameter
// in x and height in y, upright along its own y, a cone's point at the top.
struct ShapePart {
  enum class Kind { Box, Sphere, Cylinder, Cone };
  Kind kind = Kind::Box;
  Vec3 position{0.0f};
  Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
  Vec3 size{1.0f};
};

// Many simple shapes as one collider, for static geometry of many pieces (the scenery of a
// stretch of course): one record and one broadphase entry however many shapes it holds. Static
// compounds are met by moving bodies and queries, never by triggers.
class CompoundCollider : public Collider {
 public:
  std::shared_ptr<const std::vector<ShapePart>> parts;
  GATECRASH_CLONEABLE(CompoundCollider)
};

// Where one wheel is, relative to the vehicle's object, for drawing it.
struct WheelPose {
  Vec3 localPosition{0.0f};
  Quat localRotation{1.0f, 0.0f, 0.0f, 0.0f};
  float radius = 0.4f;
  bool grounded = false;
  // What the tyre stands on while grounded: the object that owns the collider under it.
  Ref<SceneObject> ground;
};

// Drives the vehicle on its object's rigid body from the driving input. Disabled: no input
// reaches it and the vehicle rolls freely; while the body is kinematic it stays still. The
// profile sets the body's mass and centre of mass; the chassis is the body's own colliders,
// or a box of profile.chassisSize when it has none.
class VehicleController : public Component {
 public:
  VehicleProfile profile;
  // When set, driving input counts only while this object is active in the hierarchy (the
  // on-screen driving controls panel). Nothing counts while a modal panel or overlay covers
  // it (or, with no gate, while one is up at all).
  Ref<SceneObject> inputGate;

  void onEnable() override;
  void onDisable() override;

  GATECRASH_CLONEABLE(VehicleController)

  // Whether driving input reaches the vehicle now: it is on, its gate is shown and no modal
  // panel or overlay covers the gate (or, with no gate, while one is up at all).
  bool takesInput() const;
  // Driving input that reaches the vehicle this step (zero unless it takes input).
  DrivingInput currentInput() const;
  // Forward speed in m/s, kept up to date by the physics system.
  float speed() const { return speed_; }
  void syncFromSimulation(float forwardSpeed) { speed_ = forwardSpeed; }
  // Front left, front right, rear left, rear right; empty until the vehicle is simulated.
  const std::vector<WheelPose>& wheels() const { return wheels_; }
  void syncWheels(const std::vector<WheelPose>& wheels) { wheels_ = wheels; }
  void* handle = nullptr;

 private:
  float speed_ = 0.0f;
  std::vector<WheelPose> wheels_;
};

}  // namespace engine
