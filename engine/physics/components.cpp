/*
 * Passes enabling, disabling and state changes of the physics components on to the runtime's
 * Physics system, looked up afresh on each call and skipped when there is none. Rigidbody setters
 * store the new value first and then notify, so the system finds it on the body. The vehicle
 * controller also filters driving input.
 */
#include "engine/physics/physics.hpp"

namespace engine {

namespace {
Physics* physicsOf(const Component& c) {
  return c.runtime().system<Physics>();
}
}  // namespace

void Rigidbody::onEnable() {
  if (auto* p = physicsOf(*this)) p->attach(*this);
}

void Rigidbody::onDisable() {
  if (auto* p = physicsOf(*this)) p->detach(*this);
}

void Rigidbody::changed() {
  // While the body is not live, a setter only leaves its value in the field.
  if (!isLive()) return;
  if (auto* p = physicsOf(*this)) p->bodyChanged(*this);
}

void Rigidbody::setKinematic(bool kinematic) {
  if (kinematic_ == kinematic) return;
  kinematic_ = kinematic;
  // Both velocities are cleared before changed() runs, so the system is told of a body already at
  // rest.
  if (kinematic) {
    velocity_ = Vec3(0.0f);
    angularVelocity_ = Vec3(0.0f);
  }
  changed();
}

void Rigidbody::setFreezeRotation(bool freeze) {
  freezeRotation_ = freeze;
  changed();
}

void Rigidbody::setVelocity(const Vec3& v) {
  velocity_ = v;
  changed();
}

void Rigidbody::setAngularVelocity(const Vec3& v) {
  angularVelocity_ = v;
  changed();
}

void Collider::onEnable() {
  if (auto* p = physicsOf(*this)) p->attach(*this);
}

void Collider::onDisable() {
  if (auto* p = physicsOf(*this)) p->detach(*this);
}

void VehicleController::onEnable() {
  if (auto* p = physicsOf(*this)) p->attach(*this);
}

void VehicleController::onDisable() {
  if (auto* p = physicsOf(*this)) p->detach(*this);
}

bool VehicleController::takesInput() const {
  if (!isLive()) return false;
  // With no gate set this test is skipped, and the vehicle's own object takes the gate's place
  // below.
  if (inputGate && !inputGate->activeInHierarchy()) return false;
  // Under a dialog or a full-window ad the player drives nothing, as on a touch screen.
  return runtime().reachable(inputGate ? *inputGate : object());
}

DrivingInput VehicleController::currentInput() const {
  return takesInput() ? runtime().input().driving() : DrivingInput{};
}

}  // namespace engine
