#include "vehicle/dashboard_camera.hpp"

#include <algorithm>

#include "engine/runtime.hpp"

namespace game {

// After the frame's moves, so the view never lags a frame behind the body it sits in.
void DashboardCamera::onLateUpdate() {
  const size_t count = std::min(vehicles.size(), seats.size());
  const size_t i = vehicle < count ? vehicle : 0;
  if (i >= count || !vehicles[i]) return;
  const engine::SceneObject& car = *vehicles[i];
  object().setPosition(car.position() + car.rotation() * seats[i]);
  object().setRotation(car.rotation() * engine::angleAxis(lookDown, engine::kRight));
}

}  // namespace game
