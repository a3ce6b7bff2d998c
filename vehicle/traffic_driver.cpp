/*
 * Drives a vehicle along a list of waypoints with two states: 0 speeds up and steers, 1 slows down
 * without steering. Each update casts rays first, since they may change the state, then moves, and
 * last refreshes the waypoint, so a new index steers from the next update on. Trigger contacts
 * with signal objects advance that index and ask for a slow-down.
 */
#include "vehicle/traffic_driver.hpp"

#include <optional>

#include "engine/runtime.hpp"
#include "names/game_names.hpp"

namespace game {

namespace {

constexpr float kRayLength = 8.0f;

bool isObstacle(const engine::RaycastHit& hit) {
  return hit.object &&
         (hit.object->compareTag(tags::Hardle) || hit.object->compareTag(tags::Truck));
}

}  // namespace

void WayPointsCSharp::onStart() {
  functionState = 0;
}

void WayPointsCSharp::onUpdate() {
  const float dt = runtime().clock().deltaTime();
  lookAhead();
  if (functionState == 0) {
    accelerate(dt);
  } else if (functionState == 1) {
    slowDown(dt);
  }
  if (WPindexPointer >= 0 && static_cast<size_t>(WPindexPointer) < waypoints.size()) {
    waypoint = waypoints[static_cast<size_t>(WPindexPointer)];
  }
}

void WayPointsCSharp::onTriggerEnter(engine::SceneObject& other) {
  if (!other.compareTag(tags::Signal)) return;
  functionState = 1;
  ++WPindexPointer;
  // Wraps to the start: with 3 waypoints, index 2 becomes 3 and then 0.
  if (WPindexPointer >= static_cast<int32_t>(waypoints.size())) WPindexPointer = 0;
}

// Outer rays only ever start a slow-down; the third also clears it when nothing is ahead.
void WayPointsCSharp::lookAhead() {
  const engine::Physics* physics = runtime().system<engine::Physics>();
  const engine::Vec3 direction = object().forward();
  const engine::Vec3 origin = object().position();
  const engine::Vec3 offsets[3] = {{0.6f, 0.5f, 0.0f}, {0.0f, 0.5f, 0.0f}, {-0.6f, 0.5f, 0.0f}};
  for (int ray = 0; ray < 3; ++ray) {
    std::optional<engine::RaycastHit> result;
    if (physics) result = physics->raycast(origin + offsets[ray], direction, kRayLength);
    // Each ray overwrites this, so after the loop it holds the third ray's hit, or a default one.
    hit = result.value_or(engine::RaycastHit{});
    if (result && isObstacle(*result)) {
      functionState = 1;
    } else if (!result && ray == 2) {
      functionState = 0;
    }
  }
}

void WayPointsCSharp::accelerate(float dt) {
  engine::SceneObject& self = object();
  if (const engine::SceneObject* next = waypoint.get(); next && smoothRotation) {
    const engine::Vec3 toNext = next->position() - self.position();
    // Standing on the waypoint gives no direction to turn to.
    if (glm::dot(toNext, toNext) > 1e-10f) {
      const engine::Quat wanted = engine::lookRotation(toNext, engine::kUp);
      self.setRotation(engine::slerp(self.rotation(), wanted, dt * rotationDamping));
    }
  }
  // The gain is per frame, not per second.
  currentSpeed += accel * accel;
  self.setPosition(self.position() + self.forward() * (dt * currentSpeed));
  if (currentSpeed >= speedLimit) currentSpeed = speedLimit;
}

void WayPointsCSharp::slowDown(float dt) {
  engine::SceneObject& self = object();
  // Decays per frame: with inertia 0.9, a speed of 10 falls to 9, then 8.1.
  currentSpeed *= inertia;
  self.setPosition(self.position() + self.forward() * (dt * currentSpeed));
  // Going back to 0 lets the vehicle pull away again, but if the third ray still meets an
  // obstacle, lookAhead sets 1 before the next move.
  if (currentSpeed <= minSpeed) {
    currentSpeed = 0.0f;
    functionState = 0;
  }
}

}  // namespace game
