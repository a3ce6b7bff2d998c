#include "scenes/menu_world.hpp"

#include <algorithm>
#include <string>

#include "art/course/geometry.hpp"
#include "art/course_looks.hpp"
#include "names/game_names.hpp"
#include "progress/progress_keys.hpp"
#include "scenes/course_scenery.hpp"
#include "scenes/shapes.hpp"
#include "vehicle/traffic_driver.hpp"

namespace game::scenes {

namespace {

using engine::SceneObject;
using engine::Vec3;

// Waypoints this far apart along the road are close enough that the car keeps to its bends.
constexpr float kWaypointEvery = 12.0f;
// The cameras circle a point this far along the road, a little above it; the garage's
// turntable stands on it farther on, and the car drives the road beyond.
constexpr float kFocusAlong = 40.0f;
constexpr float kGarageAlong = 44.0f;
constexpr float kRouteFrom = 70.0f;

// A car on the road, driven by the waypoint driver from its start to its end and back; each
// waypoint's signal turns it toward the next.
SceneObject& buildCar(engine::Runtime& rt, SceneObject& world, const engine::VehicleProfile& p,
                      const art::roads::Path& road) {
  SceneObject& route = rt.createObject("Route", &world);
  const float length = road.back().distance;
  std::vector<Vec3> points;
  for (float d = std::min(kRouteFrom, length * 0.5f); d < length; d += kWaypointEvery) {
    points.push_back(art::roads::pointAt(road, d).position);
  }
  points.push_back(road.back().position);
  for (size_t k = points.size() - 1; k-- > 1;) points.push_back(points[k]);
  std::vector<engine::Ref<SceneObject>> waypoints;
  for (size_t k = 0; k < points.size(); ++k) {
    SceneObject& point = rt.createObject("Waypoint" + std::to_string(k), &route);
    point.setPosition(points[k]);
    SceneObject& signal = rt.createObject("Signal", &point);
    signal.setTag(tags::Signal);
    addTrigger(signal, {8.0f, 3.0f, 8.0f}, {0.0f, 1.5f, 0.0f});
    waypoints.emplace_back(point);
  }
  SceneObject& car = rt.createObject("Car", &world);
  car.setPosition(points.front());
  car.lookAt(points[1]);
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

MenuWorld buildMenuWorld(engine::Runtime& rt, const engine::VehicleProfile& car,
                         const std::vector<content::LevelCourse>& levels) {
  SceneObject& world = rt.createObject("World");
  // The last level played; before any, the first.
  const int last = std::clamp(progress::get(rt.prefs(), progress::Level), 1,
                              static_cast<int>(levels.size()));
  const content::LevelCourse& place = levels[static_cast<size_t>(last - 1)];
  buildScenery(rt, world, place, art::courseLook(place));
  const art::roads::Path road = art::course::roadPath(place);
  MenuWorld out;
  out.focus = &rt.createObject("Focus", &world);
  out.focus->setPosition(art::roads::pointAt(road, kFocusAlong).position + Vec3(0.0f, 1.0f, 0.0f));
  out.garage = art::roads::pointAt(road, kGarageAlong).position;
  out.car = &buildCar(rt, world, car, road);
  return out;
}

}  // namespace game::scenes
