#include "scenes/menu_world.hpp"

#include <string>

#include "names/game_names.hpp"
#include "scenes/shapes.hpp"
#include "vehicle/traffic_driver.hpp"

namespace game::scenes {

namespace {

using engine::SceneObject;
using engine::Vec3;

constexpr float kRoadWidth = 9.0f;
constexpr float kLoopX = 34.0f;
constexpr float kLoopZ = 22.0f;

SceneObject& shaped(engine::Runtime& rt, const std::string& name, SceneObject& parent,
                    const Vec3& at, float yaw, std::shared_ptr<const engine::Mesh> mesh,
                    const engine::Color& color) {
  SceneObject& o = rt.createObject(name, &parent);
  o.setPosition(at);
  o.setRotation(engine::fromEuler(0.0f, yaw, 0.0f));
  addMesh(o, std::move(mesh), color);
  return o;
}

void buildLoop(engine::Runtime& rt, SceneObject& world) {
  const engine::Color road = rgb(0.32f, 0.33f, 0.36f);
  const float longSide = 2.0f * kLoopX + kRoadWidth;
  const float shortSide = 2.0f * kLoopZ - kRoadWidth;
  for (float z : {-kLoopZ, kLoopZ}) {
    shaped(rt, "Road", world, {0.0f, 0.02f, z}, 0.0f, boxMesh({longSide, 0.04f, kRoadWidth}), road);
  }
  for (float x : {-kLoopX, kLoopX}) {
    shaped(rt, "Road", world, {x, 0.02f, 0.0f}, 0.0f, boxMesh({kRoadWidth, 0.04f, shortSide}),
           road);
  }
  const engine::Color ramp = rgb(0.85f, 0.55f, 0.15f);
  shaped(rt, "Ramp", world, {-6.0f, 0.0f, kLoopZ + 9.0f}, 90.0f, rampMesh(6.0f, 9.0f, 2.2f), ramp);
  shaped(rt, "Ramp", world, {kLoopX + 10.0f, 0.0f, 4.0f}, 180.0f, rampMesh(6.0f, 8.0f, 1.8f), ramp);
  const engine::Color gates[] = {rgb(0.1f, 0.75f, 0.35f), rgb(0.9f, 0.35f, 0.7f),
                                 rgb(0.1f, 0.75f, 0.35f)};
  const Vec3 gateAt[] = {{-kLoopX, 0.0f, 0.0f}, {0.0f, 0.0f, -kLoopZ}, {kLoopX, 0.0f, -6.0f}};
  const float gateYaw[] = {0.0f, 90.0f, 0.0f};
  for (int i = 0; i < 3; ++i) {
    shaped(rt, "Gate", world, gateAt[i], gateYaw[i], gateMesh(kRoadWidth + 1.0f, 5.0f), gates[i]);
  }
}

void buildProps(engine::Runtime& rt, SceneObject& world) {
  const auto crate = boxMesh(Vec3(1.4f));
  const engine::Color wood = rgb(0.72f, 0.5f, 0.28f);
  for (int i = 0; i < 4; ++i) {
    const float x = -14.0f + 1.5f * float(i % 3);
    const float y = i < 3 ? 0.7f : 2.1f;
    shaped(rt, "Crate", world, {x + (i < 3 ? 0.0f : 1.5f), y, 6.0f}, 8.0f * float(i), crate, wood);
  }
  const auto ball = sphereMesh(0.9f);
  shaped(rt, "Ball", world, {10.0f, 0.9f, -6.0f}, 0.0f, ball, rgb(0.9f, 0.15f, 0.15f));
  shaped(rt, "Ball", world, {14.0f, 0.9f, 5.0f}, 0.0f, ball, rgb(0.95f, 0.95f, 0.98f));
  const auto barrel = cylinderMesh(0.5f, 1.2f);
  for (int i = 0; i < 5; ++i) {
    shaped(rt, "Barrel", world, {-kLoopX - 8.0f, 0.0f, -8.0f + 1.3f * float(i)}, 0.0f, barrel,
           rgb(0.85f, 0.15f, 0.12f));
  }
  const auto cone = cylinderMesh(0.25f, 0.8f);
  for (int i = 0; i < 6; ++i) {
    shaped(rt, "Cone", world, {-18.0f + 7.0f * float(i), 0.0f, -kLoopZ + 5.5f}, 0.0f, cone,
           rgb(1.0f, 0.5f, 0.0f));
  }
}

// A car on the loop, driven round its corners by the waypoint driver; each corner's signal
// turns it toward the next.
SceneObject& buildCar(engine::Runtime& rt, SceneObject& world, const engine::VehicleProfile& p) {
  SceneObject& route = rt.createObject("Route", &world);
  const Vec3 corners[] = {{kLoopX, 0.0f, kLoopZ},
                          {kLoopX, 0.0f, -kLoopZ},
                          {-kLoopX, 0.0f, -kLoopZ},
                          {-kLoopX, 0.0f, kLoopZ}};
  std::vector<engine::Ref<SceneObject>> waypoints;
  for (size_t k = 0; k < std::size(corners); ++k) {
    SceneObject& point = rt.createObject("Waypoint" + std::to_string(k), &route);
    point.setPosition(corners[k]);
    SceneObject& signal = rt.createObject("Signal", &point);
    signal.setTag(tags::Signal);
    addTrigger(signal, {8.0f, 3.0f, 8.0f}, {0.0f, 1.5f, 0.0f});
    waypoints.emplace_back(point);
  }
  SceneObject& car = rt.createObject("Car", &world);
  car.setPosition({0.0f, 0.0f, kLoopZ});
  car.lookAt(corners[0]);
  car.add<engine::Rigidbody>().setKinematic(true);
  auto& hull = car.add<engine::BoxCollider>();
  hull.size = p.chassisSize;
  hull.center = {0.0f, p.chassisSize.y * 0.5f + 0.3f, 0.0f};
  // The car's origin is on the ground; the roster's first vehicle is the one shown.
  addVehicleModel(rt, car, p, 0, {0.0f, -groundBelowChassis(p), 0.0f});
  auto& driver = car.add<WayPointsCSharp>();
  driver.targetPoints = route;
  driver.speedLimit = 9.0f;
  driver.waypoints = std::move(waypoints);
  return car;
}

}  // namespace

MenuWorld buildMenuWorld(engine::Runtime& rt, const engine::VehicleProfile& car) {
  SceneObject& world = rt.createObject("World");
  SceneObject& ground = rt.createObject("Ground", &world);
  ground.setTag(tags::Concrete);
  addMesh(ground, groundMesh(400.0f), rgb(1.0f, 1.0f, 1.0f));
  buildLoop(rt, world);
  buildProps(rt, world);
  MenuWorld out;
  out.focus = &rt.createObject("Focus", &world);
  out.focus->setPosition({0.0f, 1.0f, 0.0f});
  out.car = &buildCar(rt, world, car);
  return out;
}

}  // namespace game::scenes
